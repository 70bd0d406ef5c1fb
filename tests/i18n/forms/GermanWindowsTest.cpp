// Under German every text a window shows is German. Each window is opened once in English and once
// in German, and every text of its controls (captions, hints, list and column titles, menu entries)
// that reads the same in both is listed, unless all its words are the same in both languages.

#include "adjust/forms/TfAdjust.h"
#include "app/forms/TfAbout.h"
#include "app/forms/TfSelection.h"
#include "app/forms/TfVarnNavigation.h"
#include "app/forms/TfVarnSettings.h"
#include "earth/forms/StandInGlobe.h"
#include "earth/forms/TfGlobe.h"
#include "earth/forms/TfVarnGE.h"
#include "earth/forms/TfVarnGEMap.h"
#include "i18n/Translator.h"
#include "matrix/forms/TfAutomatic.h"
#include "matrix/forms/TfBandArea.h"
#include "matrix/forms/TfJoinMaps.h"
#include "matrix/forms/TfMoveMap.h"
#include "matrix/forms/TfVarnMapMatrix.h"
#include "matrix/forms/TfVarnPreview.h"
#include "placemarks/forms/TfPlacemarkGrid.h"
#include "platform/forms/ScriptedUiService.h"
#include "settings/forms/ApplicationSettings.h"
#include "viewer/forms/TfCornerCoordinates.h"
#include "viewer/forms/TfGeoMap.h"
#include "viewer/forms/TfMapViewer.h"
#include "viewer/forms/TfVarnSave.h"

#include "FormTest.h"
#include "ModalDriver.h"
#include "TempFolder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// Words that are the same in English and German, names of products, formats and units.
const std::set<QString> kSameInBothLanguages = {
    "Korvath", "Google", "Earth", "KML", "GPS", "BMP", "JPEG", "PNG", "TIFF", "bmp", "jpg", "png", "tiff", "tif",
    "Ozi", "Explorer", "Touratech", "QV", "Tracker", "Atlas", "Global", "Mapper", "Fugawi", "Mapinfo", "GPSdash", "World",
    "file", "map", "cal", "geo", "gmw", "jpr", "jgw", "bpw", "tab", "mcx", "Bits", "Pixel", "Pt", "Plus", "Minus",
    "Zoom", "Streaming", "Start", "Pause", "max", "Name", "Info", "OK", "Version", "www", "korvath", "example", "https", "info", "X", "Y", "km", "m",
    "Z", "o", "A", "B", "C", "D", "E", "F", "G", "H", "N", "S", "W", "P", "x", "h", "w"};

// Finds each run of ASCII letters, umlauts and ß, and returns true only if every run is in the
// set, so a text with no letters also gives true. Digits, blanks and "_" split runs and are
// ignored: "Zoom 100 %" gives true, "Zoom in" gives false because of "in", and "file_map" gives
// true.
bool SameInBothLanguages(const QString& text)
{
    // Static, so the expression is built once for all calls.
    static const QRegularExpression word(QStringLiteral("[A-Za-zÄÖÜäöüß]+"));
    for (auto it = word.globalMatch(text); it.hasNext();)
        if (!kSameInBothLanguages.count(it.next().captured()))
            return false;
    return true;
}

// Entries have the form "where: text", which UnchangedUnderGerman splits again at the first ": ".
// Text is taken by value because it is cleaned before being stored.
void Add(QStringList& texts, const QString& where, QString text)
{
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    // Removing every '&' lets "&0 Break" and "0 Abbrechen" be compared by their words alone, since
    // German drops the accelerator mark.
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    // Texts without an ASCII letter, such as empty ones, numbers or bare punctuation, cannot show
    // English and are not listed.
    if (text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        texts << where + QStringLiteral(": ") + text;
}

// Every text of the window, in the order of its controls, each with where it stands.
QStringList TextsOf(QWidget& window)
{
    // UnchangedUnderGerman pairs English and German entries by position, so both windows must list
    // their controls in the same order.
    QStringList texts;
    Add(texts, QStringLiteral("caption"), window.windowTitle());
    int index = 0;
    // The counter goes up for every child widget, even one that adds no text, so "#n" names the
    // same control in both languages as long as both windows have the same children.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const QString where = QStringLiteral("%1 %2 #%3").arg(QLatin1String(widget->metaObject()->className()),
                                                              widget->objectName()).arg(++index);
        // Every widget's tool tip is collected, whatever its kind.
        Add(texts, where + QStringLiteral(" hint"), widget->toolTip());
        // A widget adds text for at most one of these kinds. Tables add only columns that have a
        // header item.
        if (auto* label = qobject_cast<QLabel*>(widget))
            Add(texts, where, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            Add(texts, where, button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            Add(texts, where, group->title());
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                Add(texts, where + QStringLiteral(" item"), combo->itemText(i));
        else if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                Add(texts, where + QStringLiteral(" tab"), tabs->tabText(i));
        else if (auto* table = qobject_cast<QTableWidget*>(widget))
            for (int i = 0; i < table->columnCount(); ++i)
                if (table->horizontalHeaderItem(i))
                    Add(texts, where + QStringLiteral(" column"), table->horizontalHeaderItem(i)->text());
        // Menus are checked on their own, outside the chain above, and add the text of every
        // action.
        if (auto* menu = qobject_cast<QMenu*>(widget))
            for (QAction* action : menu->actions())
                Add(texts, where + QStringLiteral(" entry"), action->text());
    }
    return texts;
}

// The language is set before open() because the windows read it. The main window's factory also
// writes it into its settings file.
QStringList TextsIn(uint8_t language, const std::function<std::unique_ptr<QWidget>()>& open)
{
    Settings.application.language = language;
    const std::unique_ptr<QWidget> window = open();
    window->show();
    // The condition never holds, so this waits the full 300 without ending early, letting the
    // window show, activate and translate.
    WaitUntil([] { return false; }, 300); // the windows translate themselves when they show or first activate
    QStringList texts = TextsOf(*window);
    // The window is hidden before the unique_ptr destroys it, when the function returns.
    window->hide();
    return texts;
}

// The texts that German leaves as they are in English.
QStringList UnchangedUnderGerman(const std::function<std::unique_ptr<QWidget>()>& open)
{
    // English runs first. The setting is left at German afterwards.
    const QStringList english = TextsIn(kEnglish, open);
    const QStringList german = TextsIn(kGerman, open);
    // Windows with different control counts are reported, but only the common leading entries are
    // compared.
    EXPECT_EQ(english.size(), german.size()) << "the window differs between the languages";
    QStringList unchanged;
    // An entry is listed if its text is equal in both languages and not all of its words are
    // shared, or if the German text still has "_". For example, "button #3: file_map" is equal in
    // both and all its words are shared, so the first test fails, but the "_" lists it anyway.
    for (int i = 0; i < std::min(english.size(), german.size()); ++i)
        if (english[i] == german[i] && !SameInBothLanguages(english[i].section(QStringLiteral(": "), 1)))
            unchanged << english[i];
        else if (german[i].section(QStringLiteral(": "), 1).contains(QLatin1Char('_')))
            unchanged << german[i]; // a key's words joined by "_" that found no entry: English under German

    return unchanged;
}

// Builds a gradient so the windows show non-blank content. The pixel at (10, 20) is (70, 100, 90).
Bitmap Picture(int width, int height, tPixelFormat format)
{
    Bitmap bitmap(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixelColour(x, y, MakeColour((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    return bitmap;
}

// ui is declared before scope, so it exists before ScopedUiService takes it and outlives it.
// folder holds the settings files the windows are given.
class GermanWindowsTest : public FormTest {
protected:
    ScriptedUiService ui;
    ScopedUiService scope{ui};
    TempFolder folder;
};

} // namespace

TEST_F(GermanWindowsTest, EveryWindowSpeaksGerman)
{
    // A 400 by 300 24-bit map, 200 by 160 8-bit halves and a 50 by 50 8-bit band. The join setup
    // below uses the same sizes.
    const Bitmap map = Picture(400, 300, tPixelFormat::pf24bit);
    const Bitmap half8 = Picture(200, 160, tPixelFormat::pf8bit);
    const Bitmap band8 = Picture(50, 50, tPixelFormat::pf8bit);
    // Points 1 to 4 are set and marked given, and available is set, for the calibration and save
    // windows.
    tCalibPointSet calibration;
    calibration.points[1] = {50, 10, 0, 0, kCalibGiven};
    calibration.points[2] = {50, 11, 400, 0, kCalibGiven};
    calibration.points[3] = {49, 10, 0, 300, kCalibGiven};
    calibration.points[4] = {49, 11, 400, 300, kCalibGiven};
    calibration.available = true;
    tPreviewRequest preview;
    // Both halves point at the same 8-bit picture. The best correlation, 97, lies above the
    // minimum of 90.
    preview.sourceHalf = &half8;
    preview.targetHalf = &half8;
    preview.offset = {150, 0};
    preview.horizontal = true;
    preview.bestCorrelation = 97;
    preview.minCorrelation = 90;
    // A join whose search waits for "Start" rather than running off on its own.
    tJoinSetup join;
    join.direction = kHorizontalJoin;
    join.bandLeft = 25;
    join.bandTop = 55;
    // The band is 50 by 50, like band8.
    join.bandWidth = 50;
    join.bandHeight = 50;
    // With an exclusive right and bottom this is 200 by 160, the size of half8.
    join.targetHalfRect = {200, 0, 400, 160};
    // The join owns its own copy of the target half. The source map stays a pointer to map, which
    // outlives every window.
    join.targetHalf = std::make_unique<Bitmap>(half8);
    join.sourceMap = &map;
    join.startWindow = {110, 55};
    join.algorithm = tJoinAlgorithm::SelfSearch;
    join.rows = 1;
    join.columns = 2;
    // The caption comes from the stitch driver, already in the program's language.
    join.options.immediateStart = false;
    tMapList joinMaps;
    // Built for 1 and 2, the same numbers as join.rows and join.columns.
    RebuildMapList(joinMaps, 1, 2);
    tAdjustRequest adjust;
    adjust.map = &map;
    adjust.mapName = "a2";

    // Each factory is called twice, once per language, so it must build a new window every time.
    // Captures by reference point at the data above, which lives until the loop ends.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"main window", [&] {
             // The main window reads the language from its settings file.
             const std::string language = std::to_string(Settings.application.language);
             // Reads the language when called, not when the list is built, so the German round
             // writes a German settings file over the English one.
             return std::make_unique<TfVarnNavigation>(folder.Write("korvath.ini", "[application]\nlanguage=" + language + "\n"));
         }},
        {"about box", [] { return std::make_unique<TfAbout>(); }},
        {"settings dialog", [] { return std::make_unique<TfVarnSettings>(); }},
        {"map matrix", [] {
             // Set before every construction of the map matrix, and left set afterwards.
             activeTask = kTaskMapMatrix;
             return std::make_unique<TfVarnMapMatrix>();
         }},
        {"search band", [&] {
             return std::make_unique<TfBandArea>(nullptr, kHorizontalJoin, map, half8,
                                                 tBandEditResult{{25, 125, 74, 174}, {120, 150}}, 2);
         }},
        {"self-search", [&] { return std::make_unique<TfAutomatic>(nullptr, join, joinMaps); }},
        {"join points", [&] { return std::make_unique<TfJoinMaps>(nullptr, kHorizontalJoin, band8, half8); }},
        {"move map", [&] { return std::make_unique<TfMoveMap>(nullptr, kHorizontalJoin, half8, half8, tPoint{150, 0}, 1); }},
        {"preview", [&] { return std::make_unique<TfVarnPreview>(nullptr, preview); }},
        {"adjust", [&] { return std::make_unique<TfAdjust>(nullptr, adjust); }},
        {"placemark grid", [] { return std::make_unique<TfPlacemarkGrid>(); }},
        {"map viewer", [] { return std::make_unique<TfMapViewer>(); }},
        {"calibration", [&] { return std::make_unique<TfGeoMap>(nullptr, calibration); }},
        {"corner coordinates", [] { return std::make_unique<TfCornerCoordinates>(); }},
        {"save dialog", [&] { return std::make_unique<TfVarnSave>(map, "tour", calibration); }},
        {"globe", [&] { return std::make_unique<TfGlobe>(folder.File("globe.ini")); }},
        {"capture", [&] { return std::make_unique<TfVarnGE>(std::make_shared<StandInGlobeConnector>(folder.File("globe.ini"))); }},
        {"capture overview", [] { return std::make_unique<TfVarnGEMap>(); }},
    };
    // EXPECT does not stop the loop, so every window is checked and each failure names its window
    // and lists the English lines.
    for (const auto& [name, open] : windows) {
        const QStringList unchanged = UnchangedUnderGerman(open);
        EXPECT_TRUE(unchanged.isEmpty()) << name << " shows English under German:\n  "
                                         << unchanged.join(QStringLiteral("\n  ")).toStdString();
    }
}
