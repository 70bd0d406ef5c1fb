/*
 * Builds the save dialog in four steps: create the widgets, load the starting choices from the
 * settings, list the calibration points and translate. Its handlers keep the extension label, the
 * compression box and the stored-bits note in step with the chosen file and pixel format.
 * sbSaveClick checks the name and folder, works out the calibration files and asks before
 * replacing any file. It then writes everything through SaveMapFiles under a progress window and
 * records the paths. Only after a write that succeeded does it store the folder and accept, and
 * ShowMapSaveDialog then lists the written files in a timed message.
 */
#include "viewer/forms/TfVarnSave.h"

#include "settings/forms/ApplicationSettings.h"
#include "settings/SettingsRules.h"
#include "app/forms/TfTimerMsg.h"
#include "i18n/forms/FormText.h"
#include "i18n/Translator.h"
#include "i18n/forms/WindowTranslator.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageFiles.h"
#include "imaging/TextRoutines.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/Cursors.h"
#include "platform/forms/ErrorReport.h"
#include "platform/KorvathError.h"
#include "platform/forms/LabeledEdit.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/BusyFlag.h"
#include "platform/forms/UiService.h"
#include "platform/forms/WorkProgress.h"
#include "platform/WorkCancelled.h"
#include "viewer/CalibrationFiles.h"
#include "viewer/CalibrationPoints.h"
#include "viewer/DegreesText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// Handed to SetWindowNumber as the first step of FormCreate.
constexpr int kWindowNumber = 16;

// The check boxes' captions, Tags 1..8 in the order of kCalibrationFormats. Product names and file
// extensions: they stay as they are in every language.
constexpr std::array<const char*, 8> kCalibrationCaptions = {
    "Ozi Explorer 2.2 (map)", "Touratech QV 4 (cal)", "GPS Tracker (geo)", "Global Mapper 1.0 (gmw)",
    "Fugawi (jpr)",           "World-file (jgw,bpw)", "Mapinfo (tab)",     "GPSdash2 (mcx)",
};

// Characters that a map name cannot hold: the folder separator, and what Windows and the FAT card
// of a GPS device refuse, since the files are meant for such programs and devices.
constexpr std::string_view kForbiddenInNames = "/\\:*?\"<>|";

// Removes the suffix only when it is one of the listed image extensions, compared without case, so
// "tour.JPG" becomes "tour" while "tour.v2" and a name with no dot come back unchanged; chop takes
// the suffix's length plus one, so the dot goes too.
QString WithoutImageExtension(QString name)
{
    static const QStringList imageExtensions = {"bmp", "jpg", "jpeg", "png", "tif", "tiff"};
    const QString suffix = QFileInfo(name).suffix();
    if (imageExtensions.contains(suffix, Qt::CaseInsensitive))
        name.chop(suffix.size() + 1);
    return name;
}

// The name the viewer gives, as a file name to offer: no folder, no image extension.
QString OfferedName(const std::string& mapName)
{
    // The folder is cut off first, then the extension, so "/maps/tour.png" is offered as "tour";
    // an empty or blank map name falls back to "map".
    const QString name = WithoutImageExtension(QFileInfo(QString::fromStdString(mapName)).fileName().trimmed());
    return name.isEmpty() ? QStringLiteral("map") : name;
}

// The name typed, trimmed and without an image extension typed with it ("tour.jpg" with png chosen
// must not become tour.jpg.png); empty when it cannot name a file.
std::string UsableName(const QString& typed)
{
    // The typed text is trimmed before the extension test, so " tour.png " yields "tour".
    const std::string name = WithoutImageExtension(typed.trimmed()).toStdString();
    // A trailing dot is dropped by Windows, so "tour." and "tour" would collide there.
    if (name.empty() || name.back() == '.' || name.find_first_of(kForbiddenInNames) != std::string::npos)
        return {};
    // Each byte is compared as unsigned, so the bytes of UTF-8 letters (128 and up) pass and only
    // control characters below 32 reject the name.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 32)
            return {};
    return name;
}

// The stitched maps' folder; else the map's own folder (the first single map's, for a stitch),
// where the map name carries one; else the single maps' folder; else home.
QString StartFolder(const std::string& mapName)
{
    // parent_path is empty when the map name has no folder; IsBlank then skips that candidate.
    const std::string mapFolder = std::filesystem::path(mapName).parent_path().string();
    // Candidates are tried in order, and the first one that is not blank and names an existing
    // folder wins.
    for (const std::string* candidate : std::initializer_list<const std::string*>{&Settings.files.stitchedMapsDirectory, &mapFolder, &Settings.files.singleMapsDirectory})
        if (!IsBlank(*candidate) && QFileInfo(QString::fromStdString(*candidate)).isDir())
            return QString::fromStdString(*candidate);
    return QDir::homePath();
}

// The label is named only when `name` is given; the anonymous ones are the slider's "0" and "100"
// ends and the dot before the extension.
QLabel* FixedText(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    SetTag(label, -1);
    return label;
}

} // namespace

// map_ is only a reference, so the dialog must not outlive the Bitmap, while the calibration is
// held as a copy. The order matters: LoadInitialChoices needs the widgets FormCreate makes, and
// Translate comes last so that it covers every text already set.
TfVarnSave::TfVarnSave(const Bitmap& map, const std::string& mapName, const tCalibPointSet& calibration, QWidget* parent)
    : QDialog(parent), map_(map), calibration_(calibration)
{
    FormCreate();
    LoadInitialChoices(mapName);
    FillCalibrationList();
    Translate();
}

// --- building ---------------------------------------------------------------------------------

void TfVarnSave::FormCreate()
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fVarnSave"));
    setWindowTitle(QStringLiteral("Save map"));

    rgFileFormat_ = new RadioGroup(QStringLiteral("File_format"), this);
    rgFileFormat_->setObjectName(QStringLiteral("rgFileFormat"));
    rgFileFormat_->SetItems({QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("tiff")});
    rgFileFormat_->SetColumns(4);
    connect(rgFileFormat_, &RadioGroup::ItemIndexChanged, this, &TfVarnSave::rgFileFormatClick);

    rgPixelFormat_ = new RadioGroup(QStringLiteral("Pixel_format"), this);
    rgPixelFormat_->setObjectName(QStringLiteral("rgPixelFormat"));
    rgPixelFormat_->SetItems({QStringLiteral(" 8 Bits"), QStringLiteral("16 Bits"), QStringLiteral(" 24 Bits  ")});
    rgPixelFormat_->SetColumns(3);
    connect(rgPixelFormat_, &RadioGroup::ItemIndexChanged, this, &TfVarnSave::ShowStoredPixelFormat);
    // Set when the file type cannot hold the chosen pixel format; translated when it is set.
    stStored_ = FixedText(QString(), "stStored", this);
    stStored_->setWordWrap(true);

    gbCompr_ = new QGroupBox(QStringLiteral("Compression"), this);
    gbCompr_->setObjectName(QStringLiteral("gbCompr"));
    tbCompression_ = new QSlider(Qt::Horizontal, gbCompr_);
    tbCompression_->setObjectName(QStringLiteral("tbCompression"));
    // Runs from 0 to 100 in steps of 10 and starts at 50, the value the "50" label below shows
    // until LoadInitialChoices sets the saved quality.
    tbCompression_->setRange(0, 100);
    tbCompression_->setSingleStep(10);
    tbCompression_->setPageStep(10);
    tbCompression_->setTickInterval(10);
    tbCompression_->setTickPosition(QSlider::TicksBelow);
    tbCompression_->setValue(50);
    SetTag(tbCompression_, -1);
    stCompression_ = FixedText(QStringLiteral("50"), "stCompression", gbCompr_);
    stCompression_->setAlignment(Qt::AlignCenter);
    connect(tbCompression_, &QSlider::valueChanged, this, &TfVarnSave::tbCompressionChange);
    auto* compression = new QGridLayout(gbCompr_);
    compression->addWidget(FixedText(QStringLiteral("0"), nullptr, gbCompr_), 0, 0);
    compression->addWidget(tbCompression_, 0, 1);
    compression->addWidget(FixedText(QStringLiteral("100"), nullptr, gbCompr_), 0, 2);
    compression->addWidget(stCompression_, 1, 1);
    compression->setColumnStretch(1, 1);

    leFile_ = new LabeledEdit(QStringLiteral("Map_name"), this);
    leFile_->setObjectName(QStringLiteral("leFile"));
    stExt_ = FixedText(QString(), "stExt", this);
    stExt_->setMinimumWidth(30);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(leFile_, 1);
    nameRow->addWidget(FixedText(QStringLiteral("."), nullptr, this), 0, Qt::AlignBottom);
    nameRow->addWidget(stExt_, 0, Qt::AlignBottom);

    leDir_ = new LabeledEdit(QStringLiteral("Map_directory"), this);
    leDir_->setObjectName(QStringLiteral("leDir"));
    leDir_->edit()->setReadOnly(true);
    sbDirectory_ = new QToolButton(this);
    sbDirectory_->setObjectName(QStringLiteral("sbDirectory"));
    sbDirectory_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    SetTag(sbDirectory_, -1);
    connect(sbDirectory_, &QToolButton::clicked, this, &TfVarnSave::sbDirectoryClick);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(leDir_, 1);
    folderRow->addWidget(sbDirectory_, 0, Qt::AlignBottom);

    gbCal_ = new QGroupBox(QStringLiteral("Calibration_format"), this);
    gbCal_->setObjectName(QStringLiteral("gbCal"));
    auto* boxes = new QGridLayout(gbCal_);
    // The boxes fill four rows per column (row k % 4, column k / 4), so Tags 1 to 4 form the first
    // column and 5 to 8 the second; the Tag k + 1 is the number TickedCalibrationFormats returns.
    for (int k = 0; k < 8; ++k) {
        cbCal_[static_cast<size_t>(k)] = new QCheckBox(QLatin1String(kCalibrationCaptions[static_cast<size_t>(k)]), gbCal_);
        cbCal_[static_cast<size_t>(k)]->setObjectName(QStringLiteral("cbCal%1").arg(k + 1));
        SetTag(cbCal_[static_cast<size_t>(k)], k + 1);
        boxes->addWidget(cbCal_[static_cast<size_t>(k)], k % 4, k / 4);
    }

    // Starts with no rows; FillCalibrationList adds one per set point, and the table is read-only
    // and takes no focus.
    lvCal_ = new QTableWidget(0, 4, this);
    lvCal_->setObjectName(QStringLiteral("lvCal"));
    lvCal_->setHorizontalHeaderLabels(
        {QStringLiteral("Pt."), QStringLiteral("Latitude"), QStringLiteral("Longitude"), QStringLiteral("Pixel")});
    lvCal_->verticalHeader()->hide();
    lvCal_->setShowGrid(true);
    lvCal_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvCal_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvCal_->setFocusPolicy(Qt::NoFocus);
    for (const auto& [column, width] : {std::pair{0, 34}, {1, 96}, {2, 96}, {3, 90}})
        lvCal_->setColumnWidth(column, width);
    lvCal_->horizontalHeader()->setStretchLastSection(true);
    stNotCalibrated_ = new QLabel(QStringLiteral("Map without calibration"), this);
    stNotCalibrated_->setObjectName(QStringLiteral("stNotCalibrated"));
    stNotCalibrated_->setEnabled(false);

    sbSave_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"), this);
    sbSave_->setObjectName(QStringLiteral("sbSave"));
    // Saving is chosen, never fallen into: Return, like Escape, aborts.
    sbSave_->setAutoDefault(false);
    connect(sbSave_, &QPushButton::clicked, this, &TfVarnSave::sbSaveClick);
    bbBreak_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abort"), this);
    bbBreak_->setObjectName(QStringLiteral("bbBreak"));
    bbBreak_->setDefault(true);
    connect(bbBreak_, &QPushButton::clicked, this, &TfVarnSave::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(rgFileFormat_);
    left->addWidget(rgPixelFormat_);
    left->addWidget(stStored_);
    left->addWidget(gbCompr_);
    left->addSpacing(6);
    left->addLayout(nameRow);
    left->addLayout(folderRow);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(gbCal_);
    right->addWidget(stNotCalibrated_);
    right->addWidget(lvCal_, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(8);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbSave_);
    buttons->addWidget(bbBreak_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    resize(700, 420);
}

void TfVarnSave::LoadInitialChoices(const std::string& mapName)
{
    // The active task alone decides which of the two preference sets the dialog starts from.
    const bool capture = activeTask == kTaskGoogleEarth;
    const int fileFormat = ShownFileFormatItem(capture ? Settings.plus.graphicFormat : Settings.stitch.graphicFormat);
    // A format with no radio item (ShownFileFormatItem below 0) starts on item 1, jpg.
    rgFileFormat_->SetItemIndex(fileFormat >= 0 ? fileFormat : 1);
    const int pixelIndex = capture ? Settings.plus.pixelIx : Settings.stitch.stitchedMapPixelIx;
    // Indices outside the three formats mean 8 bit, as everywhere else.
    rgPixelFormat_->SetItemIndex(pixelIndex >= 0 && pixelIndex <= 2 ? pixelIndex : 0);
    // Both handlers run directly because QSlider emits valueChanged only on a real change: with a
    // saved quality of 50 no signal would come. This also sets the extension label, the
    // compression box and the stored note for the loaded formats.
    tbCompression_->setValue(capture ? Settings.plus.compressionQuality : Settings.stitch.compressionQuality);
    tbCompressionChange();
    rgFileFormatClick();

    leFile_->setText(OfferedName(mapName));
    // Kept so that sbDirectoryClick can fall back to StartFolder when the folder field no longer
    // names a folder.
    mapName_ = mapName;
    leDir_->setText(StartFolder(mapName));

    gbCal_->setEnabled(calibration_.available);
    const int preferred = Settings.plus.calibFormat;
    // A preferred format N from 1 to 8 ticks cbCal_[N - 1], because each box's Tag is its index
    // plus one; other values tick nothing.
    if (calibration_.available && Settings.plus.saveCalibration && preferred >= 1 && preferred <= 8)
        cbCal_[static_cast<size_t>(preferred - 1)]->setChecked(true);
}

void TfVarnSave::FillCalibrationList()
{
    // Emptied first, so the table never holds rows from an earlier fill.
    lvCal_->setRowCount(0);
    stNotCalibrated_->setVisible(!calibration_.available);
    lvCal_->setEnabled(calibration_.available);
    if (!calibration_.available)
        return;
    // Points are read from index 1 to kCalibPointCount, and the first column shows that index, so
    // unset points leave gaps such as 1, 2, 4.
    for (int k = 1; k <= kCalibPointCount; ++k) {
        const tCalibPoint& p = calibration_.points[static_cast<size_t>(k)];
        if (p.status == kCalibNotSet)
            continue;
        const int row = lvCal_->rowCount();
        lvCal_->insertRow(row);
        // The pixel cell stays empty unless both coordinates are placed; a point placed at 120,45
        // shows "120/45".
        const bool placed = p.pixelX != kUnplacedPixel && p.pixelY != kUnplacedPixel;
        const QString cells[4] = {QString::number(k), QString::fromStdString(FormatDegrees(p.latitude, 5)),
                                  QString::fromStdString(FormatDegrees(p.longitude, 5)),
                                  placed ? QStringLiteral("%1/%2").arg(p.pixelX).arg(p.pixelY) : QString()};
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            lvCal_->setItem(row, column, item);
        }
    }
    lvCal_->resizeRowsToContents();
}

void TfVarnSave::Translate()
{
    TranslateWindow(this, Settings.application.language);
    // TranslateWindow goes over every control, so the fixed captions are set again after it.
    for (size_t k = 0; k < cbCal_.size(); ++k)
        cbCal_[k]->setText(QLatin1String(kCalibrationCaptions[k]));
    sbDirectory_->setToolTip(Tr("select folder"));
}

// --- handlers ---------------------------------------------------------------------------------

// The radio items are listed in the types' order.
tGraphicFormat TfVarnSave::FileFormat() const
{
    const int index = rgFileFormat_->ItemIndex();
    // An index outside 0..3, such as -1 with no item checked, counts as jpg.
    return index >= 0 && index <= 3 ? static_cast<tGraphicFormat>(index) : tGraphicFormat::Jpg;
}

void TfVarnSave::rgFileFormatClick()
{
    const tGraphicFormat format = FileFormat();
    // stExt_ sits after a separate "." label, so it shows the extension without a dot.
    stExt_->setText(QString::fromUtf8(GraphicFileExtension(format).data()));
    // Only JPEG and PNG use the value; BMP and TIFF are written the same whatever it says.
    gbCompr_->setEnabled(format == tGraphicFormat::Jpg || format == tGraphicFormat::Png);
    ShowStoredPixelFormat();
}

void TfVarnSave::ShowStoredPixelFormat()
{
    // A missing selection (-1) is read as item 0, 8 bits.
    const tPixelFormat pixels = PixelFormatOfIndex(std::max(rgPixelFormat_->ItemIndex(), 0));
    const int chosen = BitsPerPixel(pixels);
    const int stored = StoredBitsPerPixel(FileFormat(), pixels);
    // The note appears only when the file type stores other bits than chosen. If
    // StoredBitsPerPixel gives 24 for a chosen 8, it reads "written as 24 Bits with the colors of
    // 8 Bits"; otherwise it is cleared and hidden.
    stStored_->setText(stored == chosen ? QString()
                                        : Tr("written_as %d Bits with_the_colors_of %d Bits",
                                             {std::to_string(stored), std::to_string(chosen)}));
    stStored_->setVisible(stored != chosen);
}

void TfVarnSave::tbCompressionChange()
{
    stCompression_->setText(QString::number(tbCompression_->value()));
}

void TfVarnSave::sbDirectoryClick()
{
    const QString current = leDir_->text();
    // The picker opens at the current folder while it still exists, else at StartFolder;
    // cancelling the picker leaves the field unchanged.
    const QString start = QFileInfo(current).isDir() ? current : StartFolder(mapName_);
    if (const auto chosen = Ui().SelectFolder(this, Tr("select folder"), start))
        leDir_->setText(*chosen);
}

std::vector<int> TfVarnSave::TickedCalibrationFormats() const
{
    std::vector<int> formats;
    // An uncalibrated map yields no formats, even if boxes are ticked in the disabled group.
    if (!calibration_.available)
        return formats;
    for (const QCheckBox* box : cbCal_)
        if (box->isChecked())
            formats.push_back(Tag(box));
    return formats;
}

void TfVarnSave::sbSaveClick()
{
    // The progress window lets events through, so a second click during a write returns here.
    if (saving_)
        return;
    const std::string name = UsableName(leFile_->text());
    // An unusable name is reported as typed (trimmed), and focus goes back to the name field.
    if (name.empty()) {
        Ui().ShowMessage(this, Tr("Wrong Map_name: %s", {leFile_->text().trimmed().toStdString()}));
        leFile_->edit()->setFocus();
        return;
    }
    const QString folder = leDir_->text();
    if (!QFileInfo(folder).isDir()) {
        Ui().ShowMessage(this, Tr("Wrong Map_directory: %s", {folder.toStdString()}));
        return;
    }
    const tGraphicFormat format = FileFormat();
    // Name and extension make the image file's name, for example "tour" with png gives "tour.png".
    const std::string image = name + "." + std::string(GraphicFileExtension(format));
    const std::filesystem::path where(folder.toStdString());
    try {
        std::vector<tOutputFile> calibration;
        // The calibration files are worked out before the existence check, so their names are
        // checked too. They get the image's name and size.
        if (const std::vector<int> formats = TickedCalibrationFormats(); !formats.empty())
            calibration = CalibrationFileSet(formats, format, CalibrationOfMap(calibration_, image, map_.width(), map_.height()));

        std::vector<std::string> existing;
        // With an error code, exists reports a failure as false, so a path it cannot check counts
        // as free and nothing throws.
        std::error_code ignored;
        if (std::filesystem::exists(where / image, ignored))
            existing.push_back(image);
        for (const tOutputFile& file : calibration)
            if (std::filesystem::exists(where / file.fileName, ignored))
                existing.push_back(file.fileName);
        // All clashing names are joined with ", " into one question, singular or plural; declining
        // returns with the dialog still open.
        if (!existing.empty()) {
            std::string names;
            for (const std::string& existingName : existing)
                names += (names.empty() ? "" : ", ") + existingName;
            const char* question = existing.size() == 1 ? "File %s exists - save anyway" : "Files %s exist - save anyway";
            if (!Ui().Confirm(this, Tr(question, {names})))
                return;
        }

        // The hourglass and the busy state last to the end of the try block, so an error or cancel
        // also ends them.
        const HourglassCursor hourglass;
        const tPixelFormat pixels = PixelFormatOfIndex(std::max(rgPixelFormat_->ItemIndex(), 0));
        // Everything is written under staging names first, so Cancel leaves the folder as it was.
        const BusyFlag busy(saving_);
        // Progress counts map rows; the callback passes the rows done and returns Step's answer to
        // SaveMapFiles.
        WorkProgress progress(this, Tr("Saving_map"), map_.height());
        SaveMapFiles(where.string(), image, map_, format, pixels, tbCompression_->value(), calibration,
                     [&progress](int rowsDone, int) { return progress.Step(rowsDone); });
        // Filled only after SaveMapFiles returned, with the image first and then each calibration
        // file in the set's order.
        writtenFiles_ = {(where / image).string()};
        for (const tOutputFile& file : calibration)
            writtenFiles_.push_back((where / file.fileName).string());
    } catch (const tWorkCancelled&) {
        return; // the dialog stays open for another choice
    } catch (const std::exception& error) {
        ReportError(error, this);
        return;
    }
    // Written back only here, after the write succeeded.
    Settings.files.stitchedMapsDirectory = folder.toStdString();
    savedFile_ = (where / image).string();
    accept();
}

bool ShowMapSaveDialog(QWidget* parent, const Bitmap& map, const std::string& mapName, const tCalibPointSet& calibration)
{
    // The dialog lives on the stack and refers to the caller's map, which therefore must stay
    // alive until exec returns.
    TfVarnSave dialog(map, mapName, calibration, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Each written file gets its own line in the timed message.
    QStringList lines;
    for (const std::string& file : dialog.writtenFiles())
        lines.push_back(Tr("The file %s saved.", {file}));
    ShowTimedMessage(lines.join(QLatin1Char('\n')), 3000, 12, Qt::blue, parent);
    return true;
}
