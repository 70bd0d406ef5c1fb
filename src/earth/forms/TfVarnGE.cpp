/*
 * Walks the user through capturing a large map from the embedded globe view in steps. Step 0 waits
 * for the globe link. Step 1 frames the area by eye altitude and ends with Map. Step 2 sets rows
 * and columns of tiles and ends with Images. Step 3 sets the name and pixel format and ends with
 * Scan. Step 4 runs the scan with a progress matrix. step_ chooses the page and what a one-second
 * timer refreshes; commands stop that timer while they move the camera. eyeAltitude_ and
 * altitudeOwned_ decide whether the altitude follows the globe or a value set here.
 * RunGlobeCapture runs the dialog modally and passes a complete or kept partial result to the map
 * viewer.
 */
#include "earth/forms/TfVarnGE.h"

#include "app/forms/TfTimerMsg.h"
#include "app/forms/TfVarnSettings.h"
#include "earth/CapturePlan.h"
#include "earth/CaptureWindowSize.h"
#include "earth/EyeAltitude.h"
#include "earth/ScanSetup.h"
#include "earth/forms/TGEPanel.h"
#include "earth/forms/TfVarnGEMap.h"
#include "i18n/forms/FormText.h"
#include "i18n/forms/WindowTranslator.h"
#include "imaging/Geodesy.h"
#include "imaging/NumberText.h"
#include "platform/AvailableMemory.h"
#include "platform/KorvathError.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/Cursors.h"
#include "platform/forms/ErrorReport.h"
#include "platform/forms/NumberField.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/UiService.h"
#include "settings/forms/ApplicationSettings.h"
#include "viewer/SquarePixels.h"
#include "viewer/forms/TfMapViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace {

constexpr int kWindowNumber = 6;

// Indexed by step_, which RefreshStep clamps to 4. The constructor shows the first title before
// translation; RefreshStep passes titles through Tr.
const char* const kStepTitles[] = {
    "Step 1 - Wait until initialisation_finished",
    "Step 2 - Estimate_complete_image_section (eye_alt+window_size), then press [Map]",
    "Step 3 - Set_number_of_images (rows x columns), then press [Images]",
    "Step 4 - Set_name_and_color_pixel_format, then press [Scan]",
    "Step 5 - Wait until all images scanned",
};

// SetTerrainLayer tries these names in this order and acts only on the first one the globe knows.
const char* const kTerrainLayerNames[] = {"Terrain", "Gelände", "Terreno", "Relief", "Terreno 3D"};

QPushButton* Button(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QLatin1String(name));
    // Without autoDefault, Enter in a field such as the altitude edit finishes editing instead of
    // pressing a page button.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* Shown(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    SetTag(edit, -1);
    return edit;
}

QLabel* Text(const char* caption, QWidget* parent, const char* name = nullptr)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setWordWrap(true);
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

QLabel* Value(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    SetTag(label, -1);
    return label;
}

// A page's column: first a row with its "_Break_" button and a second button.
QVBoxLayout* PageColumn(QWidget* page, QPushButton* breakButton, QPushButton* second)
{
    auto* column = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(breakButton);
    top->addWidget(second);
    column->addLayout(top);
    return column;
}

// The page's command at its foot.
QPushButton* PageCommand(QVBoxLayout* column, QWidget* page, const char* name, const char* caption)
{
    column->addStretch(1);
    QPushButton* command = Button(name, caption, page);
    column->addWidget(command);
    return command;
}

void Emphasise(QWidget* field, bool strong, const QColor& normal = Qt::black)
{
    QFont font = field->font();
    font.setBold(strong);
    field->setFont(font);
    QPalette palette = field->palette();
    // Both roles are set so that bold red shows in line edits (Text) and labels (WindowText)
    // alike. Unemphasised fields take the given colour.
    palette.setColor(QPalette::Text, strong ? QColor(Qt::red) : normal);
    palette.setColor(QPalette::WindowText, strong ? QColor(Qt::red) : normal);
    field->setPalette(palette);
}

} // namespace

// Map width and height (with their unit), pixel width and height and the pixel count, named with the
// page's digit: eMapWidth2, ...
std::array<QLineEdit*, 5> TfVarnGE::SizeFields(QFormLayout* form, QWidget* page, char digit)
{
    // For digit '2' the fields are named eMapWidth2 to ePixelMap2. A unit label follows map height
    // and joins unitLabels_, so SetUnitLabels relabels it.
    static const char* const kNames[] = {"eMapWidth", "eMapHeight", "ePixelWidth", "ePixelHeight", "ePixelMap"};
    static const char* const kCaptions[] = {"Map_width", "Map_height", "Pixel_width", "Pixel_height", "Pixels"};
    std::array<QLineEdit*, 5> fields{};
    for (int i = 0; i < 5; ++i) {
        fields[static_cast<std::size_t>(i)] = Shown((std::string(kNames[i]) + digit).c_str(), page);
        form->addRow(Text(kCaptions[i], page), fields[static_cast<std::size_t>(i)]);
        if (i == 1) {
            QLabel* unit = Text("meter", page);
            unitLabels_ << unit;
            form->addRow(unit);
        }
    }
    return fields;
}

// The scan's host: the progress page, the break buttons and the embedded view.
class TfVarnGE::WindowHost final : public CaptureHost {
public:
    explicit WindowHost(TfVarnGE& window) : w_(window) {}

    // Wait scales by the wait-scale setting; Poll sleeps for exactly the time asked. Neither
    // processes events.
    void Wait(int milliseconds) override { w_.Wait(milliseconds); }
    void Poll(int milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
    bool TileStarting(int row, int col) override
    {
        w_.pRow_->setText(QString::number(row));
        w_.pCol_->setText(QString::number(col));
        // The row and column are repainted at once, and events are processed so a click on a break
        // button is seen before the tile is taken. A break returns false before the matrix is
        // drawn.
        w_.pRow_->repaint();
        w_.pCol_->repaint();
        QApplication::processEvents();
        if (w_.breakRequested_)
            return false;
        w_.DrawProgressMatrix(row, col);
        return true;
    }
    bool ContinueScan() override
    {
        QApplication::processEvents();
        return !w_.breakRequested_;
    }
    void ShowStreaming(bool visible) override
    {
        // Showing the streaming controls clears an earlier streaming break, so it does not cancel
        // the next wait.
        if (visible)
            w_.streamingBreak_ = false;
        for (QWidget* control : {static_cast<QWidget*>(w_.lStreaming_), static_cast<QWidget*>(w_.lProgress_),
                                 static_cast<QWidget*>(w_.sbProgress_)})
            control->setVisible(visible);
    }
    bool StreamingProgress(int percent) override
    {
        w_.lProgress_->setText(QStringLiteral("%1 ..").arg(percent));
        w_.lProgress_->repaint();
        QApplication::processEvents();
        // Processes events so a click on "Break streaming" can set streamingBreak_; the scan is
        // told to go on while it is clear.
        return !w_.streamingBreak_;
    }
    void GrabView(Bitmap& view) override { w_.ge_->GrabView(view); }

private:
    TfVarnGE& w_;
};

TfVarnGE::TfVarnGE(std::shared_ptr<GlobeConnector> connector, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfVarnGE"));
    SetWindowNumber(this, kWindowNumber);
    setWindowTitle(QString::fromUtf8(kStepTitles[0]));
    ge_ = new TGEPanel(std::move(connector), this);
    ge_->setObjectName(QStringLiteral("ge"));
    stepTimer_ = new QTimer(this);
    stepTimer_->setInterval(1000);
    connect(stepTimer_, &QTimer::timeout, this, &TfVarnGE::StepTick);
    BuildLayout();
    // The radio group has three items, so the saved index is capped at 2.
    rgPixelFormat_->SetItemIndex(std::min<int>(Settings.plus.pixelIx, 2));
    criticalLimit_ = Settings.plus.criticalNumOfPixels;
    // Our keyboard hook: the altitude keys work wherever the focus is in this window.
    qApp->installEventFilter(this);
    ShowPage(0);
}

TfVarnGE::~TfVarnGE()
{
    qApp->removeEventFilter(this);
    delete overview_;
}

void TfVarnGE::BuildLayout()
{
    // Falls back to 1280 x 1024 when there is no primary screen.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1280, 1024);
    const tCaptureWindowSize size = CaptureWindowSize(Settings.plus.viewArea, screen.width(), screen.height());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QPalette teal = ge_->palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    ge_->setPalette(teal);
    ge_->setAutoFillBackground(true);
    // Either the view stretches with the dialog, or it keeps the computed fixed size in the
    // top-left corner.
    if (size.viewFollowsWindow) {
        row->addWidget(ge_, 1);
    } else {
        ge_->setFixedSize(size.viewWidth, size.viewHeight);
        row->addWidget(ge_, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pcSteps"));
    pages_->setFixedWidth(kCapturePageWidth);
    pages_->addWidget(BuildWaitPage());
    pages_->addWidget(BuildFramePage());
    pages_->addWidget(BuildPlanPage());
    pages_->addWidget(BuildScanPage());
    pages_->addWidget(BuildProgressPage());
    row->addWidget(pages_);
    setMinimumSize(kCaptureMinOuterWidth - 16, kCaptureMinOuterHeight - 36);
    resize(size.clientWidth, size.clientHeight);
}

QWidget* TfVarnGE::BuildWaitPage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->addWidget(Text("Turn_screen_saver_off", page));
    column->addStretch(1);
    return page;
}

QWidget* TfVarnGE::BuildFramePage()
{
    auto* page = new QWidget(this);
    QPushButton* close = Button("sbClose2", "_Break_", page);
    QPushButton* settings = Button("sbSettings2", "_Settings_", page);
    QVBoxLayout* column = PageColumn(page, close, settings);
    column->addWidget(Text("Eye_altitude", page));
    auto* altitude = new QHBoxLayout;
    eAlti2_ = new QLineEdit(page);
    eAlti2_->setObjectName(QStringLiteral("eAlti2"));
    eAlti2_->setAlignment(Qt::AlignRight);
    SetTag(eAlti2_, -1);
    // The filter's FocusIn stops the step timer, so a refresh does not overwrite what the user is
    // typing.
    eAlti2_->installEventFilter(this);
    lUnit2_ = Text("meter", page, "lUnit2");
    unitLabels_ << lUnit2_;
    altitude->addWidget(eAlti2_);
    altitude->addWidget(lUnit2_);
    column->addLayout(altitude);
    auto* steps = new QGridLayout;
    const struct {
        const char* name;
        const char* caption;
        int tag;
    } stepButtons[] = {{"sbUp1000", "+1000", 1000}, {"sbUp100", "+100", 100}, {"sbDown100", "-100", -100}, {"sbDown1000", "-1000", -1000}};
    int i = 0;
    for (const auto& b : stepButtons) {
        QPushButton* button = Button(b.name, b.caption, page);
        SetTag(button, -1);
        connect(button, &QPushButton::clicked, this, [this, tag = b.tag] { AltitudeStep(tag); });
        steps->addWidget(button, i / 2, i % 2);
        ++i;
    }
    column->addLayout(steps);
    auto* form = new QFormLayout;
    const auto fields = SizeFields(form, page, '2');
    eMapWidth2_ = fields[0];
    eMapHeight2_ = fields[1];
    ePixelWidth2_ = fields[2];
    ePixelHeight2_ = fields[3];
    ePixelMap2_ = fields[4];
    column->addLayout(form);
    QPushButton* map = PageCommand(column, page, "bbSetMap", "Map");
    connect(close, &QPushButton::clicked, this, &TfVarnGE::BreakClick);
    connect(settings, &QPushButton::clicked, this, &TfVarnGE::SettingsClick);
    connect(map, &QPushButton::clicked, this, &TfVarnGE::MapClick);
    connect(eAlti2_, &QLineEdit::editingFinished, this, &TfVarnGE::AltitudeEntered);
    return page;
}

QWidget* TfVarnGE::BuildPlanPage()
{
    auto* page = new QWidget(this);
    QPushButton* close = Button("sbClose3", "_Break_", page);
    QPushButton* back = Button("sbBack3", "Back", page);
    QVBoxLayout* column = PageColumn(page, close, back);
    auto* form = new QFormLayout;
    eAlti3_ = Shown("eAlti3", page);
    QLabel* unit = Text("meter", page, "lUnit3");
    unitLabels_ << unit;
    form->addRow(Text("Eye_altitude", page), eAlti3_);
    form->addRow(unit);
    const auto fields = SizeFields(form, page, '3');
    eMapWidth3_ = fields[0];
    eMapHeight3_ = fields[1];
    ePixelWidth3_ = fields[2];
    ePixelHeight3_ = fields[3];
    ePixelMap3_ = fields[4];
    column->addLayout(form);
    cbSame_ = new QCheckBox(QStringLiteral("The_same number_of rows/cols"), page);
    cbSame_->setObjectName(QStringLiteral("cbSame"));
    cbSame_->setChecked(true);
    column->addWidget(cbSame_);
    auto* counts = new QFormLayout;
    seNumRows_ = new NumberField(1, kMaxPlanCount, 1, 3, page);
    seNumRows_->setObjectName(QStringLiteral("seNumRows"));
    seNumCols_ = new NumberField(1, kMaxPlanCount, 1, 3, page);
    seNumCols_->setObjectName(QStringLiteral("seNumCols"));
    counts->addRow(Text("Rows", page), seNumRows_);
    counts->addRow(Text("Cols", page), seNumCols_);
    eNumImages_ = Shown("eNumImages", page);
    eImageWidth_ = Shown("eImageWidth", page);
    eImageHeight_ = Shown("eImageHeight", page);
    counts->addRow(Text("Images", page), eNumImages_);
    counts->addRow(Text("Image_width", page), eImageWidth_);
    counts->addRow(Text("Image_height", page), eImageHeight_);
    QLabel* imageUnit = Text("meter", page);
    unitLabels_ << imageUnit;
    counts->addRow(imageUnit);
    column->addLayout(counts);
    QPushButton* images = PageCommand(column, page, "bbSetView", "Images");
    connect(close, &QPushButton::clicked, this, &TfVarnGE::BreakClick);
    connect(back, &QPushButton::clicked, this, &TfVarnGE::BackToFrameClick);
    connect(images, &QPushButton::clicked, this, &TfVarnGE::ImagesClick);
    connect(seNumRows_, &QSpinBox::valueChanged, this, &TfVarnGE::RowsChanged);
    connect(seNumCols_, &QSpinBox::valueChanged, this, &TfVarnGE::ColsChanged);
    return page;
}

QWidget* TfVarnGE::BuildScanPage()
{
    auto* page = new QWidget(this);
    QPushButton* close = Button("sbClose", "_Break_", page);
    QPushButton* back = Button("sbBack4", "Back", page);
    QVBoxLayout* column = PageColumn(page, close, back);
    column->addWidget(Text("Map_name", page));
    leMapName_ = Shown("leMapName", page);
    leMapName_->setAlignment(Qt::AlignLeft);
    column->addWidget(leMapName_);
    rgGraphicFormat_ = new RadioGroup(QStringLiteral("Save_format"), page);
    rgGraphicFormat_->setObjectName(QStringLiteral("rgGraphicFormat"));
    rgGraphicFormat_->SetItems({QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png")});
    // The format is only shown, taken from the settings in ImagesClick; it cannot be changed here.
    rgGraphicFormat_->setEnabled(false);
    column->addWidget(rgGraphicFormat_);
    rgPixelFormat_ = new RadioGroup(QStringLiteral("Pixel_format"), page);
    rgPixelFormat_->setObjectName(QStringLiteral("rgPixelFormat"));
    rgPixelFormat_->SetItems({QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("24")});
    column->addWidget(rgPixelFormat_);
    stPixelSize_ = Value("stPixelSize", page);
    column->addWidget(stPixelSize_);
    column->addWidget(Text("appr. file_size (bmp)", page));
    stFileSize_ = Value("stFileSize", page);
    column->addWidget(stFileSize_);
    lBePatient_ = Text("                                       Creating_bitmap ... Be_patient_please", page, "lBePatient");
    lBePatient_->hide();
    column->addWidget(lBePatient_);
    QPushButton* scan = PageCommand(column, page, "bbStartStitch", "Scan");
    connect(close, &QPushButton::clicked, this, &TfVarnGE::BreakClick);
    connect(back, &QPushButton::clicked, this, &TfVarnGE::BackToPlanClick);
    connect(scan, &QPushButton::clicked, this, &TfVarnGE::ScanClick);
    connect(rgPixelFormat_, &RadioGroup::ItemIndexChanged, this, [this] { ShowFileSize(); });
    return page;
}

QWidget* TfVarnGE::BuildProgressPage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    QPushButton* close = Button("sbClose5", "_Break_", page);
    column->addWidget(close);
    auto* grid = new QGridLayout;
    lNumRows_ = Value("lNumRows", page);
    pRow_ = Value("pRow", page);
    lNumCols_ = Value("lNumCols", page);
    pCol_ = Value("pCol", page);
    grid->addWidget(lNumRows_, 0, 0);
    grid->addWidget(pRow_, 0, 1);
    grid->addWidget(lNumCols_, 1, 0);
    grid->addWidget(pCol_, 1, 1);
    column->addLayout(grid);
    column->addStretch(1);
    iMatrix_ = Value("iMatrix", page);
    iMatrix_->setFixedHeight(130);
    column->addWidget(iMatrix_);
    lStreaming_ = Text("Streaming", page, "lStreaming");
    lProgress_ = Value("lProgress", page);
    sbProgress_ = Button("sbProgress", "Break streaming", page);
    for (QWidget* control : {static_cast<QWidget*>(lStreaming_), static_cast<QWidget*>(lProgress_), static_cast<QWidget*>(sbProgress_)}) {
        control->hide();
        column->addWidget(control);
    }
    connect(close, &QPushButton::clicked, this, &TfVarnGE::BreakClick);
    connect(sbProgress_, &QPushButton::clicked, this, &TfVarnGE::StreamingBreakClick);
    return page;
}

// --- waiting for the globe ----------------------------------------------------------------------

void TfVarnGE::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Activate runs once, on the first show. The zero-delay shot lets the dialog paint before
    // Activate's blocking wait loop starts.
    if (!activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, &TfVarnGE::Activate);
    }
}

void TfVarnGE::Activate()
{
    SetUnitLabels();
    TranslateWindow(this, Settings.application.language);
    step_ = 0;
    breakRequested_ = false;
    RefreshStep();
    ge_->StartLink();
    // The link advances only while events are processed, so the loop alternates processing events
    // and sleeping. A failed link, a break or a close returns and leaves step 0 in place. The
    // sleep is 1000 ms times the wait scale, with at least 10 ms: a scale of 0.5 gives 500 ms, and
    // 0 gives 10 ms.
    for (;;) {
        QApplication::processEvents();
        if (ge_->failed() || breakRequested_ || closed_)
            return; // stays at step 0 until the user closes the window
        if (ge_->ready())
            break;
        // The link's own timer drives it; it only runs while we process events.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(10, static_cast<int>(1000 * std::max(0.0, Settings.plus.waitScale)))));
    }
    step_ = 1;
    ShowPage(1);
    // Resets the frame state so the first refresh reads the altitude from the globe. Plan counts
    // of 0 force step 2 to plan on its first refresh.
    altitudeOwned_ = false;
    planRows_ = planCols_ = 0;
    tileWidthM_ = 0;
    RefreshStep();
    stepTimer_->start();
    Wait(2000);
    // Turns the terrain layer off once the view has had two scaled seconds to settle.
    SetTerrainLayer(false);
}

void TfVarnGE::Wait(int milliseconds) const
{
    // A negative scale counts as 0, and a scaled time under 1 ms does not sleep at all; 2000 ms at
    // scale 0.25 sleeps 500 ms. The thread blocks and no events are processed.
    const double scaled = milliseconds * std::max(0.0, Settings.plus.waitScale);
    if (scaled >= 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::lround(scaled)));
}

void TfVarnGE::ShowPage(int page)
{
    pages_->setCurrentIndex(page);
}

void TfVarnGE::SetUnitLabels()
{
    for (QLabel* label : unitLabels_)
        label->setText(Settings.gridpattern.IsMetric ? QStringLiteral("meter") : QStringLiteral("feed"));
}

int TfVarnGE::viewWidth() const { return ge_->width(); }
int TfVarnGE::viewHeight() const { return ge_->height(); }

tViewExtents TfVarnGE::Extents() const { return ge_->GetViewExtents(); }

QString TfVarnGE::Distance(double metres) const
{
    // The distance is truncated to whole metres before formatting.
    return QString::fromStdString(FormatDistance(static_cast<std::int32_t>(metres), Settings.gridpattern.IsMetric, false, false));
}

QString TfVarnGE::Pixels(std::uint64_t count) const
{
    // Language setting 1 groups digits with '.', any other setting with ','.
    return QString::fromStdString(GroupedNumber(count, Settings.application.language == 1 ? '.' : ','));
}

// --- the step refresh ---------------------------------------------------------------------------

void TfVarnGE::StepTick()
{
    // Once the user has moved the globe, the frame step follows the globe's range again instead of
    // the altitude set here.
    if (ge_->userActivated())
        altitudeOwned_ = false;
    try {
        RefreshStep();
    } catch (const std::exception& error) {
        // The timer stays stopped until the next command starts it.
        ReportError(error, this);
    }
}

void TfVarnGE::RefreshStep()
{
    setWindowTitle(Tr(kStepTitles[std::min(step_, 4)]));
    // The altitude keys in eventFilter act only while this is true, which is only at step 1.
    keysAtStepOne_ = step_ == 1;
    switch (step_) {
    case 1: RefreshFrameStep(); break;
    case 2: RefreshPlanStep(); break;
    case 3: RefreshScanStep(); break;
    case 4:
        // At step 4 the scan drives the display, so the timer stops and the progress page starts
        // at row 1, column 1 with the plan's counts.
        stepTimer_->stop();
        for (QWidget* control : {static_cast<QWidget*>(lStreaming_), static_cast<QWidget*>(lProgress_), static_cast<QWidget*>(sbProgress_)})
            control->hide();
        lNumRows_->setText(Tr("%d Rows", {std::to_string(plan_.rows)}));
        lNumCols_->setText(Tr("%d Cols", {std::to_string(plan_.cols)}));
        pRow_->setText(QStringLiteral("1"));
        pCol_->setText(QStringLiteral("1"));
        ShowPage(4);
        break;
    default: ShowPage(0); break;
    }
}

void TfVarnGE::RefreshFrameStep()
{
    ShowPage(1);
    stepTimer_->stop();
    // Unless an altitude was set here, the field follows the globe's current range.
    if (!altitudeOwned_)
        eyeAltitude_ = ge_->GetCamera().range;
    // A globe that cannot tell its range yet shows nothing until it can.
    if (eyeAltitude_ > 0) {
        if (!eAlti2_->hasFocus())
            eAlti2_->setText(QString::number(AltitudeInDisplayUnits(eyeAltitude_, Settings.gridpattern.IsMetric)));
        const tViewExtents e = Extents();
        // The width is measured along the north edge and the height along the west edge of the
        // visible extents.
        mapWidthM_ = DistanceMeters({e.north, e.west}, {e.north, e.east});
        mapHeightM_ = DistanceMeters({e.north, e.west}, {e.south, e.west});
        resultWidth_ = viewWidth();
        resultHeight_ = viewHeight();
        eMapWidth2_->setText(Distance(mapWidthM_));
        eMapHeight2_->setText(Distance(mapHeightM_));
        ePixelWidth2_->setText(QString::number(resultWidth_));
        ePixelHeight2_->setText(QString::number(resultHeight_));
        ePixelMap2_->setText(Pixels(static_cast<std::uint64_t>(resultWidth_ * resultHeight_)));
    }
    stepTimer_->start();
}

void TfVarnGE::RefreshPlanStep()
{
    ShowPage(2);
    stepTimer_->stop();
    // If the globe has drifted 0.5 m or more from the planned altitude, the camera is set back to
    // its whole-metre value. Setting -1 first makes SetEyeAltitude move even when the whole metres
    // are equal.
    if (std::fabs(ge_->GetCamera().range - eyeAltitude_) >= 0.5) {
        const double wanted = std::trunc(eyeAltitude_);
        eyeAltitude_ = -1; // forced, even when unchanged
        SetEyeAltitude(wanted);
    }
    eAlti3_->setText(QString::number(AltitudeInDisplayUnits(eyeAltitude_, Settings.gridpattern.IsMetric)));
    // Plans again only when the spin boxes differ from the accepted counts; counts of 0 force the
    // first plan.
    if (seNumRows_->value() != planRows_ || seNumCols_->value() != planCols_) {
        const int rows = seNumRows_->value(), cols = seNumCols_->value(), ov = Settings.plus.mapImagesOverlap;
        // Puts the spin boxes back to the last accepted counts, at least 1, with their signals
        // blocked so RowsChanged and ColsChanged stay silent. It restarts the timer, because the
        // early returns skip the one at the end.
        const auto restore = [&] {
            const QSignalBlocker blockRows(seNumRows_), blockCols(seNumCols_);
            seNumRows_->setValue(std::max(1, planRows_));
            seNumCols_->setValue(std::max(1, planCols_));
            stepTimer_->start();
        };
        tCapturePlan candidate;
        tCaptureLayout layout;
        tPlannedSize size;
        try {
            // Tiles are planned from the altitude at which Map was pressed, not from the current
            // one.
            candidate = PlanTiles(viewWidth(), viewHeight(), rows, cols, ov, mapAltitude_);
            layout = LayoutCapture(candidate, mapAltitude_);
            size = PlannedResultSize(viewWidth(), viewHeight(), rows, cols, ov);
            // Refused now, not after minutes of capturing.
            CheckCaptureSize(layout.resultWidth, layout.resultHeight, CapturePixelFormat(Settings.plus.pixelIx), AvailableMemoryBytes());
        } catch (const KorvathError& error) {
            Ui().ShowMessage(this, QString::fromStdString(TranslateMessage(error.what())));
            restore();
            return;
        }
        // Once the user confirms, criticalConfirmed_ is set and passed to every later check.
        if (NeedsCriticalConfirmation(size.pixels(), criticalLimit_, criticalConfirmed_)) {
            if (!Ui().Confirm(this, Tr("Critical number_of pixels exceeded!\r\nNevertheless_do_you_want_to_continue_with_this_number_of_lines_and_columns"))) {
                restore();
                return;
            }
            criticalConfirmed_ = true;
        }
        plan_ = std::move(candidate);
        layout_ = std::move(layout);
        planRows_ = rows;
        planCols_ = cols;
        resultWidth_ = size.width;
        resultHeight_ = size.height;
        if (overview_)
            overview_->SetGrid(viewWidth(), viewHeight(), cols, rows);
        // The camera is moved to the layout's tile altitude, and the tile extents are measured
        // there.
        SetEyeAltitude(layout_.eyeAltitude);
        eAlti3_->setText(QString::number(AltitudeInDisplayUnits(eyeAltitude_, Settings.gridpattern.IsMetric)));
        const tViewExtents e = Extents();
        tileWidthM_ = DistanceMeters({e.north, e.west}, {e.north, e.east});
        tileHeightM_ = DistanceMeters({e.north, e.west}, {e.south, e.west});
        // Tiles overlap by ov percent. With 3 columns, 1000 m tiles and ov 20: 2 * 1000 * 80 / 100
        // + 1000 = 2600 m.
        mapWidthM_ = (cols - 1) * tileWidthM_ * (100 - ov) / 100 + tileWidthM_;
        mapHeightM_ = (rows - 1) * tileHeightM_ * (100 - ov) / 100 + tileHeightM_;
        eMapWidth3_->setText(Distance(mapWidthM_));
        eMapHeight3_->setText(Distance(mapHeightM_));
        ePixelWidth3_->setText(QString::number(resultWidth_));
        ePixelHeight3_->setText(QString::number(resultHeight_));
        ePixelMap3_->setText(Pixels(static_cast<std::uint64_t>(size.pixels())));
        // Emphasised when three quarters of the pixel count exceed 100 million, that is above
        // about 133 million pixels.
        Emphasise(ePixelMap3_, 3 * size.pixels() / 4 > 100'000'000);
        eImageWidth_->setText(Distance(tileWidthM_));
        eImageHeight_->setText(Distance(tileHeightM_));
        eNumImages_->setText(QString::number(rows * cols));
        Emphasise(eNumImages_, rows * cols >= 100);
    }
    stepTimer_->start();
}

void TfVarnGE::RefreshScanStep()
{
    ShowPage(3);
    // At 100 million pixels or more the field turns bold red; otherwise it keeps the teal colour.
    const std::int64_t n = resultWidth_ * resultHeight_;
    Emphasise(stPixelSize_, n >= 100'000'000, QColor(0, 128, 128));
    rgPixelFormat_->SetItemIndex(std::min<int>(Settings.plus.pixelIx, 2));
    ShowFileSize();
}

void TfVarnGE::ShowFileSize()
{
    // Shows the byte count for the chosen pixel format: grouped in stPixelSize_ and as megabytes
    // in stFileSize_.
    const std::uint64_t bytes = CaptureByteCount(static_cast<std::uint64_t>(resultWidth_ * resultHeight_), rgPixelFormat_->ItemIndex());
    const char separator = Settings.application.language == 1 ? '.' : ',';
    stPixelSize_->setText(Pixels(bytes));
    stFileSize_->setText(QString::fromStdString(MegabytesText(bytes, separator)));
}

// --- the eye altitude ---------------------------------------------------------------------------

void TfVarnGE::SetEyeAltitude(double metres)
{
    // Compares whole metres, so 1234.2 and 1234.9 count as equal and nothing moves. Callers set
    // eyeAltitude_ to -1 to force a move.
    if (std::trunc(metres) == std::trunc(eyeAltitude_))
        return;
    // The timer is stopped during the move and restarted only if it was running before.
    const bool running = stepTimer_->isActive();
    stepTimer_->stop();
    tCameraInfo camera = ge_->GetCamera();
    camera.range = metres;
    camera.tilt = 0;
    camera.azimuth = 0;
    ge_->SetCamera(camera);
    Wait(1000);
    // However short the waits are set, the view is measured only where the camera came to rest.
    if (GlobeApplication* globe = ge_->ApplicationInterface()) {
        WindowHost host(*this);
        // Blocks until the camera has reached the requested view, with 5000 as the limit passed
        // in.
        WaitForCamera(*globe, host, camera, 5000);
    }
    eyeAltitude_ = metres;
    // Marks the altitude as set here and clears the globe's user flag, so this camera move is not
    // taken for one by the user.
    altitudeOwned_ = true;
    ge_->clearUserActivated();
    if (running)
        stepTimer_->start();
}

void TfVarnGE::AltitudeEntered()
{
    const bool metric = Settings.gridpattern.IsMetric;
    bool ok = false;
    // Text that is not a whole number, such as "abc", restores the shown altitude. A value of 0 or
    // below, such as "-5", also gets a message. Any other number is converted from display units
    // to metres.
    const long long typed = eAlti2_->text().trimmed().toLongLong(&ok);
    const QString shown = QString::number(AltitudeInDisplayUnits(eyeAltitude_, metric));
    if (ok && typed <= 0) {
        Ui().ShowMessage(this, Tr("The eye altitude must be greater than 0"));
        eAlti2_->setText(shown);
    } else if (!ok) {
        eAlti2_->setText(shown);
    } else {
        try {
            SetEyeAltitude(DisplayUnitsToMetres(static_cast<double>(typed), metric));
        } catch (const std::exception&) {
            eAlti2_->setText(shown);
        }
    }
    // Focus in the field stopped the timer, so step 1 restarts it here.
    if (step_ == 1)
        stepTimer_->start();
}

void TfVarnGE::AltitudeStep(int step)
{
    const bool metric = Settings.gridpattern.IsMetric;
    // Does nothing when SteppedAltitude gives no next value. Otherwise the refresh shows the new
    // view's sizes at once.
    if (const std::optional<int> next = SteppedAltitude(AltitudeInDisplayUnits(eyeAltitude_, metric), step)) {
        SetEyeAltitude(DisplayUnitsToMetres(*next, metric));
        RefreshStep();
    }
}

void TfVarnGE::AltitudeKey(int key)
{
    tAltitudeKey which = tAltitudeKey::PageUp;
    switch (key) {
    case Qt::Key_PageUp: which = tAltitudeKey::PageUp; break;
    case Qt::Key_PageDown: which = tAltitudeKey::PageDown; break;
    case Qt::Key_Up: which = tAltitudeKey::Up; break;
    case Qt::Key_Down: which = tAltitudeKey::Down; break;
    // Only the four altitude keys are handled; any other key returns without a change.
    default: return;
    }
    try {
        SetEyeAltitude(AltitudeAfterKey(eyeAltitude_, which));
    } catch (const std::exception& error) {
        ReportError(error, this);
    }
}

bool TfVarnGE::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == eAlti2_ && type == QEvent::FocusIn)
        stepTimer_->stop();
    // Press, repeat and release alike, as the keyboard reports them; the key then goes on as usual.
    // Only at the key's first receiver: a key a control leaves alone goes on to its parents.
    QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    // Keys act only at step 1, while this dialog is active and the key's receiver lies in this
    // dialog, not in the overview window.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && keysAtStepOne_ && isActiveWindow() && watched == receiver
        && receiver->window() == this) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down)
            AltitudeKey(key);
    }
    return QDialog::eventFilter(watched, event);
}

void TfVarnGE::RowsChanged(int value)
{
    // The focus check stops the two boxes from echoing each other: the copied value reaches a box
    // without focus, which then does nothing.
    if (cbSame_->isChecked() && seNumRows_->hasFocus())
        seNumCols_->setValue(value);
}

void TfVarnGE::ColsChanged(int value)
{
    if (cbSame_->isChecked() && seNumCols_->hasFocus())
        seNumRows_->setValue(value);
}

// --- the commands -------------------------------------------------------------------------------

void TfVarnGE::MapClick()
{
    if (step_ != 1)
        return;
    stepTimer_->stop();
    // Fixes the dialog's size, so the view's pixel size stays the one the plan is measured with.
    setFixedSize(size());
    const tViewExtents e = Extents();
    mapNorth_ = e.north;
    mapWest_ = e.west;
    step_ = 2;
    mapAltitude_ = eyeAltitude_;
    const tCameraInfo camera = ge_->GetCamera();
    mapCentreLat_ = camera.focusPointLatitude;
    mapCentreLon_ = camera.focusPointLongitude;
    {
        // Resets the counts to 1 x 1 without triggering the mirroring handlers.
        const QSignalBlocker blockRows(seNumRows_), blockCols(seNumCols_);
        seNumRows_->setValue(1);
        seNumCols_->setValue(1);
    }
    // A 1 x 1 plan fills plan_ until step 2 plans. Counts of 0 make the first RefreshPlanStep plan
    // from the spin boxes.
    plan_ = PlanTiles(viewWidth(), viewHeight(), 1, 1, Settings.plus.mapImagesOverlap, mapAltitude_);
    planRows_ = planCols_ = 0;
    // The overview picture is grabbed in 8-bit, with a scaled second's wait before and after the
    // grab.
    Bitmap picture(viewWidth(), viewHeight(), tPixelFormat::pf8bit);
    Wait(1000);
    ge_->GrabView(picture);
    Wait(1000);
    if (!overview_)
        overview_ = new TfVarnGEMap(this);
    overview_->show();
    overview_->SetPicture(picture);
    overview_->SetGrid(viewWidth(), viewHeight(), 1, 1);
    RefreshStep();
    stepTimer_->start();
}

void TfVarnGE::ImagesClick()
{
    if (step_ != 2)
        return;
    stepTimer_->stop();
    CloseOverview();
    const HourglassCursor hourglass;
    // The tile altitude is kept here, because measuring needs the map view and then it is put
    // back.
    const double tileAltitude = eyeAltitude_;
    // The map view as it was when Map was pressed: the tiles' centres are measured in it.
    tCameraInfo camera = ge_->GetCamera();
    camera.focusPointLatitude = mapCentreLat_;
    camera.focusPointLongitude = mapCentreLon_;
    ge_->SetCamera(camera);
    // Setting -1 forces SetEyeAltitude to move to the map altitude even when the whole metres are
    // equal.
    eyeAltitude_ = -1;
    SetEyeAltitude(mapAltitude_);
    Wait(2500);
    MeasureTileFocus(*ge_->ApplicationInterface(), plan_, layout_);
    // Restores the tile altitude without SetEyeAltitude; the camera is moved there directly below.
    eyeAltitude_ = tileAltitude;
    step_ = 3;
    const std::time_t now = std::time(nullptr);
    // The default map name is built from the current local time.
    leMapName_->setText(QString::fromStdString(CaptureMapName(*std::localtime(&now))));
    RefreshStep();
    rgPixelFormat_->SetItemIndex(std::min<int>(Settings.plus.pixelIx, 2));
    rgGraphicFormat_->SetItemIndex(std::min<int>(Settings.plus.graphicFormat, 2));
    // The globe shows the map's centre from the tile altitude; the step timer stays stopped.
    camera = ge_->GetCamera();
    camera.focusPointLatitude = mapCentreLat_;
    camera.focusPointLongitude = mapCentreLon_;
    camera.range = eyeAltitude_;
    camera.tilt = camera.azimuth = 0;
    Wait(1000);
    ge_->SetCamera(camera);
}

void TfVarnGE::MoveToMapCentre()
{
    tCameraInfo camera = ge_->GetCamera();
    camera.focusPointLatitude = mapCentreLat_;
    camera.focusPointLongitude = mapCentreLon_;
    // Levels the camera over the map's centre and keeps its current range.
    camera.tilt = camera.azimuth = 0;
    ge_->SetCamera(camera);
}

void TfVarnGE::BackToFrameClick()
{
    stepTimer_->stop();
    CloseOverview();
    MoveToMapCentre();
    // Returns to the altitude at which Map was pressed, in whole metres.
    SetEyeAltitude(std::trunc(mapAltitude_));
    planRows_ = planCols_ = 1;
    step_ = 1;
    setMinimumSize(kCaptureMinOuterWidth - 16, kCaptureMinOuterHeight - 36);
    // Undoes the fixed size set by MapClick, so the dialog can be resized again at step 1.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    RefreshStep();
}

void TfVarnGE::BackToPlanClick()
{
    MoveToMapCentre();
    const double tile = std::trunc(eyeAltitude_);
    // Setting -1 forces a move back to the tile altitude after re-centring.
    eyeAltitude_ = -1;
    SetEyeAltitude(tile);
    step_ = 2;
    if (overview_)
        overview_->show();
    RefreshStep();
}

void TfVarnGE::SettingsClick()
{
    const bool running = stepTimer_->isActive();
    stepTimer_->stop();
    ShowSettingsDialog(this, TfVarnSettings::pgPlus);
    // The settings may have switched between metric and imperial units, so the unit labels are set
    // again.
    SetUnitLabels();
    if (running)
        stepTimer_->start();
}

void TfVarnGE::SetTerrainLayer(bool visible)
{
    GlobeApplication* globe = ge_->ApplicationInterface();
    if (!globe)
        return;
    try {
        for (const char* name : kTerrainLayerNames)
            if (const std::shared_ptr<GlobeFeature> feature = globe->GetFeatureByName(name)) {
                // Changes the layer only when its visibility differs, and stops at the first name
                // found.
                if (feature->Visibility() != visible)
                    feature->SetVisibility(visible);
                return;
            }
    } catch (const std::exception&) {
        // A globe without the layer captures as it is.
    }
}

void TfVarnGE::ScanClick()
{
    GlobeApplication* globe = ge_->ApplicationInterface();
    // Scans only at step 3, with the globe ready and its interface present.
    if (step_ != 3 || !ge_->ready() || !globe)
        return;
    breakRequested_ = false;
    const tPixelFormat format = CapturePixelFormat(rgPixelFormat_->ItemIndex());
    try {
        // The size is checked against free memory before the result bitmap is allocated. The label
        // is shown and events are processed first, so it is visible during the allocation; the
        // hourglass lasts only to the end of the try block.
        CheckCaptureSize(layout_.resultWidth, layout_.resultHeight, format, AvailableMemoryBytes());
        lBePatient_->show();
        const HourglassCursor hourglass;
        QApplication::processEvents();
        captureResult_ = NewCaptureResult(layout_, format);
    } catch (const std::exception& error) {
        lBePatient_->hide();
        ReportError(error, this);
        return;
    }
    lBePatient_->hide();
    QApplication::processEvents();
    // Clears calibration from any earlier scan before ScanTiles fills it.
    calibration_ = {};
    step_ = 4;
    RefreshStep();

    tMoveOptions move;
    move.pauseAfterMove = Settings.plus.pauseAfterMove;
    WindowHost host(*this);
    // While this is set, closeEvent and BreakClick only set the break flag, and the scan stops at
    // its next check of it.
    scanning_ = true;
    tScanEnd end = tScanEnd::Broken;
    try {
        end = ScanTiles(*globe, host, plan_, layout_, move, captureResult_, calibration_);
    } catch (const std::exception& error) {
        // The scan ends here; the window stays, and "_Break_" hands over what was captured.
        scanning_ = false;
        ReportError(error, this);
        return;
    }
    scanning_ = false;
    // A complete scan makes closeEvent skip its confirmation and end the dialog as accepted.
    captureComplete_ = end == tScanEnd::Complete;
    close();
}

void TfVarnGE::DrawProgressMatrix(int row, int col)
{
    const int w = std::max(40, iMatrix_->width()), h = 130;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Button));
    QPainter painter(&image);
    painter.setPen(QColor(Qt::blue));
    painter.drawRect(0, 0, w - 1, h - 1);
    const int R = plan_.rows, C = plan_.cols;
    // Cells are laid out with 3 px gaps: a width of 200 with 4 columns gives (200 - 12) / 4 = 47
    // px cells. Tiles are counted row by row, so row 2, column 3 of 4 columns is index 6. Earlier
    // cells are blue, the current one red and later ones gray. Nothing is drawn when cells would
    // be 1 px or less.
    const int cellWidth = (w - 3 * C) / C, cellHeight = (h - 3 * R) / R;
    const int current = (row - 1) * C + (col - 1);
    if (cellWidth > 1 && cellHeight > 1)
        for (int r = 1; r <= R; ++r)
            for (int c = 1; c <= C; ++c) {
                const int index = (r - 1) * C + (c - 1);
                const QColor colour = index == current ? QColor(Qt::red) : index < current ? QColor(Qt::blue) : QColor(Qt::gray);
                painter.fillRect((c - 1) * (cellWidth + 3) + 1, (r - 1) * (cellHeight + 3) + 1, cellWidth - 1, cellHeight - 1, colour);
            }
    painter.end();
    iMatrix_->setPixmap(QPixmap::fromImage(image));
}

// --- breaks and closing ---------------------------------------------------------------------------

void TfVarnGE::CloseOverview()
{
    if (overview_)
        overview_->hide();
}

void TfVarnGE::BreakClick()
{
    CloseOverview();
    // A break during the scan keeps the partial result, which RunGlobeCapture then hands over.
    if (step_ == 4)
        keepPartial_ = true;
    breakRequested_ = true;
    // A running scan stops at its next look at the flag and closes the window then.
    if (!scanning_)
        close();
}

void TfVarnGE::StreamingBreakClick()
{
    streamingBreak_ = true;
}

void TfVarnGE::reject()
{
    // Routes Escape through closeEvent, so its confirmation and clean-up run instead of the dialog
    // simply ending.
    close();
}

void TfVarnGE::closeEvent(QCloseEvent* event)
{
    if (scanning_) {
        // Asked once the scan has stopped.
        if (step_ == 4)
            keepPartial_ = true;
        breakRequested_ = true;
        event->ignore();
        return;
    }
    // A close is confirmed unless the capture is complete or the globe link failed.
    if (!captureComplete_ && !ge_->failed() && !Ui().Confirm(this, Tr("Break"))) {
        event->ignore();
        return;
    }
    breakRequested_ = true;
    CloseOverview();
    stepTimer_->stop();
    // The render window is returned only over a link that did not fail.
    if (!ge_->failed())
        ge_->ReturnRenderWindow();
    qApp->removeEventFilter(this);
    closed_ = true;
    event->accept();
    // The dialog ends as accepted only after a complete scan.
    done(captureComplete_ ? QDialog::Accepted : QDialog::Rejected);
}

// --- the hand-over --------------------------------------------------------------------------------

void RunGlobeCapture(QWidget* mainWindow, std::shared_ptr<GlobeConnector> connector)
{
    TfVarnGE window(std::move(connector), mainWindow);
    // exec blocks until the dialog ends. Without a complete scan or a kept partial one, nothing is
    // handed over.
    window.exec();
    if (!window.captureComplete() && !window.keepPartial())
        return;
    Bitmap& result = window.captureResult();
    tCalibPointSet& calibration = window.calibration();
    // Pixels are made square only when the setting asks for it and the scan produced calibration.
    // A result that would grow past the limit stays as captured, and the user is told.
    if (Settings.plus.quadraticallyPixels && calibration.available) {
        if (SquarePixels(result, calibration) == tSquareOutcome::TooLarge)
            Ui().ShowMessage(mainWindow, Tr("The map stays as captured: made square its pixels would pass the map limit"));
    }
    ShowTimedMessage(Tr("Loading map"), 3000, 12, QColor(0, 128, 0), mainWindow);
    // The result bitmap is moved into the viewer along with its calibration.
    ShowMapViewer(mainWindow, std::move(result), calibration, {});
}
