/*
 * Lets the user place the source half against the target half by hand and hands back the chosen
 * offset. Every change goes through the model: the pad, the movement keys, dragging and a
 * point-to-point pair all call MoveBy, which redraws the model's picture and refreshes the panels
 * from its current and best match values. mode_ drives the mouse handling through Normal,
 * SourcePoint and TargetPoint. surroundRunning_ marks a surround search, during which picture
 * clicks are ignored and the surround button breaks the loop. "Best stitch" returns the model's
 * best offset, "Actually_stitch" the current one, and Abort nothing.
 */
#include "matrix/forms/TfMoveMap.h"

#include "settings/forms/ApplicationSettings.h"
#include "i18n/forms/FormText.h"
#include "i18n/forms/WindowTranslator.h"
#include "imaging/forms/BitmapImage.h"
#include "imaging/forms/PictureControl.h"
#include "imaging/forms/PictureRoutines.h"
#include "matrix/BandEdit.h"
#include "matrix/JoinSetup.h"
#include "matrix/forms/MovePad.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/Cursors.h"
#include "platform/forms/Events.h"
#include "platform/forms/NumberField.h"
#include "platform/forms/WindowPlacement.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kWindowNumber = 11;
constexpr int kMinimumSize = 650;
constexpr int kPanelWidth = 230;
constexpr Colour kRed = 0x0000FF; // $00BBGGRR
constexpr Colour kPadColour = 0xC08040;
constexpr int kPointLine = 3;

// Right and bottom edges are excluded, so a point on r.right is outside.
bool Inside(tPoint p, const tRect& r)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Tool and push buttons take no focus, so clicking them doesn't take the keyboard focus from the
// picture, which showEvent gives it.
QToolButton* Tool(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QLatin1String(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton* Button(const char* name, const char* caption, QStyle::StandardPixmap icon, QWidget* parent)
{
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

// A framed read-out starting at 0; UpdatePanels writes whole-percent values into it.
QLabel* Value(const char* name, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(40);
    SetTag(label, -1);
    return label;
}

// A caption that wraps rather than being cut off in a longer language.
QLabel* Caption(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QLatin1String(text), parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The model gets the join orientation, both halves, the start offset and the tolerance;
// horizontal_ keeps the orientation for this window.
TfMoveMap::TfMoveMap(QWidget* parent, tPoint direction, const Bitmap& sourceHalf, const Bitmap& targetHalf,
                     tPoint offset, uint8_t tolerance)
    : QDialog(parent)
    , model_(IsHorizontalJoin(direction), sourceHalf, targetHalf, offset, tolerance)
    , horizontal_(IsHorizontalJoin(direction))
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fMoveMap"));
    setWindowTitle(QStringLiteral("move map to target_map"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    BuildWindow();
    resize(kMinimumSize, kMinimumSize);
    Redraw();
}

void TfMoveMap::BuildWindow()
{
    map_ = ScrolledPicture(this, scroll_, this);

    bestStitch_ = Button("sbOK", "Best stitch", QStyle::SP_DialogApplyButton, this);
    auto* actually = Button("sbActOK", "Actually_stitch", QStyle::SP_DialogYesButton, this);
    auto* abort = Button("sbAbort", "Abort", QStyle::SP_DialogCancelButton, this);
    connect(bestStitch_, &QPushButton::clicked, this, [this] { Choose(true); });
    connect(actually, &QPushButton::clicked, this, [this] { Choose(false); });
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);

    // Each pad button gives a code that DecodeMoveStep turns into a step, applied like any other
    // move.
    QWidget* pad = MakeMovePad("Map", false, kPadColour, false, [this](int code) {
        const tMoveStep step = DecodeMoveStep(code);
        MoveBy(step.dx, step.dy);
    });
    pointToPoint_ = Tool("sbPointToPoint", "Point_to_point", this);
    connect(pointToPoint_, &QToolButton::clicked, this, &TfMoveMap::StartPointToPoint);
    auto* exact = Tool("sbExactContact", "Exact_contact ", this);
    connect(exact, &QToolButton::clicked, this, &TfMoveMap::ExactContact);

    auto* zoomRow = new QWidget(this);
    auto* zoomLayout = new QHBoxLayout(zoomRow);
    zoomLayout->setContentsMargins(0, 0, 0, 0);
    zoomLayout->addWidget(new QLabel(QStringLiteral("Zoom"), zoomRow));
    zoomField_ = new NumberField(100, 500, 100, 3, zoomRow);
    zoomField_->setObjectName(QStringLiteral("udZoom"));
    zoomField_->setValue(100);
    zoomLayout->addWidget(zoomField_);
    zoomLayout->addWidget(new QLabel(QStringLiteral("%"), zoomRow));
    zoomLayout->addStretch(1);
    // A new zoom redraws at the new size and scrolls back to the top-left corner.
    connect(zoomField_, &QSpinBox::valueChanged, this, [this](int value) {
        zoom_ = value;
        Redraw();
        scroll_->ensureVisible(0, 0);
    });

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pControls"));
    panel->setFixedWidth(kPanelWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bestStitch_);
    column->addWidget(actually);
    column->addWidget(abort);
    column->addSpacing(8);
    column->addWidget(pad, 0, Qt::AlignHCenter);
    column->addWidget(pointToPoint_);
    column->addWidget(exact);
    column->addWidget(zoomRow);
    column->addWidget(BuildOverlapPanel());
    column->addWidget(BuildBestPanel());
    column->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(scroll_, 1);
    layout->addWidget(panel);
}

QWidget* TfMoveMap::BuildOverlapPanel()
{
    overlapPanel_ = new QGroupBox(this);
    overlapPanel_->setObjectName(QStringLiteral("pOverlap"));
    auto* grid = new QGridLayout(overlapPanel_);
    grid->addWidget(Caption("actually_matches (%)", overlapPanel_), 0, 0, 1, 2);
    current_ = Value("lCurrent", overlapPanel_);
    grid->addWidget(current_, 1, 0);
    overlapButton_ = Tool("sbOverlap", "Overlap", overlapPanel_);
    connect(overlapButton_, &QToolButton::clicked, this, &TfMoveMap::ToggleDisaccord);
    grid->addWidget(overlapButton_, 1, 1);
    return overlapPanel_;
}

QWidget* TfMoveMap::BuildBestPanel()
{
    bestPanel_ = new QGroupBox(this);
    bestPanel_->setObjectName(QStringLiteral("pBest"));
    auto* grid = new QGridLayout(bestPanel_);
    grid->addWidget(Caption("best matches (%)", bestPanel_), 0, 0, 1, 2);
    best_ = Value("lBest", bestPanel_);
    grid->addWidget(best_, 1, 0);
    goToBest_ = Tool("sbGotoBest", "Go_to_best", bestPanel_);
    connect(goToBest_, &QToolButton::clicked, this, &TfMoveMap::GoToBest);
    grid->addWidget(goToBest_, 1, 1);
    grid->addWidget(Caption("define_surround (pixel)", bestPanel_), 2, 0, 1, 2);
    surround_ = new QSlider(Qt::Horizontal, bestPanel_);
    surround_->setObjectName(QStringLiteral("tbSurround"));
    surround_->setRange(1, 5);
    surround_->setValue(3);
    surround_->setPageStep(1);
    surround_->setTickPosition(QSlider::TicksBelow);
    surround_->setTickInterval(1);
    grid->addWidget(surround_, 3, 0, 1, 2);
    auto* ticks = new QLabel(QStringLiteral(" 1      2      3      4       5"), bestPanel_);
    SetTag(ticks, -1);
    grid->addWidget(ticks, 4, 0, 1, 2);
    surroundButton_ = Tool("sbSurround", "Search_surround", bestPanel_);
    SetTag(surroundButton_, -1); // its caption is set translated: "Search_surround" or "Break"
    connect(surroundButton_, &QToolButton::clicked, this, &TfMoveMap::SearchSurround);
    grid->addWidget(surroundButton_, 5, 0, 1, 2);
    progress_ = new QProgressBar(bestPanel_);
    progress_->setObjectName(QStringLiteral("pbSurround"));
    progress_->hide();
    grid->addWidget(progress_, 6, 0, 1, 2);
    return bestPanel_;
}

void TfMoveMap::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    TranslateWindow(this, Settings.application.language);
    // Set here, after TranslateWindow, since this caption switches between two texts while the
    // search runs.
    surroundButton_->setText(Tr("Search_surround"));
    PlaceOverCaller(this, parentWidget(), QSize(kMinimumSize, kMinimumSize));
    map_->setFocus();
}

void TfMoveMap::Redraw()
{
    // The disaccord colour is cut to its low 24 bits before it reaches the model.
    const Bitmap picture = model_.Picture(mode_, disaccord_, static_cast<Colour>(Settings.stitch.disaccordColor) & 0xFFFFFFu);
    map_->setPicture(BitmapImage(picture).convertToFormat(QImage::Format_RGB32));
    // The control's size follows the zoom; a 400 by 300 picture at 250 % becomes 1000 by 750.
    map_->setFixedSize(picture.width() * zoom_ / 100, picture.height() * zoom_ / 100);
    if (model_.overlapPresent()) {
        const tRect o = model_.overlap();
        // The overlap keeps right and bottom excluded while the frame takes inclusive corners,
        // hence the -1.
        DrawRectOnImage(map_, {o.left, o.top, o.right - 1, o.bottom - 1}, 1, false, kRed);
    }
    UpdatePanels();
}

void TfMoveMap::UpdatePanels()
{
    const bool overlap = model_.overlapPresent();
    overlapPanel_->setVisible(overlap);
    bestPanel_->setVisible(model_.measured());
    // Per mille to whole percent with truncation: 875 shows as 87.
    current_->setText(QString::number(model_.overlapPermille() / 10));
    best_->setText(QString::number(model_.bestPermille() / 10));
    // With an overlap, going to best is offered only when the current match is below the best;
    // without one it is on whenever a best exists.
    goToBest_->setEnabled(overlap ? model_.overlapPermille() < model_.bestPermille() : model_.hasBest());
    // Enabled while running so it can act as Break; otherwise only when there is an overlap and
    // the current match equals the best.
    surroundButton_->setEnabled(surroundRunning_ || (overlap && model_.overlapPermille() == model_.bestPermille()));
    overlapButton_->setEnabled(!surroundRunning_);
    // Without a best placement there is nothing "Best stitch" could return.
    bestStitch_->setEnabled(model_.hasBest());
}

void TfMoveMap::MoveBy(int dx, int dy)
{
    model_.MoveBy(dx, dy);
    // Any move hides the disaccord pixels again; they are shown only on request.
    disaccord_ = false;
    Redraw();
}

void TfMoveMap::ToggleDisaccord()
{
    // Disaccord needs an overlap; without one the toggle does nothing.
    if (!model_.overlapPresent())
        return;
    disaccord_ = !disaccord_;
    Redraw();
}

void TfMoveMap::GoToBest()
{
    model_.GoToBest();
    Redraw();
}

void TfMoveMap::ExactContact()
{
    model_.ExactContact();
    disaccord_ = false;
    Redraw();
}

void TfMoveMap::SearchSurround()
{
    // A second click while running only clears the flag; the loop below sees it after its next
    // ProcessPendingEvents.
    if (surroundRunning_) {
        surroundRunning_ = false; // the loop ends at its next step
        return;
    }
    // The moves are offsets from the placement at the start, for the surround size chosen on the
    // slider (1 to 5).
    const std::vector<tPoint> moves = model_.SurroundMoves(surround_->value());
    surroundRunning_ = true;
    surroundButton_->setText(Tr("Break"));
    progress_->setRange(0, static_cast<int>(moves.size()));
    progress_->setValue(0);
    progress_->show();
    // Called after surroundRunning_ is set, so the button stays on as Break and the overlap button
    // goes off.
    UpdatePanels();
    {
        const HourglassCursor hourglass;
        // Around the placement at the start, not around the best.
        tPoint at{0, 0};
        for (const tPoint& move : moves) {
            // Each step moves by the difference from the previous offset; for moves (-1,-1) then
            // (0,-1), the map moves by (-1,-1), then (1,0).
            MoveBy(move.x - at.x, move.y - at.y);
            at = move;
            progress_->setValue(progress_->value() + 1);
            // Lets a Break click be handled mid-loop; meanwhile MouseOnPicture swallows picture
            // clicks.
            ProcessPendingEvents();
            if (!surroundRunning_)
                break;
        }
        // Back to the start without a redraw, whether the loop ran out or was broken; after (0,-1)
        // this moves by (0,1), and GoToBest then redraws at the best found.
        model_.MoveBy(-at.x, -at.y);
    }
    progress_->hide();
    // Reset here too, so the panels return to normal when the moves run out without a Break.
    surroundRunning_ = false;
    surroundButton_->setText(Tr("Search_surround"));
    GoToBest();
}

void TfMoveMap::StartPointToPoint()
{
    // Not while a drag is under way.
    if (dragging_)
        return;
    SetMode(tPointMode::SourcePoint, "Set 1. point at source_map");
}

void TfMoveMap::SetMode(tPointMode mode, const char* caption)
{
    mode_ = mode;
    setWindowTitle(Tr(caption));
    if (mode == tPointMode::Normal)
        map_->unsetCursor();
    Redraw();
}

void TfMoveMap::Choose(bool best)
{
    // Best stitch without a best placement does nothing.
    if (best && !model_.hasBest())
        return;
    chosen_ = best ? model_.bestOffset() : model_.currentOffset();
    accept();
}

void TfMoveMap::keyPressEvent(QKeyEvent* event)
{
    // Movement keys move the map by the decoded step, the same way as the pad.
    if (const std::optional<tMoveKey> key = MoveKeyOf(event->key())) {
        const tMoveStep step = DecodeMoveStep(MoveStepCode(*key, false));
        MoveBy(step.dx, step.dy);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        // These go to the dialog's own handling, so Escape rejects as Abort does.
        QDialog::keyPressEvent(event);
        return;
    default:
        // Any other key shows or hides the disaccord pixels.
        ToggleDisaccord();
        return;
    }
}

bool TfMoveMap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == map_ && MouseOnPicture(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TfMoveMap::MouseOnPicture(QEvent* event)
{
    const QEvent::Type type = event->type();
    // Other events, including double clicks, pass on to the control.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint position = mouse->position().toPoint();
    const tPoint at = ControlToPicture(map_, {position.x(), position.y()});
    // During a surround search, every mouse event on the picture is consumed and ignored.
    if (surroundRunning_)
        return true;

    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
        // One step back; nothing in the normal mode.
        if (mode_ == tPointMode::TargetPoint)
            SetMode(tPointMode::SourcePoint, "Set point at source_map");
        else if (mode_ == tPointMode::SourcePoint)
            SetMode(tPointMode::Normal, "move map to_target_map");
        return true;
    }
    switch (mode_) {
    case tPointMode::Normal:
        // Dragging starts only on a left press inside the source rectangle. Each move then shifts
        // the map by the distance since the last move, and point-to-point stays off until release.
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && Inside(at, model_.source())) {
            dragging_ = true;
            last_ = at;
            pointToPoint_->setEnabled(false);
        } else if (type == QEvent::MouseMove && dragging_) {
            const tPoint from = last_;
            last_ = at;
            MoveBy(at.x - from.x, at.y - from.y);
        } else if (type == QEvent::MouseButtonRelease && dragging_) {
            dragging_ = false;
            pointToPoint_->setEnabled(true);
        }
        return true;
    case tPointMode::SourcePoint:
        // The cursor shows whether a click would count: crosshairs inside the source, forbidden
        // elsewhere.
        map_->setCursor(Inside(at, model_.source()) ? ProgramCursor(crCrosshairs) : QCursor(Qt::ForbiddenCursor));
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && Inside(at, model_.source())) {
            firstPoint_ = at;
            SetMode(tPointMode::TargetPoint, "Set point at target_map");
        }
        return true;
    case tPointMode::TargetPoint:
        map_->setCursor(Inside(at, model_.target()) ? ProgramCursor(crCrosshairs) : QCursor(Qt::ForbiddenCursor));
        if (type == QEvent::MouseMove) {
            // Redrawn first, so only the current rubber line is on the picture.
            Redraw();
            DrawLineOnImage(map_, firstPoint_, at, kRed, kPointLine);
        } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && Inside(at, model_.target())) {
            // Set before MoveBy because its Redraw paints with mode_; a first point at (120,40)
            // and a second at (300,45) move the map by (180,5).
            mode_ = tPointMode::Normal; // the first point lands on the second
            MoveBy(at.x - firstPoint_.x, at.y - firstPoint_.y);
            SetMode(tPointMode::Normal, "Move map to target_map");
        }
        return true;
    }
    return true;
}

// Only an accepted dialog yields an offset, set by Choose; Abort or closing gives nothing.
std::optional<tPoint> MoveMapByHand(QWidget* selfSearchWindow, tPoint direction, const Bitmap& sourceHalf,
                                    const Bitmap& targetHalf, tPoint offset, uint8_t tolerance)
{
    TfMoveMap window(selfSearchWindow, direction, sourceHalf, targetHalf, offset, tolerance);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.chosenOffset();
}
