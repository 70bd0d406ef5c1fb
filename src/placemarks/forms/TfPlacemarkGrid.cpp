/*
 * A dialog that builds a placemark grid in five steps. Loading reads a KML file whole, keeps its
 * text and byte layout, and derives the root image from the file's first two placemarks. loaded_
 * then decides whether steps 2 to 5 are shown. Each change of a row or column count calls
 * ShowGridValues, which recomputes the shown sizes and image count from root_ and the spin boxes.
 * Saving computes the grid geometry, writes the grid KML file from the kept text and layout,
 * updates the pattern file and closes the dialog with accept.
 */
#include "placemarks/forms/TfPlacemarkGrid.h"

#include "settings/forms/ApplicationSettings.h"
#include "app/forms/TfTimerMsg.h"
#include "i18n/forms/FormText.h"
#include "i18n/forms/WindowTranslator.h"
#include "imaging/NumberText.h"
#include "imaging/TextRoutines.h"
#include "platform/AtomicFile.h"
#include "platform/forms/ControlTags.h"
#include "platform/IniFile.h"
#include "platform/KorvathError.h"
#include "platform/forms/NumberField.h"
#include "platform/forms/UiService.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kWindowNumber = 12;
// More images than this turn the count red and show the warning. The spin boxes allow up to 21 by
// 21 = 441 images.
constexpr int kHugeGrid = 100;
constexpr int kClientWidth = 512, kClientHeight = 443;

QLabel* StepTitle(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QLatin1String(text), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    // The window has a fixed size: a title longer in another language takes a second line.
    label->setWordWrap(true);
    return label;
}

// Read-only fields for computed values: ShowGridValues fills them, and clears them all when
// nothing is loaded.
QLineEdit* Shown(const char* name, QWidget* parent, int width = 82)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setFixedWidth(width);
    edit->setAlignment(Qt::AlignRight);
    SetTag(edit, -1);
    return edit;
}

// A spin box for one grid value, limited to minimum..maximum and starting at value.
QSpinBox* Count(const char* name, int minimum, int maximum, int value, QWidget* parent)
{
    auto* field = new NumberField(minimum, maximum, 1, 2, parent);
    field->setObjectName(QLatin1String(name));
    field->setValue(value);
    field->setFixedWidth(56);
    return field;
}

QString Degrees(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", value);
    return QString::fromLatin1(text);
}

QString Distance(int32_t metres, bool largeUnit)
{
    return QString::fromStdString(FormatDistance(metres, Settings.gridpattern.IsMetric, largeUnit, true));
}

// A placemark file holds a few placemarks; anything far larger is no placemark file, and reading it
// whole would only cost memory.
constexpr std::uintmax_t kLargestPlacemarkFile = 64u << 20;

std::string ReadPlacemarkFile(const std::string& path)
{
    std::error_code error;
    // The error_code overload turns a missing file into the read error below rather than a library
    // exception.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throw KorvathError("File %s could_not be_read", {path});
    // 64 << 20 bytes is 64 MiB; a larger file is rejected before any memory is taken for it.
    if (size > kLargestPlacemarkFile)
        throw KorvathError("It_is_no valid placemark_file");
    // Binary mode keeps every byte, "\r\n" included. The layout's offsets index this exact text,
    // and GridKmlText picks its line ending from it.
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    // If fewer than size bytes can be read, for example because the file shrank, the read fails
    // and raises the same error.
    if (!in.read(text.data(), static_cast<std::streamsize>(size)))
        throw KorvathError("File %s could_not be_read", {path});
    return text;
}

tOpenFileRequest KmlRequest()
{
    // Shared by loading and saving, so both dialogs open in the placemarks folder and list only
    // KML files.
    tOpenFileRequest request;
    request.folder = QString::fromStdString(Settings.files.PlacemarksDirectory);
    request.filters = {{QStringLiteral("KML Files"), QStringLiteral("*.kml")}};
    return request;
}

} // namespace

TfPlacemarkGrid::TfPlacemarkGrid(QWidget* parent) : QDialog(parent)
{
    // BuildWindow must run before ShowGridValues, which reads the widgets it creates.
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fPlacemarkGrid"));
    setWindowTitle(QStringLiteral("Create Placemark_Grid_Pattern"));
    BuildWindow();
    ShowGridValues();
}

void TfPlacemarkGrid::BuildWindow()
{
    auto* step1 = new QFrame(this);
    step1->setObjectName(QStringLiteral("pStep1"));
    step1->setFrameShape(QFrame::StyledPanel);
    auto* load = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton), QString(), step1);
    load->setObjectName(QStringLiteral("sbLoad"));
    load->setToolTip(QStringLiteral("Load placemark_file"));
    auto* abort = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abort"), step1);
    abort->setObjectName(QStringLiteral("sbAbort"));
    connect(load, &QPushButton::clicked, this, &TfPlacemarkGrid::LoadClick);
    // Abort rejects the dialog without writing anything.
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
    auto* row1 = new QHBoxLayout(step1);
    row1->addWidget(StepTitle("   Step 1: Load placemark_file", step1), 1);
    row1->addWidget(load);
    row1->addWidget(abort);

    // lower_ must exist before BuildStep2 and BuildStep3, which parent their frames to it.
    // ShowGridValues hides or shows it as a whole.
    lower_ = new QWidget(this);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(BuildStep2());
    middle->addWidget(BuildStep3(), 1);

    auto* step4 = new QFrame(lower_);
    step4->setFrameShape(QFrame::StyledPanel);
    calibration_ = new QCheckBox(step4);
    calibration_->setObjectName(QStringLiteral("cbCalibrationPlacemarks"));
    calibration_->setChecked(true);
    auto* row4 = new QHBoxLayout(step4);
    row4->addWidget(StepTitle("   Step 4: Generate calibration_placemarks", step4), 1);
    row4->addWidget(calibration_);

    auto* step5 = new QFrame(lower_);
    step5->setFrameShape(QFrame::StyledPanel);
    auto* save = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), step5);
    save->setObjectName(QStringLiteral("sbSave"));
    save->setToolTip(QStringLiteral("Save placemark_grid_file"));
    connect(save, &QPushButton::clicked, this, &TfPlacemarkGrid::SaveClick);
    auto* row5 = new QHBoxLayout(step5);
    row5->addWidget(StepTitle("   Step 5: Save placemark_grid_file", step5), 1);
    row5->addWidget(save);

    auto* lowerLayout = new QVBoxLayout(lower_);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addLayout(middle);
    lowerLayout->addWidget(step4);
    lowerLayout->addWidget(step5);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(step1);
    layout->addWidget(lower_);
    layout->addStretch(1);
    // One size before and after a file is loaded, so the window does not jump when steps 2 to 5
    // appear below step 1.
    setFixedSize(kClientWidth, kClientHeight);
}

QWidget* TfPlacemarkGrid::BuildStep2()
{
    auto* step = new QFrame(lower_);
    step->setFrameShape(QFrame::StyledPanel);
    fileLabel_ = new QLabel(step);
    fileLabel_->setObjectName(QStringLiteral("lFileName"));
    SetTag(fileLabel_, -1);
    latTop_ = Shown("eLatTop", step);
    lonLeft_ = Shown("eLonLeft", step);
    lonRight_ = Shown("eLonRight", step);
    latBottom_ = Shown("eLatBottom", step);
    eyeAlt_ = Shown("eEyeAlt", step);
    imageWidth_ = Shown("eImageWidth", step);
    imageHeight_ = Shown("eImageHeight", step);
    // The root image's edges around it, as on a map.
    auto* edges = new QGridLayout;
    edges->addWidget(latTop_, 0, 0, 1, 2, Qt::AlignHCenter);
    edges->addWidget(lonLeft_, 1, 0);
    edges->addWidget(lonRight_, 1, 1);
    edges->addWidget(latBottom_, 2, 0, 1, 2, Qt::AlignHCenter);
    auto* sizes = new QGridLayout;
    sizes->addWidget(new QLabel(QStringLiteral("Eye_altitude:"), step), 0, 0);
    sizes->addWidget(eyeAlt_, 0, 1);
    sizes->addWidget(new QLabel(QStringLiteral("Size of_single_image:"), step), 1, 0, 1, 2);
    sizes->addWidget(new QLabel(QStringLiteral("Width:"), step), 2, 0);
    sizes->addWidget(imageWidth_, 2, 1);
    sizes->addWidget(new QLabel(QStringLiteral("Height:"), step), 3, 0);
    sizes->addWidget(imageHeight_, 3, 1);
    auto* column = new QVBoxLayout(step);
    column->addWidget(StepTitle("   Step 2: Verify placemark_file", step));
    column->addWidget(fileLabel_);
    column->addLayout(edges);
    column->addLayout(sizes);
    column->addStretch(1);
    return step;
}

QWidget* TfPlacemarkGrid::BuildStep3()
{
    auto* step = new QFrame(lower_);
    step->setFrameShape(QFrame::StyledPanel);
    // The ranges and starting values match tGridReach: 0..10 images each way and overlap 10..25
    // percent.
    topRows_ = Count("seTopRows", 0, 10, 1, step);
    leftCols_ = Count("seLeftCols", 0, 10, 1, step);
    rightCols_ = Count("seRightCols", 0, 10, 1, step);
    bottomRows_ = Count("seBottomRows", 0, 10, 1, step);
    overlap_ = Count("seOverlapping", 10, 25, 10, step);
    // Only the four counts refresh the shown grid; the overlap counts when the grid is saved.
    for (QSpinBox* count : {topRows_, leftCols_, rightCols_, bottomRows_})
        connect(count, &QSpinBox::valueChanged, this, &TfPlacemarkGrid::ShowGridValues);
    auto* root = new QLabel(QStringLiteral("root"), step);
    root->setAlignment(Qt::AlignCenter);
    // At least the size of an image's box, wider when its word is ("Ausgangsbild").
    root->setMinimumSize(56, 36);
    root->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    root->setStyleSheet(QStringLiteral("border: 2px solid red; color: red"));
    auto* cross = new QGridLayout;
    cross->addWidget(topRows_, 0, 1, Qt::AlignHCenter);
    cross->addWidget(leftCols_, 1, 0);
    cross->addWidget(root, 1, 1, Qt::AlignCenter);
    cross->addWidget(rightCols_, 1, 2);
    cross->addWidget(bottomRows_, 2, 1, Qt::AlignHCenter);

    numCols_ = Shown("eNumCols", step, 36);
    gridWidth_ = Shown("eGridWidth", step);
    numRows_ = Shown("eNumRows", step, 36);
    gridHeight_ = Shown("eGridHeight", step);
    numImages_ = Shown("eNumImages", step, 50);
    hugeNumber_ = new QLabel(QStringLiteral("Warning! Huge number_of images"), step);
    hugeNumber_->setObjectName(QStringLiteral("lHugeNumber"));
    hugeNumber_->setStyleSheet(QStringLiteral("color: red"));
    auto* values = new QGridLayout;
    // The caption on a line of its own: in German it is wider than the column beside the field.
    values->addWidget(new QLabel(QStringLiteral("Percentage of  image_overlapping:"), step), 0, 0, 1, 4);
    values->addWidget(overlap_, 1, 1, 1, 2);
    values->addWidget(new QLabel(QStringLiteral("(10 - 25%)"), step), 1, 3);
    values->addWidget(new QLabel(QStringLiteral("Size of_grid:"), step), 2, 0, 1, 4);
    values->addWidget(new QLabel(QStringLiteral("Columns:"), step), 3, 0);
    values->addWidget(numCols_, 3, 1);
    values->addWidget(gridWidth_, 3, 2, 1, 2);
    values->addWidget(new QLabel(QStringLiteral("Rows:"), step), 4, 0);
    values->addWidget(numRows_, 4, 1);
    values->addWidget(gridHeight_, 4, 2, 1, 2);
    values->addWidget(new QLabel(QStringLiteral("Num images:"), step), 5, 0);
    values->addWidget(numImages_, 5, 1, 1, 2);
    values->addWidget(hugeNumber_, 6, 0, 1, 4);

    auto* column = new QVBoxLayout(step);
    column->addWidget(StepTitle("   Step 3: Define placemark_grid", step));
    column->addLayout(cross);
    column->addLayout(values);
    column->addStretch(1);
    return step;
}

void TfPlacemarkGrid::showEvent(QShowEvent* event)
{
    // Translation runs once, at the first show, after all widgets exist; translated_ keeps later
    // shows from translating again.
    QDialog::showEvent(event);
    if (translated_)
        return;
    translated_ = true;
    TranslateWindow(this, Settings.application.language);
}

tGridReach TfPlacemarkGrid::reach() const
{
    tGridReach reach;
    // Reads the spin boxes as they stand. Callers take a fresh reach each time rather than keeping
    // one.
    reach.topRows = topRows_->value();
    reach.leftCols = leftCols_->value();
    reach.rightCols = rightCols_->value();
    reach.bottomRows = bottomRows_->value();
    reach.overlap = overlap_->value();
    return reach;
}

void TfPlacemarkGrid::LoadClick()
{
    tOpenFileRequest request = KmlRequest();
    request.title = Tr("Load placemark_file");
    if (const std::optional<tOpenFileAnswer> answer = Ui().OpenFile(this, request))
        LoadPlacemarks(answer->path);
}

void TfPlacemarkGrid::LoadPlacemarks(const QString& path)
{
    // State is cleared first, so a file rejected below leaves nothing loaded. If ReadPlacemarkFile
    // throws, the exception leaves this method before ShowGridValues runs.
    loaded_ = false;
    eyeRange_ = 0;
    root_ = {};
    fileName_ = QFileInfo(path).fileName().toStdString();
    // loadedText_ must stay exactly as read: layout_ holds byte offsets into it, and SaveGrid
    // copies it.
    loadedText_ = ReadPlacemarkFile(path.toStdString());
    const tKmlFile kml = ReadPlacemarkKml(loadedText_);
    layout_ = kml.layout;
    const tPlacemarkFile& file = kml.content;
    // eyeRange_ and layout_ are kept even for a rejected file; only loaded_ decides whether they
    // are used.
    eyeRange_ = file.eyeRange;
    // The checks run in order: XML error, then not KML, then fewer than two placemarks. Only a
    // file that passes all three becomes loaded.
    if (!kml.xmlError.empty()) {
        Ui().ShowMessage(this, Tr("It_is_no valid placemark_file") + QLatin1Char('\n')
                                   + Tr("%s, in_line %d: %s", {fileName_, std::to_string(kml.errorLine), kml.xmlError}));
    } else if (!file.isKml) {
        Ui().ShowMessage(this, Tr("It_is_no valid placemark_file"));
    } else if (file.placemarks.size() < 2) {
        Ui().ShowMessage(this, Tr("Not_any two placemarks were_found in the file"));
    } else {
        // Only the first two placemarks, in file order, define the root image; later ones are not
        // used here.
        root_ = RootImageOf(file.placemarks[0], file.placemarks[1]);
        loaded_ = true;
    }
    // Runs on every outcome that does not throw, to show or hide the lower steps and fill or clear
    // their fields.
    ShowGridValues();
}

void TfPlacemarkGrid::ShowGridValues()
{
    lower_->setVisible(loaded_);
    if (!loaded_) {
        // findChildren reaches every line edit under the dialog, including those inside lower_.
        for (QLineEdit* edit : findChildren<QLineEdit*>())
            edit->clear();
        fileLabel_->clear();
        return;
    }
    const tGridReach r = reach();
    fileLabel_->setText(QString::fromStdString(fileName_));
    latTop_->setText(Degrees(root_.latTop));
    lonLeft_->setText(Degrees(root_.lonLeft));
    lonRight_->setText(Degrees(root_.lonRight));
    latBottom_->setText(Degrees(root_.latBottom));
    eyeAlt_->setText(Distance(eyeRange_, false));
    imageWidth_->setText(Distance(root_.widthM, true));
    imageHeight_->setText(Distance(root_.heightM, true));
    numCols_->setText(QString::number(r.cols()));
    numRows_->setText(QString::number(r.rows()));
    // GridSpan uses the overlap as it stands. Example: a 1000 m image with 3 columns and overlap
    // 10 shows 2800 m.
    gridWidth_->setText(Distance(GridSpan(root_.widthM, r.cols(), r.overlap), true));
    gridHeight_->setText(Distance(GridSpan(root_.heightM, r.rows(), r.overlap), true));
    const int images = r.rows() * r.cols();
    numImages_->setText(QString::number(images));
    // Example: 11 rows by 11 columns give 121 images, which is over 100, so the count turns red
    // and the warning shows.
    numImages_->setStyleSheet(images > kHugeGrid ? QStringLiteral("color: red") : QString());
    hugeNumber_->setVisible(images > kHugeGrid);
    // Calibration corners need at least two rows and two columns, so a 1 by 1 grid disables the
    // box. SaveGrid checks isEnabled as well as isChecked.
    calibration_->setEnabled(r.cols() >= 2 && r.rows() >= 2);
}

void TfPlacemarkGrid::SaveClick()
{
    // Guards against a call while nothing is loaded, even though the save button sits inside
    // lower_.
    if (!loaded_)
        return;
    const std::string base = GridBaseName(fileName_);
    tOpenFileRequest request = KmlRequest();
    request.title = Tr("Save placemark_grid_file");
    request.forSaving = true;
    // Example: "alps.corners.kml" proposes "alps_grid.kml".
    request.proposedName = QString::fromStdString(base + "_grid.kml");
    if (const std::optional<tOpenFileAnswer> answer = Ui().OpenFile(this, request))
        SaveGrid(answer->path);
}

void TfPlacemarkGrid::SaveGrid(const QString& path)
{
    const tGridReach r = reach();
    // The geometry is recomputed from root_ and the current overlap at save time, so an overlap
    // change counts even when the shown sizes were not refreshed.
    const tGridGeometry grid = GridGeometryOf(root_, r.overlap);
    const std::vector<tGEPlacemark> calibration
        = calibration_->isEnabled() && calibration_->isChecked() ? CalibrationPlacemarks(grid, r) : std::vector<tGEPlacemark>{};
    const std::string kmlPath = path.toStdString();
    const std::string base = GridBaseName(fileName_);
    // The name written inside the file is base + "_grid.kml", whatever file name the user chose.
    // The KML file is written before the pattern file.
    WriteFileAtomically(kmlPath, GridKmlText(loadedText_, layout_, base + "_grid.kml", grid, r, eyeRange_, calibration));
    const std::string patternPath = GridPatternPath(Settings.files.PlacemarksDirectory, base, kmlPath);
    // IniFile opens the pattern file at that path, and only the keys WriteGridPattern sets are
    // changed before Save writes it out.
    IniFile pattern(patternPath);
    WriteGridPattern(pattern, grid, r, calibration);
    pattern.Save();
    // Both files, so the user knows where the pattern file for the later stitch went.
    ShowTimedMessage(Tr("The file %s saved.", {kmlPath}) + QLatin1Char('\n') + Tr("The file %s saved.", {patternPath}),
                     3000, 12, Qt::blue, this);
    // accept is reached only after both files were written; an exception from either write leaves
    // the dialog open.
    accept();
}
