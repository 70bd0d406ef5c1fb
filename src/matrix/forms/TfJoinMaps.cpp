/*
 * Lets the user pick a pair of matching points and turns them into the band's window in the target
 * half. A left click inside the band's part of the composed picture starts a pick. A second left
 * click inside the allowed rectangle becomes the window via JoinPointsWindow. The layout and
 * picture are built once in the constructor; shown_ is the clean copy every redraw starts from,
 * while lines and frames are drawn onto the control. A right click clears the pick, Accept hands
 * back the window, and Cancel or closing gives nothing.
 */
#include "matrix/forms/TfJoinMaps.h"

#include "settings/forms/ApplicationSettings.h"
#include "i18n/forms/WindowTranslator.h"
#include "imaging/BitmapGeometry.h"
#include "imaging/forms/BitmapImage.h"
#include "imaging/forms/PictureControl.h"
#include "imaging/forms/PictureRoutines.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/Cursors.h"
#include "platform/forms/WindowPlacement.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kWindowNumber = 9;
constexpr Colour kBackground = 0x8080FF; // $BBGGRR
constexpr Colour kRed = 0x0000FF;
constexpr int kLinePen = 3;
constexpr int kFramePen = 2;

// Half-open test, unlike the second click, which uses PointInRect with both ends included; with
// r.right 100, x 100 is outside.
bool Inside(tPoint p, const tRect& r) // Right and Bottom excluded
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

tPoint PositionOf(const QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    return {at.x(), at.y()};
}

} // namespace

// The initialiser list relies on the declaration order: layout_ uses targetHalf_, and picture_
// uses layout_.
TfJoinMaps::TfJoinMaps(QWidget* parent, tPoint direction, const Bitmap& band, const Bitmap& targetHalf)
    : QDialog(parent)
    , direction_(direction)
    , targetHalf_{targetHalf.width(), targetHalf.height()}
    , layout_(JoinPointsLayout(direction, targetHalf_, {band.width(), band.height()}))
    , band_(band)
    , picture_(JoinPointsPicture(layout_, targetHalf, band, kBackground))
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fJoinMaps"));
    setWindowTitle(QStringLiteral("move point on search_band to_same point on target_map"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    shown_ = BitmapImage(picture_).convertToFormat(QImage::Format_RGB32);
    BuildWindow();
    // Leaves room for the 140-wide button panel and margins, capped; a 600 by 500 picture gives
    // 800 by 540, and a 1200-wide one stops at 1000.
    resize(std::min(shown_.width() + 200, 1000), std::min(shown_.height() + 40, 720));
    ShowPicture();
}

void TfJoinMaps::BuildWindow()
{
    map_ = ScrolledPicture(this, scroll_, this);
    map_->setFixedSize(shown_.size());

    accept_ = new QPushButton(QStringLiteral("&Accept"), this);
    accept_->setObjectName(QStringLiteral("bbOK"));
    accept_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    accept_->setDefault(true);
    // Stays off until a full pair is set.
    accept_->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("bbBreak"));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel->setAutoDefault(false);
    connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Cleared before rejecting, so pickedWindow also reads empty after a cancel.
        result_.reset();
        reject();
    });

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pButtons"));
    panel->setFixedWidth(140);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(accept_);
    column->addWidget(cancel);
    column->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(scroll_, 1);
    layout->addWidget(panel);
}

void TfJoinMaps::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Translation, placement and the first scroll happen only on the first show.
    if (placed_)
        return;
    placed_ = true;
    TranslateWindow(this, Settings.application.language);
    PlaceOverCaller(this, parentWidget(), QSize(400, 300));
    // Where the maps overlap: the target half's right end for a horizontal join, its bottom otherwise.
    QTimer::singleShot(0, this, [this] {
        QScrollBar* across = scroll_->horizontalScrollBar();
        QScrollBar* down = scroll_->verticalScrollBar();
        const bool horizontal = IsHorizontalJoin(direction_);
        across->setValue(horizontal ? across->maximum() : across->maximum() / 2);
        down->setValue(horizontal ? down->maximum() / 2 : down->maximum());
    });
}

bool TfJoinMaps::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != map_)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const tPoint at = ControlToPicture(map_, PositionOf(mouse));
        if (mouse->button() == Qt::LeftButton)
            LeftPress(at);
        else if (mouse->button() == Qt::RightButton)
            Clear();
        // Every press on the picture is consumed, whichever button.
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        Hover(ControlToPicture(map_, PositionOf(static_cast<QMouseEvent*>(event))));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfJoinMaps::LeftPress(tPoint at)
{
    // First click counts only inside the band's rectangle; it fixes first_ and the rectangle the
    // second point may fall in, and drops any earlier result.
    if (!picking_) {
        if (!Inside(at, layout_.band))
            return;
        picking_ = true;
        first_ = at;
        allowed_ = AllowedSecondPoints(layout_, at, targetHalf_);
        result_.reset();
        accept_->setEnabled(false);
        ShowPicture();
        return;
    }
    // A second click outside the allowed rectangle is ignored, and the pick stays open.
    if (!PointInRect(at, allowed_)) // ends included
        return;
    picking_ = false;
    result_ = JoinPointsWindow(layout_, first_, at);
    map_->unsetCursor();
    // The band laid where the pair puts it, framed.
    Bitmap placed = picture_;
    DrawBitmapAt(&band_, &placed, *result_);
    map_->setPicture(BitmapImage(placed).convertToFormat(QImage::Format_RGB32));
    // The frame takes inclusive corners, hence the -1; a 50-wide band at x 10 is framed from 10 to
    // 59.
    DrawRectOnImage(map_, {result_->x, result_->y, result_->x + band_.width() - 1, result_->y + band_.height() - 1},
                    kFramePen, false, kRed);
    accept_->setEnabled(true);
    accept_->setFocus();
    // With the stitch-after-join setting, the pair is accepted at once without an Accept click.
    if (Settings.stitch.stitchAfterJoin)
        accept();
}

void TfJoinMaps::Hover(tPoint at)
{
    // While picking, each move inside the allowed rectangle repaints the clean picture and the
    // line from the first point; outside it only the cursor changes, so the last line stays.
    if (picking_) {
        if (PointInRect(at, allowed_)) {
            map_->setPicture(shown_);
            DrawLineOnImage(map_, first_, at, kRed, kLinePen);
            map_->setCursor(ProgramCursor(crCrosshairs));
        } else {
            map_->setCursor(Qt::ForbiddenCursor);
        }
        return;
    }
    map_->setCursor(Inside(at, layout_.band) ? ProgramCursor(crCrosshairs) : QCursor(Qt::ForbiddenCursor));
}

void TfJoinMaps::Clear()
{
    picking_ = false;
    result_.reset();
    accept_->setEnabled(false);
    map_->unsetCursor();
    ShowPicture();
}

void TfJoinMaps::ShowPicture()
{
    map_->setPicture(shown_);
}

// Returns the window only when the dialog was accepted, which happens only once a pair is set.
std::optional<tPoint> PickJoinPoints(QWidget* selfSearchWindow, tPoint direction, const Bitmap& band,
                                     const Bitmap& targetHalf)
{
    TfJoinMaps window(selfSearchWindow, direction, band, targetHalf);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.pickedWindow();
}
