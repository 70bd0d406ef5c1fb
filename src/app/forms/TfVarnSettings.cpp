/*
 * Builds the six-page settings dialog and moves values between the global Settings and its
 * controls. Each page builder creates controls and pushes a Binding per bound control: a load
 * lambda that shows the stored value and a store lambda that writes the control back. The
 * constructor runs every load once; accept runs every store and then derives the result pixel
 * format, while Abort runs none. The language radios and flags retranslate only the dialog; the
 * program language changes on accept.
 */
#include "app/forms/TfVarnSettings.h"

#include "app/forms/FlagPictures.h"
#include "settings/forms/ApplicationSettings.h"
#include "settings/SettingsRules.h"
#include "i18n/Translator.h"
#include "i18n/forms/WindowTranslator.h"
#include "platform/forms/ColorConversion.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/NumberField.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/UiService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kWindowNumber = 2;

// A flag picture that acts like its language button.
class FlagLabel : public QLabel {
public:
    // The flag shows a pointing-hand cursor and runs the given action on a left click.
    FlagLabel(const QPixmap& flag, std::function<void()> onClick, QWidget* parent)
        : QLabel(parent), onClick_(std::move(onClick))
    {
        setPixmap(flag);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Other buttons do nothing, and the event is not passed on to QLabel.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            onClick_();
    }

private:
    std::function<void()> onClick_;
};

QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // A wrapped caption is never given less height than its lines take (an umlaut's dots were cut
    // off when the page was short of room).
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

// Makes a named NumberField 90 pixels wide; the typing limit is raised to the digit count of
// maximum, so typed 2 with maximum 10000 becomes 5.
NumberField* Number(const char* name, int minimum, int maximum, int step, int typed, QWidget* parent)
{
    // A typing limit shorter than the largest value would make valid values untypeable.
    const int digits = static_cast<int>(QString::number(maximum).size());
    auto* field = new NumberField(minimum, maximum, step, std::max(typed, digits), parent);
    field->setObjectName(QLatin1String(name));
    field->setFixedWidth(90);
    return field;
}

// Turns a stored folder string into text for a line edit.
QString Folder(const std::string& setting)
{
    return QString::fromStdString(setting);
}

} // namespace

// All pages, and so all bindings, are built before any value is loaded.
TfVarnSettings::TfVarnSettings(QWidget* parent) : QDialog(parent), pages_(new QTabWidget(this))
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fVarnSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    pages_->setObjectName(QStringLiteral("pcPages"));
    pages_->addTab(BuildFilesPage(), QStringLiteral("Files"));
    pages_->addTab(BuildDefaultsPage(), QStringLiteral("Defaults"));
    pages_->addTab(BuildPreferencesPage(), QStringLiteral("Preferences"));
    pages_->addTab(BuildValuesPage(), QStringLiteral("Values"));
    pages_->addTab(BuildActionsPage(), QStringLiteral("Actions"));
    pages_->addTab(BuildPlusPage(), QStringLiteral("Plus"));

    auto* acceptButton = new QPushButton(QStringLiteral("Accept"), this);
    acceptButton->setObjectName(QStringLiteral("bAccept"));
    acceptButton->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    acceptButton->setDefault(true);
    auto* abortButton = new QPushButton(QStringLiteral("Abort"), this);
    abortButton->setObjectName(QStringLiteral("bAbort"));
    abortButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(acceptButton, &QPushButton::clicked, this, &TfVarnSettings::accept);
    // Abort calls reject, which runs no store, so values only changed in the controls are dropped.
    connect(abortButton, &QPushButton::clicked, this, &TfVarnSettings::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addSpacing(24);
    buttons->addWidget(acceptButton);
    buttons->addWidget(abortButton);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    resize(720, 500);

    // Creation: the "Files" page, the dialog's language, then the values.
    ShowPage(pgFiles);
    TranslateWindow(this, Settings.application.language);
    // The stored pixel index is normalised in Settings itself before the loads, so the pixel radio
    // group is given a usable value.
    Settings.stitch.stitchedMapPixelIx = UsableStitchedMapPixelIx(Settings.stitch.stitchedMapPixelIx);
    // Each load shows one stored value in its control.
    for (const Binding& binding : bindings_)
        binding.load();
    // The disaccord colour has no binding; it is painted separately after the loads.
    ShowDisaccordColor();
    // dialogLanguage_ starts as the program language and the matching radio is checked; the
    // language radios have no binding of their own.
    dialogLanguage_ = Settings.application.language;
    (dialogLanguage_ == kGerman ? german_ : english_)->setChecked(true);
}

void TfVarnSettings::ShowPage(tPage page)
{
    // The page value is used directly as the tab index, so tPage values have to match the order of
    // the addTab calls above.
    pages_->setCurrentIndex(page);
}

// --- building blocks --------------------------------------------------------------------------

QWidget* TfVarnSettings::FolderRow(const QString& caption, const char* name, std::string* setting)
{
    // A caption over a line edit and a folder button; the edit and the button take the given name
    // with the prefixes ed and sb.
    auto* box = new QWidget;
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Caption(caption, box), 0, 0, 1, 2);
    auto* field = new QLineEdit(box);
    field->setObjectName(QStringLiteral("ed%1").arg(QLatin1String(name)));
    auto* button = new QToolButton(box);
    button->setObjectName(QStringLiteral("sb%1").arg(QLatin1String(name)));
    button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setToolTip(QStringLiteral("select folder")); // an icon only: the hint says what it does
    layout->addWidget(field, 1, 0);
    layout->addWidget(button, 1, 1);
    // Without a setting the row gets no binding and its button no action; the Files page uses that
    // for the read-only stitched folder.
    if (setting) {
        // The lambdas capture the field and the setting pointer by value.
        bindings_.push_back({[=] { field->setText(Folder(*setting)); }, [=] { *setting = field->text().toStdString(); }});
        connect(button, &QToolButton::clicked, this, [this, field, setting] { ChooseFolder(field, setting); });
    }
    return box;
}

QCheckBox* TfVarnSettings::CheckBox(const QString& caption, const char* name, bool* setting, QVBoxLayout* into)
{
    // Created without a parent and reparented when added to into; a null setting leaves the box
    // unbound.
    auto* box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    if (setting)
        bindings_.push_back({[=] { box->setChecked(*setting); }, [=] { *setting = box->isChecked(); }});
    into->addWidget(box);
    return box;
}

RadioGroup* TfVarnSettings::Radios(const QString& caption, const char* name, const QStringList& items, int columns)
{
    // The group is named, filled and arranged in columns; binding it is left to the caller.
    auto* group = new RadioGroup(caption);
    group->setObjectName(QLatin1String(name));
    group->SetItems(items);
    group->SetColumns(columns);
    return group;
}

void TfVarnSettings::BindNumber(QWidget* field, int32_t* setting)
{
    // The field is cast without a check, so callers must pass a NumberField.
    auto* number = static_cast<NumberField*>(field);
    bindings_.push_back({[=] { number->SetPulledValue(*setting); }, [=] { *setting = number->value(); }});
}

void TfVarnSettings::BindNumber(QWidget* field, uint8_t* setting)
{
    auto* number = static_cast<NumberField*>(field);
    // The store narrows the field's value to 8 bits with a plain cast.
    bindings_.push_back({[=] { number->SetPulledValue(*setting); },
                         [=] { *setting = static_cast<uint8_t>(number->value()); }});
}

// A stored value outside the items shows no item, and "Accept" then keeps the stored value.
template <class T>
void TfVarnSettings::BindItems(RadioGroup* group, T* setting, int offset)
{
    // Example with offset 1: a stored 2 selects item 1, and choosing item 0 stores 1.
    bindings_.push_back({[=] { group->SetItemIndex(static_cast<int>(*setting) - offset); },
                         [=] {
                             if (group->ItemIndex() >= 0)
                                 *setting = static_cast<T>(group->ItemIndex() + offset);
                         }});
}

QGroupBox* TfVarnSettings::NumberPair(const QString& caption, const char* name, const NumberRow& first, const NumberRow& second)
{
    auto* box = new QGroupBox(caption);
    box->setObjectName(QLatin1String(name));
    auto* grid = new QGridLayout(box);
    int row = 0;
    // Both rows go into a two-column grid, caption left and field right, each field bound to its
    // own setting.
    for (const NumberRow& number : {first, second}) {
        grid->addWidget(Caption(number.caption, box), row, 0);
        grid->addWidget(number.field, row++, 1);
        BindNumber(number.field, number.setting);
    }
    return box;
}

QLayout* TfVarnSettings::QualityRows(QWidget* field, uint8_t* setting)
{
    auto* quality = new QGridLayout;
    // Captions made without a parent are reparented once the grid is installed under a widget.
    quality->addWidget(Caption(QStringLiteral("Jpeg/Png compression_quality "), nullptr), 0, 0);
    quality->addWidget(field, 0, 1);
    quality->addWidget(Caption(QStringLiteral("  1=poor picture_quality, low file_size "), nullptr), 1, 0, 1, 2);
    quality->addWidget(Caption(QStringLiteral("100=best picture_quality, high file_size"), nullptr), 2, 0, 1, 2);
    // Bound here, so a disabled quality field still loads and stores its value.
    BindNumber(field, setting);
    return quality;
}

// --- pages ------------------------------------------------------------------------------------

QWidget* TfVarnSettings::BuildFilesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(FolderRow(QStringLiteral("Single_maps_directory"), "SingleMapsDirectory", &Settings.files.singleMapsDirectory));
    // The stitched-maps folder is shown read-only with its button disabled; its binding only loads
    // and has an empty store, so the dialog never changes that setting.
    QWidget* stitched = FolderRow(QStringLiteral("Stitched_maps_directory"), "StitchedMapsDirectory", nullptr);
    // findChild finds the row's only line edit and tool button, which FolderRow just created.
    auto* stitchedField = stitched->findChild<QLineEdit*>();
    stitchedField->setReadOnly(true);
    stitched->findChild<QToolButton*>()->setEnabled(false);
    bindings_.push_back({[=] { stitchedField->setText(Folder(Settings.files.stitchedMapsDirectory)); }, [] {}});
    layout->addWidget(stitched);
    layout->addWidget(FolderRow(QStringLiteral("Placemarks_directory"), "PlacemarksDirectory", &Settings.files.PlacemarksDirectory));
    CheckBox(QStringLiteral("Show single_maps with 256 colors (8 bit)"), "cbSingleMaps8bit", &Settings.stitch.singleMaps8bit, layout);

    auto* row = new QHBoxLayout;
    RadioGroup* pixels = Radios(QStringLiteral("Pixel_format of_result_map"), "rgStitchedMapPixel",
                                {QStringLiteral(" 8 Bits"), QStringLiteral("16 Bits"), QStringLiteral(" 24 Bits  ")}, 1);
    // Offset 0: items 0, 1 and 2 are stored as 0, 1 and 2, the indices PixelFormatOfStitchIndex
    // turns into 8, 16 and 24 bit.
    BindItems(pixels, &Settings.stitch.stitchedMapPixelIx, 0);
    row->addWidget(pixels);

    auto* language = new QGroupBox(QStringLiteral("Language"));
    language->setObjectName(QStringLiteral("gbLanguage"));
    auto* languageLayout = new QGridLayout(language);
    english_ = new QRadioButton(QStringLiteral("english"), language);
    english_->setObjectName(QStringLiteral("rbEnglish"));
    german_ = new QRadioButton(QStringLiteral("german"), language);
    german_->setObjectName(QStringLiteral("rbGerman"));
    // Flag and radio button both call SetDialogLanguage, which checks the radio, so a flag click
    // keeps the two in step.
    auto* englishFlag = new FlagLabel(EnglishFlag(QSize(36, 22)), [this] { SetDialogLanguage(kEnglish); }, language);
    englishFlag->setObjectName(QStringLiteral("iEnglish"));
    auto* germanFlag = new FlagLabel(GermanFlag(QSize(36, 22)), [this] { SetDialogLanguage(kGerman); }, language);
    germanFlag->setObjectName(QStringLiteral("iGerman"));
    languageLayout->addWidget(englishFlag, 0, 0);
    languageLayout->addWidget(english_, 0, 1);
    languageLayout->addWidget(germanFlag, 1, 0);
    languageLayout->addWidget(german_, 1, 1);
    languageLayout->setColumnStretch(2, 1);
    connect(english_, &QRadioButton::clicked, this, [this] { SetDialogLanguage(kEnglish); });
    connect(german_, &QRadioButton::clicked, this, [this] { SetDialogLanguage(kGerman); });
    row->addWidget(language);
    layout->addLayout(row);

    RadioGroup* format = Radios(QStringLiteral("Single_maps_format"), "rgSingleMapsFormat",
                                {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("tiff")}, 4);
    // The shown item comes from ShownFileFormatItem while the store writes the raw item index; no
    // selection keeps the stored format.
    bindings_.push_back({[=] { format->SetItemIndex(ShownFileFormatItem(Settings.stitch.graphicFormat)); },
                         [=] {
                             if (format->ItemIndex() >= 0)
                                 Settings.stitch.graphicFormat = static_cast<uint8_t>(format->ItemIndex());
                         }});
    layout->addWidget(format);
    layout->addStretch();
    return page;
}

QWidget* TfVarnSettings::BuildDefaultsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* size = new QHBoxLayout;
    size->addWidget(Caption(QStringLiteral("Map_matrix_size:"), page));
    size->addWidget(Caption(QStringLiteral("rows"), page));
    // Rows and columns run from 1 to 99.
    NumberField* rows = Number("seDefaultRows", 1, 99, 1, 2, page);
    BindNumber(rows, &Settings.stitch.defaultRows);
    size->addWidget(rows);
    size->addWidget(Caption(QStringLiteral("columns"), page));
    NumberField* cols = Number("seDefaultCols", 1, 99, 1, 2, page);
    BindNumber(cols, &Settings.stitch.defaultCols);
    size->addWidget(cols);
    size->addStretch();
    layout->addLayout(size);

    auto* colour = new QHBoxLayout;
    colour->addWidget(Caption(QStringLiteral("Color for disaccord_pixels in preview"), page));
    // A read-only field whose background shows the disaccord colour; the button beside it opens
    // the colour picker.
    colorField_ = new QLineEdit(page);
    colorField_->setObjectName(QStringLiteral("edDisaccordColor"));
    colorField_->setReadOnly(true);
    colorField_->setFixedWidth(60);
    auto* colourButton = new QToolButton(page);
    colourButton->setObjectName(QStringLiteral("sbDisaccordColor"));
    colourButton->setText(QStringLiteral("..."));
    colourButton->setToolTip(QStringLiteral("select Color"));
    connect(colourButton, &QToolButton::clicked, this, &TfVarnSettings::ChooseColor);
    colour->addWidget(colorField_);
    colour->addWidget(colourButton);
    colour->addStretch();
    layout->addLayout(colour);

    showSingleMaps_ = CheckBox(QStringLiteral("View_single_maps_immediately"), "cbShowSingleMaps", &Settings.stitch.showSingleMaps, layout);

    auto* proximity = new QHBoxLayout;
    proximity->addWidget(Caption(QStringLiteral("Proximity_size for searching_of target_correlation"), page), 1);
    NumberField* proximityField = Number("seProximity", 0, 16, 1, 2, page);
    BindNumber(proximityField, &Settings.stitch.proximity);
    proximity->addWidget(proximityField);
    layout->addLayout(proximity);

    // Quality runs from 1 to 100 with a typing limit of four digits.
    layout->addLayout(QualityRows(Number("seCompressionQuality", 1, 100, 1, 4, page), &Settings.stitch.compressionQuality));

    RadioGroup* units = Radios(QStringLiteral("Distance_units"), "rgDistanceUnits", {QStringLiteral("Kilometers"), QStringLiteral("Miles")}, 2);
    // Item 0 is metric; the store treats every index but 1, including no selection, as metric.
    bindings_.push_back({[=] { units->SetItemIndex(Settings.gridpattern.IsMetric ? 0 : 1); },
                         [=] { Settings.gridpattern.IsMetric = units->ItemIndex() != 1; }});
    layout->addWidget(units);

    CheckBox(QStringLiteral("Maximize view of_result_map"), "cbMaximizeMapViewer", &Settings.stitch.MaximizeMapViewer, layout);
    // Kept as members so the click handler below can read the one and clear the other.
    loadNotUntil_ = CheckBox(QStringLiteral("Load single_maps not_until_stitch_performed"), "cbLoadNotUntil", &Settings.stitch.LoadNotUntil, layout);
    QCheckBox* immediately = CheckBox(QStringLiteral("Change map_matrix_size immediately"), "cbImmediatelyMatrixChange",
                                      &Settings.stitch.ImmediatelyMatrixChange, layout);
    // Loading the pixels late and showing them at once contradict each other.
    for (QCheckBox* box : {loadNotUntil_, immediately})
        connect(box, &QCheckBox::clicked, this, [this] {
            // Runs after a click on either box: a checked loadNotUntil_ unchecks showSingleMaps_,
            // and unchecking it later does not check that box again.
            if (loadNotUntil_->isChecked())
                showSingleMaps_->setChecked(false);
        });
    layout->addStretch();
    return page;
}

QWidget* TfVarnSettings::BuildPreferencesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    RadioGroup* sequence = Radios(QStringLiteral("Maps_sequence"), "rgMapsSequence", {QStringLiteral("Rows"), QStringLiteral("Columns")}, 2);
    // Offset 1: stored 1 is Rows and 2 Columns; the two groups below store item + 1 the same way.
    BindItems(sequence, &Settings.stitch.preferredMapfilesSequence, 1);
    layout->addWidget(sequence);
    RadioGroup* order = Radios(QStringLiteral("Order of map_files"), "rgOrderOfMapfiles",
                               {QStringLiteral("alphabetical order"), QStringLiteral("A1 pattern"), QStringLiteral("1A pattern"),
                                QStringLiteral("11 pattern"), QStringLiteral("AA pattern")}, 1);
    BindItems(order, &Settings.stitch.preferredOrderOfMapfiles, 1);
    layout->addWidget(order);
    RadioGroup* algorithm = Radios(QStringLiteral("Joining_algorithm"), "rgJoiningAlgorithm",
                                   {QStringLiteral("self-search"), QStringLiteral("define search_band "),
                                    QStringLiteral("join_points only on_first horiz./vertically_stitch"),
                                    QStringLiteral("set join_points ever"), QStringLiteral("manually_move_map")}, 1);
    BindItems(algorithm, &Settings.stitch.preferredAlgorithm, 1);
    layout->addWidget(algorithm);
    layout->addStretch();
    return page;
}

QWidget* TfVarnSettings::BuildValuesPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int row = 0;
    // Generic lambda: the type of the setting pointer picks the int32_t or uint8_t BindNumber
    // overload.
    const auto addNumber = [&](const QString& caption, NumberField* field, auto* setting) {
        grid->addWidget(Caption(caption, page), row, 0);
        grid->addWidget(field, row++, 1);
        BindNumber(field, setting);
    };
    addNumber(QStringLiteral("Minimum correlation for self-search (in %)"), Number("seMinimumCorrelation", 20, 100, 1, 3, page),
              &Settings.stitch.minimumCorrelation);
    addNumber(QStringLiteral("Spreading_tolerance for pixel_comparison (0=exact value / 255=any value)"),
              Number("seSpreadingTolerance", 0, 32, 1, 2, page), &Settings.stitch.spreadingTolerance);

    // Both search-band values run from 10 to 250 in steps of 5.
    grid->addWidget(NumberPair(QStringLiteral("Search_band_dimension"), "gbSearchBand",
                               {QStringLiteral("Across_the stitching_direction"), Number("seSearchBandAcross", 10, 250, 5, 4, page),
                                &Settings.stitch.SearchBandAcross},
                               {QStringLiteral("Along_the stitching_direction"), Number("seSearchBandAlong", 10, 250, 5, 4, page),
                                &Settings.stitch.SearchBandAlong}),
                    row++, 0, 1, 2);

    auto* ratio = new QHBoxLayout;
    auto* overlap = new QComboBox(page);
    overlap->setObjectName(QStringLiteral("cbOverlap"));
    overlap->addItems({QStringLiteral("0,5"), QStringLiteral("1"), QStringLiteral("1,5"), QStringLiteral("2"), QStringLiteral("2,5"),
                       QStringLiteral("3"), QStringLiteral("3,5"), QStringLiteral("4"), QStringLiteral("4,5"), QStringLiteral("5")});
    // A stored overlap n shows item n - 1, and the items go in halves, so a stored 3 shows 1,5. A
    // stored 0 or any value above 10 shows no item, and the store then keeps the stored value.
    bindings_.push_back({[=] {
                             const int index = Settings.stitch.overlap - 1;
                             overlap->setCurrentIndex(index < overlap->count() ? index : -1);
                         },
                         [=] {
                             if (overlap->currentIndex() >= 0)
                                 Settings.stitch.overlap = static_cast<uint8_t>(overlap->currentIndex() + 1);
                         }});
    ratio->addWidget(overlap);
    ratio->addWidget(Caption(QStringLiteral(":1"), page));
    ratio->addStretch();
    // The combo box is captioned as the target-area size in ratio to the search band, shown as
    // n:1.
    grid->addWidget(Caption(QStringLiteral("Size of target_area in_ratio_of search_band"), page), row, 0);
    grid->addLayout(ratio, row++, 1);

    grid->addWidget(NumberPair(QStringLiteral("Approximate overlap_size of single_maps (pixel)"), "gbOverlapSize",
                               {QStringLiteral("Horizontally"), Number("seHorizontalOverlap", 10, 10000, 1, 5, page),
                                &Settings.stitch.horizontalOverlap},
                               {QStringLiteral("Vertically"), Number("seVerticalOverlap", 10, 10000, 1, 5, page),
                                &Settings.stitch.verticalOverlap}),
                    row++, 0, 1, 2);

    addNumber(QStringLiteral("Grid_pattern_images overlapping:  (10 - 25%)"), Number("seGridOverlap", 10, 25, 1, 2, page),
              &Settings.gridpattern.Overlap);
    // The row after the last control takes the spare height, keeping the controls at the top;
    // column 0 takes the spare width.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(0, 1);
    return page;
}

QWidget* TfVarnSettings::BuildActionsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    RadioGroup* reached = Radios(QStringLiteral("Minimum correlation has_been reached"), "rgContinueSearch",
                                 {QStringLiteral("Continue_self-search"), QStringLiteral("Decide whether continue_self-search"),
                                  QStringLiteral("Immediately stitch_maps")}, 1);
    BindItems(reached, &Settings.stitch.continueSearch, 0);
    layout->addWidget(reached);
    // s is a reference into the global Settings, so the checkbox bindings point at the live
    // fields.
    tStitchSettings& s = Settings.stitch;
    CheckBox(QStringLiteral("Pause after every stitch"), "cbPauseAfter", &s.pauseAfter, layout);
    CheckBox(QStringLiteral("Confirm before_stitch"), "cbConfirmStitch", &s.confirmStitch, layout);
    CheckBox(QStringLiteral("During_pause, show_preview at_least 80% correlation has_been_reached"), "cbPreviewFirst", &s.previewFirst, layout);
    CheckBox(QStringLiteral("If preview selected, compute_and_show correlation"), "cbComputeTotal", &s.computeTotal, layout);
    CheckBox(QStringLiteral("Immediate start of_self-search"), "cbImmediateStart", &s.immediateStart, layout);
    CheckBox(QStringLiteral("After_setting_the join_points, immediately_start_stitch"), "cbStitchAfterJoin", &s.stitchAfterJoin, layout);
    CheckBox(QStringLiteral("Pause_at_ambiguous_joins"), "cbCheckAmbiguity", &s.checkAmbiguity, layout);
    CheckBox(QStringLiteral("Move_search_band_onto_map_detail"), "cbBandOnDetail", &s.bandOnDetail, layout);
    CheckBox(QStringLiteral("Pixel_comparison_tolerant_of_JPEG_noise"), "cbNoiseTolerant", &s.noiseTolerant, layout);
    CheckBox(QStringLiteral("Find_the_overlap_from_the_maps"), "cbFindOverlap", &s.findOverlap, layout);
    layout->addStretch();
    return page;
}

QWidget* TfVarnSettings::BuildPlusPage()
{
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    tPlusSettings& p = Settings.plus;

    left->addWidget(FolderRow(QStringLiteral("Map_image_directory"), "MapImagesDirectory", &p.mapImagesDirectory));

    auto* critical = new QHBoxLayout;
    critical->addWidget(Caption(QStringLiteral("Critical number_of map_image_pixels"), page), 1);
    NumberField* criticalField = Number("seCriticalNumOfPixels", 1, 999, 1, 2, page);
    BindNumber(criticalField, &p.criticalNumOfPixels);
    critical->addWidget(criticalField);
    critical->addWidget(Caption(QStringLiteral("millions"), page));
    left->addLayout(critical);

    // Kept as a member so ApplyPixelFormatRule can read and change it when it or the save format
    // is clicked.
    capturePixels_ = Radios(QStringLiteral("Pixel_format (bit)"), "rgPixelIx", {QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("24")}, 3);
    BindItems(capturePixels_, &p.pixelIx, 0);
    connect(capturePixels_, &RadioGroup::ItemClicked, this, &TfVarnSettings::ApplyPixelFormatRule);
    left->addWidget(capturePixels_);

    auto* overlap = new QHBoxLayout;
    overlap->addWidget(Caption(QStringLiteral("Map_images_overlapping:  (0 - 50%)"), page), 1);
    // Overlap runs from 0 to 50 percent in steps of 5.
    NumberField* overlapField = Number("seMapImagesOverlap", 0, 50, 5, 2, page);
    BindNumber(overlapField, &p.mapImagesOverlap);
    overlap->addWidget(overlapField);
    left->addLayout(overlap);

    RadioGroup* calibration = Radios(QStringLiteral("Calibration_format"), "rgCalibrationFormat",
                                     {QStringLiteral("Ozi Explorer 2.2"), QStringLiteral("Touratech QV 4"), QStringLiteral("GPS Tracker (Atlas)"),
                                      QStringLiteral("Global Mapper 1.0"), QStringLiteral("Fugawi"), QStringLiteral("World-file"),
                                      QStringLiteral("Mapinfo"), QStringLiteral("GPSdash2")}, 2);
    // The calibration format is fixed at its first item and disabled; it has no binding, and
    // neither has the calibration checkbox below.
    calibration->SetItemIndex(0);
    calibration->setEnabled(false);
    left->addWidget(calibration);
    QCheckBox* saveCalibration = CheckBox(QStringLiteral("Automatically_save calibration "), "cbSaveCalibration", nullptr, left);
    saveCalibration->setEnabled(false);
    // Disabled but bound: the stored value is shown and written back unchanged on accept.
    CheckBox(QStringLiteral("Automatically_save map_image "), "cbSaveMapImage", &p.saveMapImage, left)->setEnabled(false);
    left->addStretch();

    // The field is disabled before QualityRows binds it, so its value passes through untouched.
    NumberField* qualityField = Number("sePlusCompressionQuality", 1, 100, 1, 4, page);
    qualityField->setEnabled(false);
    right->addLayout(QualityRows(qualityField, &p.compressionQuality));

    auto* pause = new QGridLayout;
    pause->addWidget(Caption(QStringLiteral("Pause after image_approached"), page), 0, 0);
    // Pause runs from 500 to 10000 ms in steps of 500; Number widens the two-digit limit to five.
    NumberField* pauseField = Number("sePauseAfterMove", 500, 10000, 500, 2, page);
    BindNumber(pauseField, &p.pauseAfterMove);
    pause->addWidget(pauseField, 0, 1);
    pause->addWidget(Caption(QStringLiteral("msec"), page), 0, 2);
    QLabel* note = Caption(QStringLiteral("Increase this_value, if_teeny_offset  between_images exists That gains more time for GE to_position the_image"), page);
    pause->addWidget(note, 1, 0, 1, 3);
    right->addLayout(pause);

    RadioGroup* viewArea = Radios(QStringLiteral("View_area"), "rgViewArea",
                                  {QStringLiteral("Small (256x256)"), QStringLiteral("Medium (512x512)"), QStringLiteral("Large(1024x1024)")}, 1);
    BindItems(viewArea, &p.viewArea, 0);
    right->addWidget(viewArea);

    captureFormat_ = Radios(QStringLiteral("Save_format"), "rgSaveFormat",
                            {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("tiff")}, 4);
    // Bound like the Files page format, but through the member, so ApplyPixelFormatRule can read
    // its item.
    bindings_.push_back({[this] { captureFormat_->SetItemIndex(ShownFileFormatItem(Settings.plus.graphicFormat)); },
                         [this] {
                             if (captureFormat_->ItemIndex() >= 0)
                                 Settings.plus.graphicFormat = static_cast<uint8_t>(captureFormat_->ItemIndex());
                         }});
    captureFormat_->setEnabled(false);
    connect(captureFormat_, &RadioGroup::ItemClicked, this, &TfVarnSettings::ApplyPixelFormatRule);
    right->addWidget(captureFormat_);
    CheckBox(QStringLiteral("During_the_capture, automatically_save single_images "), "cbSaveSingleImages", &p.saveSingleImages, right)
        ->setEnabled(false);
    // This box stays enabled, unlike its neighbours above.
    CheckBox(QStringLiteral("Quadratically pixels of_result_map"), "cbQuadraticallyPixels", &p.quadraticallyPixels, right);
    right->addWidget(Caption(QStringLiteral("(each pixel has_the_same width and height in meters)"), page));
    right->addStretch();
    return page;
}

// --- actions ----------------------------------------------------------------------------------

void TfVarnSettings::ChooseFolder(QLineEdit* field, std::string* setting)
{
    const QString stored = Folder(*setting);
    // The picker starts at the stored folder when it names an existing directory, otherwise at the
    // current directory; its title uses the dialog language.
    const bool usable = !stored.trimmed().isEmpty() && QFileInfo(stored).isDir();
    const QString start = usable ? stored : QDir::currentPath();
    const auto chosen = Ui().SelectFolder(this, QString::fromStdString(TranslateText("select folder", dialogLanguage_)), start);
    // A cancelled picker or a choice equal to the stored path, ignoring case, changes nothing;
    // otherwise the setting and the field both take the new path.
    if (!chosen || chosen->compare(stored, Qt::CaseInsensitive) == 0)
        return;
    *setting = chosen->toStdString();
    field->setText(*chosen);
}

void TfVarnSettings::ChooseColor()
{
    // The setting keeps the colour in BGR order, converted both ways; an unchanged choice returns
    // early, a new one is written straight into Settings and repainted.
    const auto chosen = Ui().SelectColor(this, ColorFromBgr(Settings.stitch.disaccordColor));
    if (!chosen || BgrFromColor(*chosen) == Settings.stitch.disaccordColor)
        return;
    Settings.stitch.disaccordColor = BgrFromColor(*chosen);
    ShowDisaccordColor();
}

void TfVarnSettings::ShowDisaccordColor()
{
    // The Base role colours the read-only field's background.
    QPalette palette = colorField_->palette();
    palette.setColor(QPalette::Base, ColorFromBgr(Settings.stitch.disaccordColor));
    colorField_->setPalette(palette);
}

// The radio is checked even when the language is unchanged, so a flag click always selects its
// radio; retranslation runs only on a real change, and Settings keeps the old language until
// accept.
void TfVarnSettings::SetDialogLanguage(int language)
{
    (language == kGerman ? german_ : english_)->setChecked(true);
    if (language == dialogLanguage_)
        return;
    dialogLanguage_ = language;
    TranslateWindow(this, dialogLanguage_);
}

void TfVarnSettings::ApplyPixelFormatRule()
{
    // CapturePixelItemForSaveFormat gives the pixel item the save format allows; the group is set
    // only when that item differs from the current one.
    const int item = CapturePixelItemForSaveFormat(captureFormat_->ItemIndex(), capturePixels_->ItemIndex());
    if (item != capturePixels_->ItemIndex())
        capturePixels_->SetItemIndex(item);
}

void TfVarnSettings::accept()
{
    // The language comes from the radios, not a binding, and is set before the stores run.
    Settings.application.language = german_->isChecked() ? kGerman : kEnglish;
    for (const Binding& binding : bindings_)
        binding.store();
    // Derived after the stores, so it reads the stitched pixel index just accepted.
    DeriveResultPixelFormat();
    // QDialog::accept ends exec with Accepted.
    QDialog::accept();
}

bool ShowSettingsDialog(QWidget* parent, TfVarnSettings::tPage page)
{
    TfVarnSettings dialog(parent);
    // The requested page replaces the Files page that the constructor showed.
    dialog.ShowPage(page);
    // True only when the user accepted.
    return dialog.exec() == QDialog::Accepted;
}
