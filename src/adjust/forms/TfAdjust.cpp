/*
 * The adjust dialog shows the map, or the map beside a neighbour, and runs its tools as a small
 * state machine held in mode_. A button starts a tool through StartTool, which locks every other
 * control; eventFilter hands presses and moves on the two pictures to MapMouse or CompositeMouse,
 * which move mode_ forward step by step. A right click steps back with StepBack, while Esc and the
 * end of each tool return to Idle through BackToIdle. All changes to the map go through
 * AdjustModel; AdjustMap runs the dialog modally and, on Accept, returns the model's map and its
 * edit record.
 */
#include "adjust/forms/TfAdjust.h"

#include "settings/forms/ApplicationSettings.h"
#include "i18n/forms/FormText.h"
#include "i18n/forms/WindowTranslator.h"
#include "imaging/BitmapGeometry.h"
#include "imaging/forms/PictureControl.h"
#include "imaging/forms/PictureRoutines.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/Cursors.h"
#include "platform/KorvathError.h"
#include "platform/forms/NumberField.h"
#include "platform/forms/UiService.h"
#include "platform/forms/WindowPlacement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kWindowNumber = 3;
// Wider than the 168 pixels the layout was drawn for: the German captions need it.
constexpr int kPanelWidth = 200;
constexpr Colour kRed = 0x0000FF; // $00BBGGRR
constexpr int kToolPen = 3;

// Prompts of the tool modes; nullptr keeps the plain caption.
using enum tAdjustMode;

// The next step of a tool, and the one before.
tAdjustMode Next(tAdjustMode mode)
{
    // Next and Previous rely on the steps of each tool having consecutive values; kPrompts and
    // OnComposite rely on the same order.
    return static_cast<tAdjustMode>(static_cast<uint8_t>(mode) + 1);
}
tAdjustMode Previous(tAdjustMode mode)
{
    return static_cast<tAdjustMode>(static_cast<uint8_t>(mode) - 1);
}

// The steps from TargetFirstMapPoint on work on the composite of map and neighbour.
bool OnComposite(tAdjustMode mode)
{
    // Every composite step, rotating to a target as well as checking, must come after
    // TargetFirstMapPoint for this test to pick the right picture.
    return static_cast<uint8_t>(mode) >= static_cast<uint8_t>(TargetFirstMapPoint);
}

// The caption of each step that has one of its own, by the steps' order.
const char* const kPrompts[13] = {nullptr,
                                  "Set 1. point_of_cutting_rectangle",
                                  "Set 2. point_of_cutting_rectangle",
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  "Set 1. point at source_map",
                                  "Set 1. point at target_map",
                                  "Set 2. point at source_map",
                                  "Set 2. point at target_map",
                                  "Set point at source_map",
                                  "Set point at target_map",
                                  "If required, move map with cursor_keys"};

QPushButton* Button(const char* name, const char* caption, QWidget* parent, const char* hint = nullptr)
{
    // Buttons are not auto-default, so Enter in a field never presses whichever button has focus;
    // only Accept is made the default.
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    if (hint)
        button->setToolTip(QLatin1String(hint));
    return button;
}

bool Inside(tPoint p, const tRect& r)
{
    // The right column and the bottom row are outside, as in the composite's rectangles.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

tRect Inclusive(const tRect& r)
{
    // Converts the composite's exclusive rectangles to the inclusive form that cutRect_ uses with
    // the same drawing routines.
    return {r.left, r.top, r.right - 1, r.bottom - 1};
}

std::string Fixed2(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

TfAdjust::TfAdjust(QWidget* caller, const tAdjustRequest& request)
    : QDialog(caller), model_(request.map ? *request.map : Bitmap(1, 1, tPixelFormat::pf24bit)), request_(request)
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fAdjust"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    BuildWindow();
    setMinimumSize(620, 620);
    resize(882, 620);
}

void TfAdjust::BuildWindow()
{
    // Two pictures of the same place: the map, and the map beside a neighbour.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("pPictures"));
    holder->setAutoFillBackground(true);
    QPalette yellow = holder->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 136));
    holder->setPalette(yellow);
    map_ = new PictureControl(holder);
    map_->setObjectName(QStringLiteral("iMap"));
    common_ = new PictureControl(holder);
    common_->setObjectName(QStringLiteral("iCommonMap"));
    common_->hide();
    // Mouse tracking delivers moves without a button held, which the rubber-band previews need;
    // the filter routes both pictures' events through eventFilter.
    for (PictureControl* picture : {map_, common_}) {
        picture->setMouseTracking(true);
        picture->installEventFilter(this);
    }
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("sbMap"));
    scroll_->setWidget(holder);
    scroll_->setWidgetResizable(true);

    accept_ = Button("bbAccept", "Accept", this);
    accept_->setDefault(true);
    auto* breakButton = Button("bbBreak", "Break", this);
    connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
    connect(breakButton, &QPushButton::clicked, this, &QDialog::reject);
    undoAll_ = Button("sbUndoAll", "Undo_all", this, "undo_all changes");
    // The stored check offsets were measured against the old map, so they are dropped along with
    // the edits.
    connect(undoAll_, &QPushButton::clicked, this, [this] {
        model_.UndoAll();
        leftOffset_ = upperOffset_ = {};
        BackToIdle();
    });

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pPanel"));
    panel->setFixedWidth(kPanelWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(accept_);
    column->addWidget(breakButton);
    column->addWidget(BuildRotationPanel());
    column->addWidget(BuildCutPanel());
    column->addWidget(BuildZoomPanel());
    column->addStretch(1);
    column->addWidget(undoAll_);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(scroll_, 1);
    layout->addWidget(panel);
}

QWidget* TfAdjust::BuildRotationPanel()
{
    rotationPanel_ = new QFrame(this);
    static_cast<QFrame*>(rotationPanel_)->setFrameShape(QFrame::StyledPanel);
    degree_ = new NumberField(0, 180, 1, 3, rotationPanel_);
    degree_->setObjectName(QStringLiteral("eDegree"));
    degree_->setValue(90);
    hundredths_ = new QLineEdit(QStringLiteral("00"), rotationPanel_);
    hundredths_->setObjectName(QStringLiteral("eDegree100"));
    hundredths_->setValidator(new QIntValidator(0, 99, hundredths_));
    hundredths_->setMaxLength(2);
    hundredths_->setFixedWidth(28);
    SetTag(hundredths_, -1);
    // degree10_ and degree100_ hold the tens and units of the hundredths; their sum is shown,
    // padded to two digits, in hundredths_, e.g. 30 and 5 show "35" and TypedAngle reads 90.35
    // with 90 degrees.
    degree10_ = new QSpinBox(rotationPanel_);
    degree10_->setObjectName(QStringLiteral("udDegree10"));
    degree10_->setRange(0, 90);
    degree10_->setSingleStep(10);
    degree100_ = new QSpinBox(rotationPanel_);
    degree100_->setObjectName(QStringLiteral("udDegree100"));
    degree100_->setRange(0, 9);
    for (QSpinBox* spin : {degree10_, degree100_}) {
        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        spin->setFixedWidth(18); // only the arrows: the number shows in eDegree100
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            hundredths_->setText(QStringLiteral("%1").arg(degree10_->value() + degree100_->value(), 2, 10, QLatin1Char('0')));
        });
    }
    // A typed value is split back into the two spin boxes, whose change handler rewrites the text
    // in normal form: typing "7" leaves "07".
    connect(hundredths_, &QLineEdit::editingFinished, this, [this] {
        const int v = std::clamp(hundredths_->text().toInt(), 0, 99);
        SetTypedAngle(degree_->value(), v);
    });

    right_ = Button("sbRight", "Right", rotationPanel_);
    left_ = Button("sbLeft", "Left", rotationPanel_);
    turn180_ = Button("sbRotate180", "Rotate 180 degree", rotationPanel_);
    horizontalLine_ = Button("sbHorizontalLine", "Rotate_to horizontal_line", rotationPanel_);
    verticalLine_ = Button("sbVerticalLine", "Rotate_to vertical_line", rotationPanel_);
    toTarget_ = Button("sbRotateToTarget", "Rotate to target_map", rotationPanel_, "Rotate between two lines");
    checkLeft_ = Button("sbCheckLeft", "? left", rotationPanel_, "Check with left_map");
    checkUpper_ = Button("sbCheckUpper", "? upper", rotationPanel_, "Check with upper_map");
    // A positive angle turns clockwise. Any running tool is ended first, so its overlay and its
    // points are gone before the map changes.
    connect(right_, &QPushButton::clicked, this, [this] {
        BackToIdle();
        Turn(TypedAngle());
    });
    connect(left_, &QPushButton::clicked, this, [this] {
        BackToIdle();
        Turn(-TypedAngle());
    });
    connect(turn180_, &QPushButton::clicked, this, [this] {
        BackToIdle();
        Turn(180);
    });
    connect(horizontalLine_, &QPushButton::clicked, this, [this] { LineTool(true, horizontalLine_); });
    connect(verticalLine_, &QPushButton::clicked, this, [this] { LineTool(false, verticalLine_); });
    connect(toTarget_, &QPushButton::clicked, this, &TfAdjust::RotateToTarget);
    connect(checkLeft_, &QPushButton::clicked, this, [this] { Check(true); });
    connect(checkUpper_, &QPushButton::clicked, this, [this] { Check(false); });

    auto* angle = new QHBoxLayout;
    angle->setSpacing(2);
    angle->addWidget(degree_);
    angle->addWidget(hundredths_);
    angle->addWidget(degree10_);
    angle->addWidget(degree100_);
    angle->addWidget(new QLabel(QStringLiteral("degree"), rotationPanel_));
    auto* turns = new QHBoxLayout;
    turns->addWidget(right_);
    turns->addWidget(left_);
    auto* checks = new QHBoxLayout;
    checks->addWidget(checkLeft_);
    checks->addWidget(checkUpper_);
    auto* grid = new QVBoxLayout(rotationPanel_);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(3);
    grid->addWidget(new QLabel(QStringLiteral("Rotation_angle"), rotationPanel_));
    grid->addLayout(angle);
    grid->addWidget(new QLabel(QStringLiteral("Rotate map"), rotationPanel_));
    grid->addLayout(turns);
    grid->addWidget(turn180_);
    grid->addWidget(horizontalLine_);
    grid->addWidget(verticalLine_);
    grid->addWidget(toTarget_);
    grid->addLayout(checks);
    return rotationPanel_;
}

QWidget* TfAdjust::BuildCutPanel()
{
    cutPanel_ = new QFrame(this);
    static_cast<QFrame*>(cutPanel_)->setFrameShape(QFrame::StyledPanel);
    cutAny_ = Button("sbCutAny", "Cut_map_any", cutPanel_);
    cutCentered_ = Button("sbCutCentered", "Cut_map_centered", cutPanel_);
    connect(cutAny_, &QPushButton::clicked, this, &TfAdjust::CutAny);
    connect(cutCentered_, &QPushButton::clicked, this, &TfAdjust::CutCentered);
    auto* column = new QVBoxLayout(cutPanel_);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(cutAny_);
    column->addWidget(cutCentered_);
    return cutPanel_;
}

QWidget* TfAdjust::BuildZoomPanel()
{
    zoomPanel_ = new QFrame(this);
    static_cast<QFrame*>(zoomPanel_)->setFrameShape(QFrame::StyledPanel);
    zoom_ = new QSpinBox(zoomPanel_);
    zoom_->setObjectName(QStringLiteral("udZoom"));
    zoom_->setRange(25, 250);
    zoom_->setSingleStep(25);
    zoom_->setValue(std::clamp(request_.zoomPercent, 25, 250));
    zoom_->setReadOnly(false); // the arrows change it; the number is not typed
    zoom_->findChild<QLineEdit*>()->setReadOnly(true);
    fullMap_ = new QCheckBox(QStringLiteral("&Full map"), zoomPanel_);
    fullMap_->setObjectName(QStringLiteral("cbFullMap"));
    fullMap_->setChecked(request_.fullMap);
    connect(zoom_, &QSpinBox::valueChanged, this, &TfAdjust::ZoomChanged);
    connect(fullMap_, &QCheckBox::clicked, this, &TfAdjust::ZoomChanged);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Zoom"), zoomPanel_));
    row->addWidget(zoom_);
    row->addWidget(new QLabel(QStringLiteral("%"), zoomPanel_));
    auto* column = new QVBoxLayout(zoomPanel_);
    column->setContentsMargins(4, 4, 4, 4);
    column->addLayout(row);
    column->addWidget(new QLabel(QStringLiteral("or"), zoomPanel_));
    column->addWidget(fullMap_);
    zoomPanel_->setVisible(request_.zoomPanelVisible);
    return zoomPanel_;
}

double TfAdjust::TypedAngle() const
{
    return degree_->value() + (degree10_->value() + degree100_->value()) / 100.0;
}

void TfAdjust::SetTypedAngle(int degrees, int hundredths)
{
    degree_->setValue(std::clamp(degrees, 0, 180));
    hundredths = std::clamp(hundredths, 0, 99);
    // 47 hundredths are split into 40 and 7.
    degree10_->setValue(hundredths / 10 * 10);
    degree100_->setValue(hundredths % 10);
}

PictureControl* TfAdjust::ActivePicture() const
{
    return OnComposite(mode_) ? common_ : map_;
}

// --- showing ---------------------------------------------------------------------------------------

void TfAdjust::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window is placed over its caller only on its first show, so later shows keep wherever
    // the user moved it.
    if (!placed_) {
        placed_ = true;
        PlaceOverCaller(this, parentWidget(), QSize(620, 620));
    }
    Activated();
}

void TfAdjust::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Activated();
}

void TfAdjust::Activated()
{
    TranslateWindow(this, Settings.application.language);
    // Only in Idle, because ShowMap would replace the composite or wipe a tool's overlay mid-way.
    if (mode_ == Idle)
        ShowMap();
    SetCaption();
    RefreshControls();
}

void TfAdjust::ShowZoomed(const Bitmap& picture, PictureControl* control)
{
    const bool full = fullMap_->isChecked();
    control->setFillsParent(full);
    ShowBitmapInImage(&picture, full, zoom_->value(), control);
    // A zoomed picture makes the scroll box scroll; a full one fills it.
    scroll_->widget()->setMinimumSize(full ? QSize(0, 0) : control->size());
}

void TfAdjust::ShowMap()
{
    common_->hide();
    map_->show();
    ShowZoomed(model_.map(), map_);
}

void TfAdjust::ShowComposite()
{
    // The highlighting works on a copy, so composite_.picture stays unbrightened for later
    // redraws.
    Bitmap picture = composite_.picture;
    // The half where the next click belongs is brightened: the map half while a map point is
    // wanted, the neighbour's part while a reference point is.
    if (mode_ == TargetFirstMapPoint || mode_ == TargetSecondMapPoint || mode_ == CheckMapPoint)
        ShiftBrightnessRect(picture, 64, Inclusive(composite_.mapRect), false);
    else if (mode_ == TargetFirstReferencePoint || mode_ == TargetSecondReferencePoint || mode_ == CheckReferencePoint)
        ShiftBrightnessRect(picture, 64, Inclusive(composite_.refRect), false);
    else if (mode_ == CheckMove) {
        // In CheckMove the whole picture darkens and the map half is brightened back, so it stands
        // out while the arrow keys move it.
        ShiftBrightness(picture, -32);
        ShiftBrightnessRect(picture, 32, Inclusive(composite_.mapRect), false);
    }
    map_->hide();
    common_->show();
    ShowZoomed(picture, common_);
    // The first line once it is set; the second once both are.
    if (rotating_ && (mode_ == TargetSecondMapPoint || mode_ == TargetSecondReferencePoint || mode_ == CheckMapPoint))
        DrawLineOnImage(common_, source1_, target1_, kRed, kToolPen);
    if (rotating_ && mode_ == CheckMapPoint)
        DrawLineOnImage(common_, source2_, target2_, kRed, kToolPen);
    if (mode_ == CheckMove)
        DrawRectOnImage(common_, Inclusive(composite_.mapRect), 1, false, kRed);
}

void TfAdjust::SetCaption()
{
    // kPrompts is indexed by the mode, so each new mode needs its entry there, in order.
    const char* prompt = kPrompts[static_cast<size_t>(mode_)];
    if (prompt) {
        setWindowTitle(Tr(prompt));
        return;
    }
    // One phrase with the name in it, so that each language puts the name where it belongs (German
    // moves the verb behind it); translated as two texts the blank between them was lost.
    const std::string base = Tr("Adjust %s", {request_.mapName}).trimmed().toStdString();
    // Tool steps without a prompt of their own, such as the line tool, show the plain base without
    // the rotation and resize totals.
    if (mode_ != Idle) {
        setWindowTitle(QString::fromStdString(base));
        return;
    }
    setWindowTitle(QString::fromStdString(
        AdjustCaption(base, model_, Tr("%s (Total rotation_angle = %.2f)").toStdString(),
                      Tr("%s (Resize_from %dx%d to %dx%d [%d%%])").toStdString())));
}

void TfAdjust::RefreshControls()
{
    const bool idle = mode_ == Idle;
    // Accept and Undo_all only make sense in Idle after a real change; with nothing changed, only
    // Break closes the window.
    accept_->setEnabled(idle && model_.changed());
    undoAll_->setEnabled(idle && model_.changed());
    // The neighbour lies to the left when its direction has negative x, above when it has negative
    // y; a check button is also open whenever a second neighbour exists.
    const bool left = request_.reference && request_.referenceDirection.x < 0;
    const bool upper = request_.reference && request_.referenceDirection.y < 0;
    // Every editing control is open only in Idle; StartTool re-enables the running tool's own
    // button after this.
    for (QWidget* control : std::initializer_list<QWidget*>{degree_, hundredths_, degree10_, degree100_, right_, left_, turn180_,
                                                           horizontalLine_, verticalLine_, cutAny_, cutCentered_})
        control->setEnabled(idle);
    toTarget_->setEnabled(idle && request_.reference);
    checkLeft_->setEnabled(idle && (request_.secondReference || left));
    checkUpper_->setEnabled(idle && (request_.secondReference || upper));
    if (idle) {
        map_->unsetCursor();
        common_->unsetCursor();
    }
}

void TfAdjust::BackToIdle()
{
    mode_ = Idle;
    rotating_ = false;
    // Clearing the line points and rotating_ keeps ShowComposite from drawing old lines in the
    // next tool.
    source1_ = target1_ = source2_ = target2_ = {};
    ShowMap();
    SetCaption();
    RefreshControls();
}

// A tool just started: everything waits but its own button, which a second press cancels.
void TfAdjust::StartTool(tAdjustMode mode, QPushButton* button)
{
    // The order matters: RefreshControls, with mode_ no longer Idle, locks everything, and then
    // the tool's own button is opened again so that a second press reaches the mode_ != Idle
    // branch and cancels.
    mode_ = mode;
    RefreshControls();
    button->setEnabled(true);
    ActivePicture()->setCursor(ProgramCursor(crCrosshairs));
    SetCaption();
}

// --- the tools -------------------------------------------------------------------------------------

void TfAdjust::Turn(double degrees)
{
    // The hourglass shows for as long as this object lives, that is while the turn runs and the
    // map is redrawn.
    const HourglassCursor hourglass;
    model_.Turn(degrees);
    ShowMap();
    SetCaption();
    RefreshControls();
}

void TfAdjust::LineTool(bool horizontal, QPushButton* button)
{
    // A second press of the running tool's button lands here and ends the tool.
    if (mode_ != Idle) {
        BackToIdle();
        return;
    }
    lineIsHorizontal_ = horizontal;
    StartTool(LineStart, button);
}

void TfAdjust::CutAny()
{
    if (mode_ != Idle) {
        BackToIdle();
        return;
    }
    StartTool(CutFirstCorner, cutAny_);
}

void TfAdjust::CutCentered()
{
    if (mode_ != Idle) {
        BackToIdle();
        return;
    }
    StartTool(CutCentred, cutCentered_);
    const Bitmap& map = model_.map();
    // The centred cut starts from the whole map, with inclusive corners, until the mouse moves.
    cutRect_ = {0, 0, map.width() - 1, map.height() - 1};
    ShowMap();
    DrawRectOnImage(map_, cutRect_, kToolPen, false, kRed);
}

void TfAdjust::DecideCut()
{
    // The kept area is brightened on a copy for the question; the window returns to Idle whether
    // or not the cut is made.
    Bitmap preview = model_.map();
    ShiftBrightnessRect(preview, 64, cutRect_, false);
    ShowZoomed(preview, map_);
    DrawRectOnImage(map_, cutRect_, kToolPen, false, kRed);
    if (Ui().Confirm(this, Tr("make_this_cut"))) {
        const HourglassCursor hourglass;
        model_.Cut({cutRect_.left, cutRect_.top}, {cutRect_.right, cutRect_.bottom});
        // The check offsets no longer fit a map that was cut, so they are cleared.
        leftOffset_ = upperOffset_ = {};
    }
    BackToIdle();
}

void TfAdjust::RotateToTarget()
{
    if (mode_ != Idle) {
        BackToIdle();
        return;
    }
    if (!request_.reference)
        return;
    // compositeReference_ and compositeLeft_ remember which part and layout the composite shows,
    // for later redraws by clicks and keys.
    compositeReference_ = request_.reference;
    compositeLeft_ = request_.referenceDirection.x < 0;
    composite_ = AdjustCompositeOf(*compositeReference_, model_.map(), compositeLeft_);
    rotating_ = true;
    StartTool(TargetFirstMapPoint, toTarget_);
    ShowComposite();
    // This runs after ShowComposite, whose minimum size sets the scroll ranges; each bar is set to
    // half its range.
    for (QScrollBar* bar : {scroll_->horizontalScrollBar(), scroll_->verticalScrollBar()})
        bar->setValue((bar->maximum() - bar->minimum()) / 2);
}

void TfAdjust::Check(bool left)
{
    if (mode_ != Idle) {
        BackToIdle();
        return;
    }
    const bool referenceIsLeft = request_.referenceDirection.x < 0;
    // The left check uses the first neighbour when it lies to the left and the second one
    // otherwise, and the upper check the reverse; e.g. with the first neighbour above, the left
    // check uses secondReference.
    const Bitmap* part = left == referenceIsLeft ? request_.reference : request_.secondReference;
    if (!part)
        return;
    checkingLeft_ = left;
    compositeReference_ = part;
    compositeLeft_ = left;
    composite_ = AdjustCompositeOf(*part, model_.map(), left);
    const tPoint offset = left ? leftOffset_ : upperOffset_;
    QPushButton* button = left ? checkLeft_ : checkUpper_;
    // With an offset kept from an earlier check, the map half starts shifted by it and the tool
    // goes straight to moving with the arrow keys; otherwise a map point and a reference point are
    // asked for first.
    if (offset.x != 0 || offset.y != 0) {
        composite_.mapRect = ShiftRect(composite_.mapRect, offset.x, offset.y);
        DrawAdjustComposite(composite_, *part, model_.map(), left);
        StartTool(CheckMove, button);
        // Set after StartTool, which would otherwise leave its crosshair cursor.
        common_->setCursor(Qt::SizeAllCursor);
    } else {
        StartTool(CheckMapPoint, button);
    }
    ShowComposite();
    for (QScrollBar* bar : {scroll_->horizontalScrollBar(), scroll_->verticalScrollBar()})
        bar->setValue((bar->maximum() - bar->minimum()) / 2);
}

void TfAdjust::ZoomChanged()
{
    if (OnComposite(mode_))
        ShowComposite();
    else
        ShowMap();
    for (QScrollBar* bar : {scroll_->horizontalScrollBar(), scroll_->verticalScrollBar()})
        bar->setValue((bar->maximum() - bar->minimum()) / 2);
}

// --- mouse and keys --------------------------------------------------------------------------------

bool TfAdjust::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only presses and moves on the two pictures are taken; every other event passes on unchanged.
    if ((watched == map_ || watched == common_)
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint position = mouse->position().toPoint();
        auto* control = static_cast<PictureControl*>(watched);
        const tPoint at = ControlToPicture(control, {position.x(), position.y()});
        // A right click steps back in any mode and is consumed.
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
            StepBack();
            return true;
        }
        if (watched == map_)
            MapMouse(type, mouse->button(), at);
        else
            CompositeMouse(type, mouse->button(), at);
        // Every press and move on the pictures is consumed here, so the picture controls never
        // receive them.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfAdjust::MapMouse(QEvent::Type type, Qt::MouseButton button, tPoint at)
{
    const bool click = type == QEvent::MouseButtonPress && button == Qt::LeftButton;
    switch (mode_) {
    case CutFirstCorner:
        if (click) {
            // Both corners start at the click, so the rectangle starts empty.
            point1_ = point2_ = at;
            mode_ = CutSecondCorner;
            SetCaption();
        }
        break;
    case CutSecondCorner:
        if (click) {
            DecideCut();
        } else if (type == QEvent::MouseMove) {
            point2_ = at;
            // The rectangle is kept in normal order with both corners included, which Cut and the
            // drawing expect.
            cutRect_ = {std::min(point1_.x, point2_.x), std::min(point1_.y, point2_.y), std::max(point1_.x, point2_.x),
                        std::max(point1_.y, point2_.y)};
            ShowMap();
            DrawRectOnImage(map_, cutRect_, kToolPen, false, kRed);
        }
        break;
    case LineStart:
        if (click) {
            point1_ = at;
            // The first end of the line is fixed; the caption stays as it is, since this step has
            // no prompt of its own.
            mode_ = LineEnd;
        }
        break;
    case LineEnd:
        if (type == QEvent::MouseMove) {
            point2_ = at;
            ShowMap();
            DrawLineOnImage(map_, point1_, point2_, kRed, kToolPen);
        } else if (click) {
            const double angle = LineAngle(point1_, at, lineIsHorizontal_);
            // An angle under 0.01 degree counts as zero: 0.004 gives trunc(0.4) = 0 and only the
            // message shows.
            if (std::trunc(std::fabs(angle) * 100) == 0) {
                Ui().ShowMessage(this, Tr("The_angle of_this line is close_to zero"));
            } else {
                const QString line = Tr(lineIsHorizontal_ ? "horizontal_line" : "vertical_line");
                if (Ui().Confirm(this, Tr("rotate to %s with %.2f degree", {line.toStdString(), Fixed2(angle)})))
                    Turn(angle);
            }
            // The tool ends whether the turn was made, declined or refused.
            BackToIdle();
        }
        break;
    case CutCentred:
        if (click) {
            DecideCut();
        } else if (type == QEvent::MouseMove) {
            const Bitmap& map = model_.map();
            const tPoint c{map.width() / 2, map.height() / 2};
            const int dx = std::abs(at.x - c.x), dy = std::abs(at.y - c.y);
            // The rectangle is mirrored about the map's centre: for a 1000 x 800 map and the mouse
            // at (650,300), dx 150 and dy 100 give (350,300)-(650,500).
            cutRect_ = {c.x - dx, c.y - dy, c.x + dx, c.y + dy};
            ShowMap();
            DrawRectOnImage(map_, cutRect_, kToolPen, false, kRed);
        }
        break;
    default:
        break;
    }
}

void TfAdjust::CompositeMouse(QEvent::Type type, Qt::MouseButton button, tPoint at)
{
    const bool click = type == QEvent::MouseButtonPress && button == Qt::LeftButton;
    const bool onMap = Inside(at, composite_.mapRect), onReference = Inside(at, composite_.refRect);
    switch (mode_) {
    case TargetFirstMapPoint:
    case TargetSecondMapPoint:
    case CheckMapPoint:
        // The cursor shows whether a click here would count.
        common_->setCursor(onMap ? ProgramCursor(crCrosshairs) : QCursor(Qt::ForbiddenCursor));
        if (click && onMap) {
            // The map point waits in point1_ until its reference point is clicked.
            point1_ = at;
            mode_ = Next(mode_);
            SetCaption();
            ShowComposite();
        }
        break;
    case TargetFirstReferencePoint:
    case TargetSecondReferencePoint:
    case CheckReferencePoint:
        common_->setCursor(onReference ? ProgramCursor(crCrosshairs) : QCursor(Qt::ForbiddenCursor));
        // The rubber line follows the mouse even outside the neighbour's part; only the click
        // needs to land on it.
        if (type == QEvent::MouseMove) {
            ShowComposite();
            DrawLineOnImage(common_, point1_, at, kRed, kToolPen);
        } else if (click && onReference) {
            if (mode_ == TargetFirstReferencePoint) {
                source1_ = point1_;
                target1_ = at;
            } else if (mode_ == TargetSecondReferencePoint) {
                source2_ = point1_;
                target2_ = at;
            } else { // the check: the clicked map point onto the clicked reference point
                // The offset is the reference point minus the map point, so shifting mapRect by it
                // lays the clicked map pixel onto the clicked reference pixel; it is kept per side
                // for the next check.
                const tPoint offset{at.x - point1_.x, at.y - point1_.y};
                (checkingLeft_ ? leftOffset_ : upperOffset_) = offset;
                source1_ = point1_;
                target1_ = at;
                composite_.mapRect = ShiftRect(composite_.mapRect, offset.x, offset.y);
                DrawAdjustComposite(composite_, *compositeReference_, model_.map(), compositeLeft_);
                common_->setCursor(Qt::SizeAllCursor);
            }
            // From the second reference point this leads into CheckMapPoint, which the rotation
            // uses as its sign that both lines are set; from the check's reference point it leads
            // into CheckMove.
            mode_ = Next(mode_);
            SetCaption();
            ShowComposite();
            if (mode_ == CheckMapPoint && rotating_) { // both lines are set
                // A positive difference is a clockwise turn, matching Turn, and is offered as a
                // turn to the right.
                const double d = TargetRotation(source1_, source2_, target1_, target2_, compositeLeft_);
                if (std::trunc(std::fabs(d) * 100) == 0) {
                    Ui().ShowMessage(this, Tr("The_angle between these lines is close_to zero"));
                } else {
                    // Translated as a whole, with its values in it.
                    const std::string text = FillPlaceholders("Rotate map %s with %.2f degree",
                                                              {d >= 0 ? "to_the_right" : "to_the_left", Fixed2(d)});
                    if (Ui().Confirm(this, Tr(text.c_str())))
                        Turn(d);
                }
                BackToIdle();
            }
        }
        break;
    default:
        break;
    }
}

void TfAdjust::StepBack()
{
    switch (mode_) {
    case Idle: return;
    // Going back to the first corner clears the drawn rectangle.
    case CutSecondCorner:
        mode_ = CutFirstCorner;
        ShowMap();
        break;
    case LineEnd:
        mode_ = LineStart;
        point2_ = point1_;
        ShowMap();
        break;
    // A reference step goes back to its map point, and the second map point goes back to the first
    // line's reference point; the stored line points stay until the next click overwrites them.
    case TargetFirstReferencePoint:
    case TargetSecondMapPoint:
    case TargetSecondReferencePoint:
    case CheckReferencePoint:
        mode_ = Previous(mode_);
        point2_ = point1_;
        ShowComposite();
        break;
    // Every other step, the first of each tool and CheckMove included, ends the tool.
    default: BackToIdle(); return;
    }
    SetCaption();
}

void TfAdjust::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        BackToIdle(); // Esc ends a tool; the window closes by its buttons
        return;
    }
    if (mode_ == CheckMove) {
        const int dx = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
        const int dy = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
        if (dx != 0 || dy != 0) {
            // Each arrow moves the map half by one composite pixel; only the composite changes,
            // and the stored offset keeps the clicked one.
            composite_.mapRect = ShiftRect(composite_.mapRect, dx, dy);
            DrawAdjustComposite(composite_, *compositeReference_, model_.map(), compositeLeft_);
            ShowComposite();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

std::optional<Bitmap> AdjustMap(QWidget* caller, const tAdjustRequest& request)
{
    // Without a map no window opens.
    if (!request.map)
        return std::nullopt;
    TfAdjust window(caller, request);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    // The edits and the map come back only on Accept; Break leaves *request.edits untouched.
    if (request.edits)
        *request.edits = window.model().edits();
    return window.model().map();
}
