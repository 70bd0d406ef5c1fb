/*
 * Tests the options dialog TfVarnSettings. Construction copies the global Settings into the
 * controls, pulling some out-of-range values into range. Accept writes the controls back. The
 * folder and colour buttons and the stitched pixel index change Settings at once, so Abort keeps
 * those changes. ControlRow tables pair each control's object name with a settings field, and
 * ShownValue and Choose read and set any of four control kinds by name, so one loop covers every
 * row. The fixture's ScriptedUiService supplies pushed answers for the dialogs that the buttons
 * open.
 */
#include "settings/forms/ApplicationSettings.h"
#include "settings/SettingsFile.h"
#include "app/forms/TfVarnSettings.h"
#include "app/forms/TfVarnNavigation.h"
#include "i18n/Translator.h"
#include "platform/IniFile.h"
#include "platform/forms/NumberField.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/ScriptedUiService.h"

#include "FormTest.h"
#include "ModalDriver.h"
#include "TempFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class SettingsDialogTest : public FormTest {
protected:

    // Looks up a control by object name and records a failure that names it when absent, so the
    // test goes on and shows which name is wrong.
    template <class T>
    static T* Control(const TfVarnSettings& dialog, const char* name)
    {
        T* control = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    ScriptedUiService ui;
    ScopedUiService scope{ui};
};

// One row per control: how the control shows a value and how the record holds it.
struct ControlRow {
    const char* name;
    int shownBefore;  // what the control shows for the record below
    int chosen;       // what the test sets in the control
    int storedAfter;  // what "Accept" must store
    // setSetting ignores its argument and writes the row's stored-before value into the field.
    // getSetting reads the field back as an int.
    std::function<void(int)> setSetting;
    std::function<int()> getSetting;
};

// The lambdas hold a reference to the live field in the global Settings and convert to and from
// its own type T. The before value lives only inside setSetting, because the struct keeps the
// shown value in its place.
template <class T>
ControlRow Row(const char* name, T& field, int before, int shown, int chosen, int stored)
{
    return {name, shown, chosen, stored, [&field, before](int) { field = static_cast<T>(before); },
            [&field] { return static_cast<int>(field); }};
}

// Tries the four kinds in a fixed order and returns the first match. A checkbox gives 0 or 1, and
// a radio group or combo gives an item index, where −1 means none is chosen. −99 marks a missing
// control and matches no expected value in the tables.
int ShownValue(const TfVarnSettings& dialog, const char* name)
{
    if (auto* number = dialog.findChild<NumberField*>(QLatin1String(name)))
        return number->value();
    if (auto* box = dialog.findChild<QCheckBox*>(QLatin1String(name)))
        return box->isChecked();
    if (auto* group = dialog.findChild<RadioGroup*>(QLatin1String(name)))
        return group->ItemIndex();
    if (auto* combo = dialog.findChild<QComboBox*>(QLatin1String(name)))
        return combo->currentIndex();
    ADD_FAILURE() << "no control " << name;
    return -99;
}

// Uses the same lookup order as ShownValue. A name of no known kind is skipped silently, and the
// checks that follow then fail.
void Choose(const TfVarnSettings& dialog, const char* name, int value)
{
    if (auto* number = dialog.findChild<NumberField*>(QLatin1String(name)))
        number->setValue(value);
    else if (auto* box = dialog.findChild<QCheckBox*>(QLatin1String(name)))
        box->setChecked(value != 0);
    else if (auto* group = dialog.findChild<RadioGroup*>(QLatin1String(name)))
        group->SetItemIndex(value);
    else if (auto* combo = dialog.findChild<QComboBox*>(QLatin1String(name)))
        combo->setCurrentIndex(value);
}

} // namespace

TEST_F(SettingsDialogTest, EveryControlShowsItsSettingAndAcceptStoresIt)
{
    tStitchSettings& s = Settings.stitch;
    tPlusSettings& p = Settings.plus;
    // Rows whose columns differ record how the dialog maps values. rgJoiningAlgorithm stores 1 but
    // shows item 0, and item 4 stores 5. rgOrderOfMapfiles shows 5 as 4 and stores item 1 as 2.
    // IsMetric 0 shows item 1, and item 0 stores 1.
    const std::vector<ControlRow> rows = {
        // name, setting, stored before, shown, chosen in the control, stored after Accept
        Row("cbSingleMaps8bit", s.singleMaps8bit, 0, 0, 1, 1),
        Row("rgStitchedMapPixel", s.stitchedMapPixelIx, 2, 2, 0, 0),
        Row("rgSingleMapsFormat", s.graphicFormat, 3, 3, 0, 0),
        Row("seDefaultRows", s.defaultRows, 7, 7, 12, 12),
        Row("seDefaultCols", s.defaultCols, 8, 8, 99, 99),
        Row("cbShowSingleMaps", s.showSingleMaps, 0, 0, 1, 1),
        Row("seProximity", s.proximity, 3, 3, 16, 16),
        Row("seCompressionQuality", s.compressionQuality, 55, 55, 100, 100),
        Row("rgDistanceUnits", Settings.gridpattern.IsMetric, 0, 1, 0, 1),
        Row("cbMaximizeMapViewer", s.MaximizeMapViewer, 0, 0, 1, 1),
        Row("cbLoadNotUntil", s.LoadNotUntil, 1, 1, 0, 0),
        Row("cbImmediatelyMatrixChange", s.ImmediatelyMatrixChange, 1, 1, 0, 0),
        Row("rgMapsSequence", s.preferredMapfilesSequence, 2, 1, 0, 1),
        Row("rgOrderOfMapfiles", s.preferredOrderOfMapfiles, 5, 4, 1, 2),
        Row("rgJoiningAlgorithm", s.preferredAlgorithm, 1, 0, 4, 5),
        Row("seMinimumCorrelation", s.minimumCorrelation, 66, 66, 20, 20),
        Row("seSpreadingTolerance", s.spreadingTolerance, 4, 4, 32, 32),
        Row("seSearchBandAcross", s.SearchBandAcross, 100, 100, 250, 250),
        Row("seSearchBandAlong", s.SearchBandAlong, 35, 35, 10, 10),
        Row("cbOverlap", s.overlap, 10, 9, 0, 1),
        Row("seHorizontalOverlap", s.horizontalOverlap, 10000, 10000, 10, 10),
        Row("seVerticalOverlap", s.verticalOverlap, 500, 500, 9999, 9999),
        Row("seGridOverlap", Settings.gridpattern.Overlap, 25, 25, 20, 20),
        Row("rgContinueSearch", s.continueSearch, 2, 2, 1, 1),
        Row("cbPauseAfter", s.pauseAfter, 0, 0, 1, 1),
        Row("cbConfirmStitch", s.confirmStitch, 1, 1, 0, 0),
        Row("cbPreviewFirst", s.previewFirst, 0, 0, 1, 1),
        Row("cbComputeTotal", s.computeTotal, 0, 0, 1, 1),
        Row("cbImmediateStart", s.immediateStart, 0, 0, 1, 1),
        Row("cbStitchAfterJoin", s.stitchAfterJoin, 0, 0, 1, 1),
        Row("cbCheckAmbiguity", s.checkAmbiguity, 1, 1, 0, 0),
        Row("cbBandOnDetail", s.bandOnDetail, 0, 0, 1, 1),
        Row("cbNoiseTolerant", s.noiseTolerant, 1, 1, 0, 0),
        Row("cbFindOverlap", s.findOverlap, 1, 1, 0, 0),
        Row("seCriticalNumOfPixels", p.criticalNumOfPixels, 500, 500, 999, 999),
        Row("rgPixelIx", p.pixelIx, 0, 0, 2, 2),
        Row("seMapImagesOverlap", p.mapImagesOverlap, 35, 35, 50, 50),
        Row("cbSaveMapImage", p.saveMapImage, 0, 0, 0, 0),
        Row("sePlusCompressionQuality", p.compressionQuality, 12, 12, 12, 12),
        Row("sePauseAfterMove", p.pauseAfterMove, 4500, 4500, 10000, 10000),
        Row("rgViewArea", p.viewArea, 2, 2, 0, 0),
        Row("rgSaveFormat", p.graphicFormat, 3, 3, 3, 3),
        Row("cbSaveSingleImages", p.saveSingleImages, 1, 1, 1, 1),
        Row("cbQuadraticallyPixels", p.quadraticallyPixels, 1, 1, 0, 0),
    };
    // All fields are set before the dialog exists, because its constructor reads them.
    for (const ControlRow& row : rows)
        row.setSetting(0);
    Settings.files = {"/maps/in", "/maps/out", "/maps/marks"};
    Settings.plus.mapImagesDirectory = "/maps/capture";

    TfVarnSettings dialog;
    for (const ControlRow& row : rows)
        EXPECT_EQ(ShownValue(dialog, row.name), row.shownBefore) << row.name;
    EXPECT_EQ(Control<QLineEdit>(dialog, "edSingleMapsDirectory")->text(), QStringLiteral("/maps/in"));
    EXPECT_EQ(Control<QLineEdit>(dialog, "edStitchedMapsDirectory")->text(), QStringLiteral("/maps/out"));
    // The stitched-maps folder field is read-only, so Accept leaves /maps/out in place.
    EXPECT_TRUE(Control<QLineEdit>(dialog, "edStitchedMapsDirectory")->isReadOnly());
    EXPECT_EQ(Control<QLineEdit>(dialog, "edMapImagesDirectory")->text(), QStringLiteral("/maps/capture"));

    for (const ControlRow& row : rows)
        Choose(dialog, row.name, row.chosen);
    Control<QLineEdit>(dialog, "edPlacemarksDirectory")->setText(QStringLiteral("/typed/marks"));
    Control<QRadioButton>(dialog, "rbGerman")->click();
    Control<QPushButton>(dialog, "bAccept")->click();

    for (const ControlRow& row : rows)
        EXPECT_EQ(row.getSetting(), row.storedAfter) << row.name;
    EXPECT_EQ(Settings.files.PlacemarksDirectory, "/typed/marks");
    EXPECT_EQ(Settings.files.stitchedMapsDirectory, "/maps/out");
    EXPECT_EQ(Settings.application.language, kGerman);
    // rgStitchedMapPixel was chosen as item 0, and the global format follows that accepted index.
    EXPECT_EQ(resultPixelFormat, tPixelFormat::pf8bit) << "derived again from the accepted pixel format";
}

TEST_F(SettingsDialogTest, CreationFixesTheResultPixelFormatEvenOnAbort)
{
    // 7 lies beyond the group's items. The constructor shows 1 and writes 1 back into Settings,
    // and reject does not undo that.
    Settings.stitch.stitchedMapPixelIx = 7;
    TfVarnSettings dialog;
    EXPECT_EQ(ShownValue(dialog, "rgStitchedMapPixel"), 1);
    EXPECT_EQ(Control<QTabWidget>(dialog, "pcPages")->currentIndex(), 0) << "opens on Files";
    dialog.reject();
    EXPECT_EQ(Settings.stitch.stitchedMapPixelIx, 1);
}

// Some values are pulled into range: correlation 5 rises to 20 and SearchBandAcross 1000 drops to
// 250, and both are stored so on Accept. Format 4 is shown and stored as 1. Algorithm 9 and
// overlap 0 select no item, shown as −1, and keep their stored values.
TEST_F(SettingsDialogTest, ValuesOutsideTheRangesAreShownAndStoredPulledOrKept)
{
    Settings.stitch.minimumCorrelation = 5;
    Settings.stitch.SearchBandAcross = 1000;
    Settings.stitch.graphicFormat = 4;
    Settings.stitch.preferredAlgorithm = 9;
    Settings.stitch.overlap = 0;
    TfVarnSettings dialog;
    EXPECT_EQ(ShownValue(dialog, "seMinimumCorrelation"), 20);
    EXPECT_EQ(ShownValue(dialog, "seSearchBandAcross"), 250);
    EXPECT_EQ(ShownValue(dialog, "rgSingleMapsFormat"), 1) << "all files is shown as jpg";
    EXPECT_EQ(ShownValue(dialog, "rgJoiningAlgorithm"), -1);
    EXPECT_EQ(ShownValue(dialog, "cbOverlap"), -1);
    dialog.accept();
    EXPECT_EQ(Settings.stitch.minimumCorrelation, 20);
    EXPECT_EQ(Settings.stitch.SearchBandAcross, 250);
    EXPECT_EQ(Settings.stitch.graphicFormat, 1);
    EXPECT_EQ(Settings.stitch.preferredAlgorithm, 9) << "no item chosen keeps the stored value";
    EXPECT_EQ(Settings.stitch.overlap, 0);
}

TEST_F(SettingsDialogTest, TypedTextIsPulledIntoTheRangeWhenLeavingTheField)
{
    TfVarnSettings dialog;
    dialog.ShowPage(TfVarnSettings::pgValues);
    dialog.show();
    dialog.activateWindow();
    // setFocus takes effect only in the active window, and focus changes need the event loop,
    // hence the waits.
    ASSERT_TRUE(WaitUntil([&] { return dialog.isActiveWindow(); }));
    auto* field = Control<NumberField>(dialog, "seMinimumCorrelation");
    auto* other = Control<NumberField>(dialog, "seProximity");
    auto* edit = field->findChild<QLineEdit*>();
    // Each pair is the text typed and the value expected once the focus leaves. 150 is cut to 100,
    // 7 and empty both become 20, and 55 is kept.
    for (const auto& [typed, expected] : {std::pair{"150", 100}, std::pair{"7", 20}, std::pair{"", 20}, std::pair{"55", 55}}) {
        field->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return field->hasFocus(); }));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QLatin1String(typed));
        other->setFocus(); // leaving the field
        ASSERT_TRUE(WaitUntil([&] { return other->hasFocus(); }));
        EXPECT_EQ(field->value(), expected) << '"' << typed << '"';
        EXPECT_EQ(edit->text(), QString::number(expected));
    }
    QTest::keyClicks(other, QStringLiteral("x"));
    // A letter typed into seProximity leaves its shown 5 unchanged.
    EXPECT_EQ(other->findChild<QLineEdit*>()->text(), QStringLiteral("5")) << "letters cannot be typed";
}

TEST_F(SettingsDialogTest, FolderAndColourButtonsChangeTheirSettingsAtOnce)
{
    TempFolder folder;
    Settings.files.singleMapsDirectory = "";
    // The folder answer is used by the first button click and the colour answer by the second.
    ui.Push(QString::fromStdString(folder.path().string()));
    ui.Push(QColor(10, 20, 30));
    {
        TfVarnSettings dialog;
        Control<QToolButton>(dialog, "sbSingleMapsDirectory")->click();
        // A blank stored folder makes the folder dialog start in the working folder.
        EXPECT_EQ(ui.lastFolderStart(), QDir::currentPath()) << "a blank folder starts in the working folder";
        EXPECT_EQ(Control<QLineEdit>(dialog, "edSingleMapsDirectory")->text(), QString::fromStdString(folder.path().string()));
        Control<QToolButton>(dialog, "sbDisaccordColor")->click();
        // The colour is packed as red | green << 8 | blue << 16, here 10 + 5120 + 1966080 =
        // 1971210.
        EXPECT_EQ(Settings.stitch.disaccordColor, 10 | 20 << 8 | 30 << 16);
        Control<QPushButton>(dialog, "bAbort")->click();
    }
    // The folder button wrote Settings at once, so Abort keeps the new folder.
    EXPECT_EQ(Settings.files.singleMapsDirectory, folder.path().string()) << "kept after Abort";

    // The stored folder is where the next choice starts; the same folder in other case changes nothing.
    const std::string upper = [&] {
        std::string s = folder.path().string();
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }();
    ui.Push(QString::fromStdString(upper));
    TfVarnSettings dialog;
    Control<QToolButton>(dialog, "sbSingleMapsDirectory")->click();
    // The stored folder, and not the working folder, is where the second choice starts.
    EXPECT_EQ(ui.lastFolderStart(), QString::fromStdString(folder.path().string()));
    EXPECT_EQ(Settings.files.singleMapsDirectory, folder.path().string());
}

TEST_F(SettingsDialogTest, CapturePixelFormatFollowsTheSaveFormat)
{
    struct Case {
        uint8_t saveFormat;
        int clicked;
        int shown;
    };
    // Each case gives the save format, the radio button clicked and the index that results. Format
    // 2 turns click 2 into 1, format 3 turns click 0 into 2, and format 2 keeps click 0.
    for (const Case c : {Case{2, 2, 1}, Case{1, 1, 2}, Case{3, 0, 2}, Case{0, 1, 1}, Case{2, 0, 0}}) {
        Settings.plus.graphicFormat = c.saveFormat;
        TfVarnSettings dialog;
        auto* pixels = Control<RadioGroup>(dialog, "rgPixelIx");
        pixels->findChildren<QRadioButton*>()[c.clicked]->click();
        EXPECT_EQ(pixels->ItemIndex(), c.shown) << "save format " << int(c.saveFormat) << ", clicked " << c.clicked;
    }
}

TEST_F(SettingsDialogTest, LanguageSwitchTranslatesAtOnceAndAbortKeepsTheLanguage)
{
    TfVarnSettings dialog;
    auto* pages = Control<QTabWidget>(dialog, "pcPages");
    // The click retranslates the dialog and sets dialogLanguage, and the global language waits for
    // Accept.
    Control<QRadioButton>(dialog, "rbGerman")->click();
    EXPECT_EQ(dialog.dialogLanguage(), kGerman);
    const QStringList german{QStringLiteral("Dateien"), QStringLiteral("Standardwerte"), QStringLiteral("Präferenzen"),
                             QStringLiteral("Werte"), QStringLiteral("Aktionen"), QStringLiteral("Plus")};
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_EQ(pages->tabText(i), german[i]);
    EXPECT_EQ(Control<QPushButton>(dialog, "bAccept")->text(), QString::fromUtf8("Übernehmen"));
    EXPECT_EQ(Settings.application.language, kEnglish) << "only Accept changes the language";

    QWidget* flag = Control<QWidget>(dialog, "iEnglish");
    // A click on the English flag switches back and ticks the English radio button as well.
    QTest::mouseClick(flag, Qt::LeftButton);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Files"));
    EXPECT_TRUE(Control<QRadioButton>(dialog, "rbEnglish")->isChecked());
    Control<QRadioButton>(dialog, "rbGerman")->click();
    // German is picked again and then rejected, so the stored language stays English.
    dialog.reject();
    EXPECT_EQ(Settings.application.language, kEnglish);
}

TEST_F(SettingsDialogTest, LoadingLateUnticksShowingAtOnce)
{
    TfVarnSettings dialog;
    auto* show = Control<QCheckBox>(dialog, "cbShowSingleMaps");
    ASSERT_TRUE(show->isChecked());
    Control<QCheckBox>(dialog, "cbImmediatelyMatrixChange")->click();
    EXPECT_TRUE(show->isChecked()) << "the rule applies only while loading late is ticked";
    // Ticking cbLoadNotUntil unticks showing. While it stays ticked, every later toggle of
    // cbImmediatelyMatrixChange unticks showing again, even after it was ticked by hand.
    Control<QCheckBox>(dialog, "cbLoadNotUntil")->click();
    EXPECT_FALSE(show->isChecked());
    show->click();
    Control<QCheckBox>(dialog, "cbImmediatelyMatrixChange")->click();
    EXPECT_FALSE(show->isChecked());
    dialog.accept();
    EXPECT_FALSE(Settings.stitch.showSingleMaps);
    EXPECT_TRUE(Settings.stitch.LoadNotUntil);
}

TEST_F(SettingsDialogTest, MainWindowOpensItWithF2AndFollowsTheAcceptedLanguage)
{
    TempFolder folder;
    const std::string file = folder.Write("korvath.ini", "[application]\nlanguage=0\n");
    TfVarnNavigation window(file);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return window.isActiveWindow(); }));
    // The condition never holds, so this only processes events for 300 ms.
    WaitUntil([] { return false; }, 300); // let the first activation settle

    // Armed before F2, because the options dialog opens modally inside the key handling.
    AnswerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TfVarnSettings*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<NumberField*>(QStringLiteral("seGridOverlap"))->setValue(20);
        dialog->findChild<QRadioButton*>(QStringLiteral("rbGerman"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("bAccept"))->click();
    });
    QTest::keyClick(&window, Qt::Key_F2);
    ASSERT_TRUE(WaitUntil([&] { return Settings.application.language == kGerman; }));
    EXPECT_TRUE(WaitUntil([&] {
        return window.findChild<QPushButton*>(QStringLiteral("bSettings"))->text() == QStringLiteral("Optionen [F2]");
    }));
    window.close();
    const IniFile saved(file);
    // The grid overlap set in the dialog reaches the ini file only through Accept followed by
    // closing the main window.
    EXPECT_EQ(saved.ReadInteger("gridpattern", "Overlap", 0), 20);
    // German is stored as language 1.
    EXPECT_EQ(saved.ReadInteger("application", "language", 0), 1);
}
