/*
 * A modal editor for the search band and target area of one join. The constructor sizes its model
 * from the join direction and both halves and paints the composite picture once. After every
 * change Redraw puts that picture back and frames the target area, the start window and the band
 * on it. Changes come from the move pads, from move keys caught by an event filter over the
 * window's widgets, from mouse drags on the picture and from the two size fields, and each one
 * goes through the model before the redraw. EditBandArea runs the editor and returns its result
 * only when it is accepted, and EditSearchBand takes the halves from a join setup and writes that
 * result back into it.
 */
#include "matrix/forms/TfBandArea.h"

#include "matrix/forms/MovePad.h"
#include "matrix/SearchImages.h"
#include "settings/forms/ApplicationSettings.h"
#include "i18n/forms/WindowTranslator.h"
#include "imaging/BitmapGeometry.h"
#include "imaging/forms/BitmapImage.h"
#include "imaging/forms/PictureControl.h"
#include "imaging/forms/PictureRoutines.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/WindowPlacement.h"
#include "platform/forms/NumberField.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kWindowNumber = 5;
constexpr Colour kBackground = MakeColour(0xA6, 0xCA, 0xF0); // sky blue, $F0CAA6
constexpr Colour kBandColour = MakeColour(0xFF, 0x00, 0x00);
constexpr Colour kAreaColour = MakeColour(0xFF, 0x00, 0xFF);
constexpr int kBandPen = 4;
constexpr int kAreaPen = 4;
constexpr int kStartWindowPen = 2;
// Tool windows of the stitch open this far right of and below their caller and this much smaller.
constexpr int kMinimumWidth = 560;
constexpr int kMinimumHeight = 480;
// Fixed width of the right-hand control panel; the starting window width adds it and a 40 pixel
// margin to the picture width.
constexpr int kPanelWidth = 190;


tPoint ToPoint(const QPoint& point)
{
    return {point.x(), point.y()};
}

} // namespace

// The model takes the target half's size before the source half's, and so the picture and
// rectangles use the model's coordinates.
TfBandArea::TfBandArea(QWidget* parent, tPoint direction, const Bitmap& sourceHalf, const Bitmap& targetHalf,
                       const tBandEditResult& start, int overlapSetting)
    : QDialog(parent)
    , model_(direction, {targetHalf.width(), targetHalf.height()}, {sourceHalf.width(), sourceHalf.height()}, start,
             overlapSetting)
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fBandArea"));
    setWindowTitle(QStringLiteral("Move_and_resize search_band / target_area"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    // Painted once; every redraw frames a shared copy of it.
    const Bitmap composite = BuildBandComposite(model_.composite(), targetHalf, sourceHalf, kBackground);
    composite_ = BitmapImage(composite).convertToFormat(QImage::Format_RGB32);

    BuildWindow();
    // The window fits the picture within 1000 x 720, but is never below the minimum: a 800 x 500
    // composite gives max(560, min(1030, 1000)) = 1000 by max(480, min(540, 720)) = 540.
    resize(std::max(kMinimumWidth, std::min(composite_.width() + kPanelWidth + 40, 1000)),
           std::max(kMinimumHeight, std::min(composite_.height() + 40, 720)));
    Redraw();
}

TfBandArea::~TfBandArea()
{
    // Undoes the cursor that ShowCursorFor may have set over the picture, as hideEvent also does.
    RestoreEdgeCursor();
}

void TfBandArea::BuildWindow()
{
    map_ = ScrolledPicture(this, scroll_, this);
    map_->setFixedSize(composite_.width(), composite_.height());
    // The picture's own background continues around it when the view is larger than the picture.
    QPalette sky = scroll_->viewport()->palette();
    sky.setColor(QPalette::Window, ToQColor(kBackground));
    scroll_->viewport()->setPalette(sky);
    scroll_->viewport()->setAutoFillBackground(true);

    auto* band = new QGroupBox(QStringLiteral("Search_band"), this);
    band->setObjectName(QStringLiteral("gbBand"));
    bandWidth_ = new NumberField(kMinBandSize, kMaxBandSize, 1, 3, band);
    bandWidth_->setObjectName(QStringLiteral("udBandWidth"));
    // valueChanged fires only when an entry is committed, so the model is not resized to each
    // partly typed number.
    bandWidth_->setKeyboardTracking(false);
    bandHeight_ = new NumberField(kMinBandSize, kMaxBandSize, 1, 3, band);
    bandHeight_->setObjectName(QStringLiteral("udBandHeight"));
    bandHeight_->setKeyboardTracking(false);
    auto* bandLayout = new QGridLayout(band);
    bandLayout->addWidget(new QLabel(QStringLiteral("Width"), band), 0, 0);
    bandLayout->addWidget(bandWidth_, 0, 1);
    bandLayout->addWidget(new QLabel(QStringLiteral("Height"), band), 1, 0);
    bandLayout->addWidget(bandHeight_, 1, 1);
    bandLayout->addWidget(new QLabel(QStringLiteral("move"), band), 2, 0, 1, 2);
    bandLayout->addWidget(MovePad("Band", false, kBandColour), 3, 0, 1, 2, Qt::AlignHCenter);

    auto* area = new QGroupBox(QStringLiteral("Target_area"), this);
    area->setObjectName(QStringLiteral("gbTargetArea"));
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->addWidget(new QLabel(QStringLiteral("move"), area));
    areaLayout->addWidget(MovePad("Area", true, kAreaColour), 0, Qt::AlignHCenter);

    auto* accept = new QPushButton(QStringLiteral("Accept"), this);
    accept->setObjectName(QStringLiteral("sbOK"));
    accept->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    accept->setDefault(true);
    auto* abort = new QPushButton(QStringLiteral("Abort"), this);
    abort->setObjectName(QStringLiteral("sbAbort"));
    abort->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    abort->setAutoDefault(false);
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pControls"));
    panel->setFixedWidth(kPanelWidth);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(band);
    panelLayout->addWidget(area);
    panelLayout->addStretch();
    panelLayout->addWidget(accept);
    panelLayout->addWidget(abort);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(scroll_, 1);
    layout->addWidget(panel);

    // The model may change the value it is given; Redraw writes the model's value back into the
    // field.
    connect(bandWidth_, &QSpinBox::valueChanged, this, [this](int value) {
        model_.SetBandWidth(value);
        Redraw();
    });
    connect(bandHeight_, &QSpinBox::valueChanged, this, [this](int value) {
        model_.SetBandHeight(value);
        Redraw();
    });

    // Like a form that previews its keys: the move keys act wherever the focus is, except in the size
    // fields, which keep their own arrow and Home/End keys.
    WatchKeys(this);
    // The picture starts with the focus, so the move keys act at once.
    map_->setFocus();
}

QWidget* TfBandArea::MovePad(const char* prefix, bool targetArea, Colour colour)
{
    // Every pad press is one Step code, handled exactly like a move key.
    return MakeMovePad(prefix, targetArea, colour, true, [this](int code) { Step(code); });
}

// Filters the given widget and all its present child widgets, skipping each NumberField together
// with its children; widgets created after this call are not filtered.
void TfBandArea::WatchKeys(QWidget* widget)
{
    if (qobject_cast<NumberField*>(widget))
        return;
    widget->installEventFilter(this);
    for (QObject* child : widget->children())
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            WatchKeys(childWidget);
}

void TfBandArea::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    TranslateWindow(this, Settings.application.language);
    // Placement and the first scroll happen on the first show only; later shows only translate
    // again.
    if (!placed_) {
        placed_ = true;
        PlaceBesideCaller();
        // The layout has its final size only after the show has been processed.
        QTimer::singleShot(0, this, &TfBandArea::ScrollToBand);
    }
}

void TfBandArea::hideEvent(QHideEvent* event)
{
    RestoreEdgeCursor();
    QDialog::hideEvent(event);
}

void TfBandArea::PlaceBesideCaller()
{
    PlaceOverCaller(this, parentWidget(), QSize(kMinimumWidth, kMinimumHeight));
}

void TfBandArea::ScrollToBand()
{
    // Band and target area together, as far as the view holds them.
    const tRect band = model_.band(), area = model_.targetArea();
    // Takes the box around band and target area and centres the view on it with 20 pixels to
    // spare: band left 100, right 200 and area left 50, right 300 give a centre x of 175 and a
    // margin of 145.
    const int left = std::min(band.left, area.left), right = std::max(band.right, area.right);
    const int top = std::min(band.top, area.top), bottom = std::max(band.bottom, area.bottom);
    scroll_->ensureVisible((left + right) / 2, (top + bottom) / 2, (right - left) / 2 + 20, (bottom - top) / 2 + 20);
}

void TfBandArea::Redraw()
{
    // Starts from the clean composite each time, so old frames vanish; the band is drawn last and
    // lies on top of the other two rectangles.
    map_->setPicture(composite_);
    DrawRectOnImage(map_, model_.targetArea(), kAreaPen, false, kAreaColour);
    DrawRectOnImage(map_, model_.startWindow(), kStartWindowPen, false, kAreaColour);
    DrawRectOnImage(map_, model_.band(), kBandPen, false, kBandColour);
    // Blocks the fields' signals so that setValue does not call the size lambdas again and loop
    // through Redraw.
    const QSignalBlocker blockWidth(bandWidth_), blockHeight(bandHeight_);
    bandWidth_->setValue(model_.bandWidth());
    bandHeight_->setValue(model_.bandHeight());
}

void TfBandArea::Step(int code)
{
    model_.Step(code);
    Redraw();
}

bool TfBandArea::KeyStep(int key, Qt::KeyboardModifiers modifiers)
{
    const std::optional<tMoveKey> moveKey = MoveKeyOf(key);
    if (!moveKey)
        return false;
    // Any of Shift, Alt or Control moves the target area; without them the key moves the band.
    const bool targetArea = (modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) != 0;
    Step(MoveStepCode(*moveKey, targetArea));
    return true;
}

bool TfBandArea::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A move key is consumed here, so it never reaches the widget that has the focus.
        if (KeyStep(key->key(), key->modifiers()))
            return true;
    }
    // Mouse handling applies to the picture only; other widgets get their mouse events as usual.
    if (watched == map_ && MouseOnPicture(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TfBandArea::MouseOnPicture(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        map_->setFocus();
        // The model finds from the press point what is dragged, which may be nothing.
        model_.BeginDrag(ToPoint(mouse->position().toPoint()));
        return true;
    }
    case QEvent::MouseMove: {
        const tPoint point = ToPoint(static_cast<QMouseEvent*>(event)->position().toPoint());
        // During a drag each move reshapes the model and redraws; otherwise the cursor only shows
        // what a press here would grab.
        if (model_.dragging() != tBandDrag::None) {
            model_.DragTo(point);
            Redraw();
        } else {
            ShowCursorFor(point);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        model_.EndDrag();
        ShowCursorFor(ToPoint(static_cast<QMouseEvent*>(event)->position().toPoint()));
        return true;
    // While a drag runs the cursor is kept after leaving the picture; the event itself is passed
    // on.
    case QEvent::Leave:
        if (model_.dragging() == tBandDrag::None)
            RestoreEdgeCursor();
        return false;
    default:
        return false;
    }
}

void TfBandArea::ShowCursorFor(tPoint point)
{
    tPoint edge;
    // HitAt fills edge with the side under the point, which picks the cursor shape.
    if (model_.HitAt(point, edge) == tBandDrag::None)
        RestoreEdgeCursor();
    else
        CursorForEdge(edge); // (0, 0) gives the move cursor
}

std::optional<tBandEditResult> EditBandArea(QWidget* selfSearchWindow, tPoint direction, const Bitmap& sourceHalf,
                                            const Bitmap& targetHalf, const tBandEditResult& start)
{
    // The overlap comes from the stitch settings, not from the caller.
    TfBandArea editor(selfSearchWindow, direction, sourceHalf, targetHalf, start, Settings.stitch.overlap);
    // Abort, Escape or the close box all give no result, and the caller's values stay as they are.
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    return editor.result();
}

bool EditSearchBand(QWidget* selfSearchWindow, tJoinSetup& setup, const tTargetArea& area)
{
    // Without a source map or a target half the editor is not opened and the setup is left
    // unchanged.
    if (!setup.sourceMap || !setup.targetHalf)
        return false;
    const std::unique_ptr<Bitmap> sourceHalf = SourceNearHalf(setup);
    const std::optional<tBandEditResult> edited
        = EditBandArea(selfSearchWindow, setup.direction, *sourceHalf, *setup.targetHalf, BandEditStart(setup, area.centre()));
    if (!edited)
        return false;
    // The setup changes only after an accepted edit, and true tells the caller it must pick up the
    // new band.
    ApplyEditedBand(setup, *edited);
    return true;
}
