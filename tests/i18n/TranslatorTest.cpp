#include "i18n/DictionaryEntries.h"
#include "i18n/TranslationCache.h"
#include "i18n/Translator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class DictionaryTest : public ::testing::Test {
protected:
    void SetUp() override { FillDictionary(); }
};

TEST_F(DictionaryTest, HoldsAllEntriesInKeyOrder)
{
    // Filling twice must start afresh rather than append.
    FillDictionary();
    const auto& dictionary = Dictionary();
    ASSERT_EQ(dictionary.size(), 593u);

    struct Expected {
        size_t index;
        const char* english;
        const char* german;
    };
    const Expected spots[] = {
        {0, "A", "Eine"},
        {61, "_Break_", "Abbrechen"},
        {82, "close", "schließen_"},
        {83, "Close", "Schließen"},
        {113, "Create", "esrtellen_"},
        {156, "Eye_alt", "Sicht- höhe"},
        {157, "eye_alt", "Sichthöhe"},
        {233, "M_a_p", "K a r t e"},
        {237, ".map", ".map"},
        {314, "pixel", "Pixel"},
        {324, "pixel", "Pixel"},
        {334, "__poor_____middle______best", "schwach   mittel   beste"},
        {363, "Save", "Speichern"},
        {364, "save", "speichern_"},
        {387, "Settings", "Optionen"},
        {388, "_Settings_", "Optionen"},
        {498, "zero", "null"},
        {499, "Ambiguous_join_of", "Mehrdeutige Verbindung von"},
        {505, "Pixel_comparison_tolerant_of_JPEG_noise", "Pixelvergleich tolerant gegenüber JPEG-Rauschen"},
        {506, "looking_again_with_the_whole_overlap", "erneute Suche mit der ganzen Überlappung"},
    };
    for (const Expected& e : spots) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(dictionary[e.index].text[0], e.english);
        EXPECT_EQ(dictionary[e.index].text[1], e.german);
    }
}

TEST_F(DictionaryTest, PostponedMarkersAndKeysAreWellFormed)
{
    int postponed = 0;
    std::map<std::string, int> keyCount;
    for (const tLanguage& entry : Dictionary()) {
        const std::string& english = entry.text[0];
        const std::string& german = entry.text[1];
        SCOPED_TRACE(english);
        ++keyCount[english];
        if (!german.empty() && german.back() == '_')
            ++postponed;
        // "_" only ever marks a postponed word, so it may appear at the very end and nowhere else.
        const size_t inner = german.find('_');
        EXPECT_TRUE(inner == std::string::npos || inner + 1 == german.size());
        // A key with a separator inside can never match a scanned word; ".map" is the one known case.
        if (english != ".map") {
            for (char c : english)
                EXPECT_FALSE(IsWordSeparator(c)) << "separator '" << c << "'";
        }
    }
    EXPECT_EQ(postponed, 54);
    // A repeated key would silently shadow the later entry; only "pixel" is repeated, on purpose.
    for (const auto& [key, count] : keyCount)
        EXPECT_EQ(count, key == "pixel" ? 2 : 1) << key;
}

class TranslatorTest : public ::testing::Test {
protected:
    void SetUp() override { FillDictionary(); }
};

TEST_F(TranslatorTest, TranslatesPhrases)
{
    struct Case {
        const char* text;
        int language;
        const char* expected;
    };
    const Case cases[] = {
        // Case-free look-up finds "map_matrix"; brackets are separators and survive.
        {"Map_matrix [F3]", kEnglish, "Map matrix [F3]"},
        {"Map_matrix [F3]", kGerman, "Kartenmatrix [F3]"},
        // The postponed first word moves to the end; its separator stays in front.
        {"Break_current_stitch really", kEnglish, "Break current stitch really"},
        {"Break_current_stitch really", kGerman, " Wirklich aktuelle Verbindung abbrechen"},
        {"Discard loaded maps", kGerman, " geladene Karten verwerfen"},
        // Placeholders are words without an entry and must come through untouched.
        {"Selected_file_name %s does_not_correspond to_the pattern %s", kGerman,
         "Ausgewählter Dateiname %s entspricht nicht dem Muster %s"},
        // The accelerator mark stays in English and is dropped in German.
        {"&0 Break [Esc]", kEnglish, "&0 Break [Esc]"},
        {"&0 Break [Esc]", kGerman, "0 Abbrechen [Esc]"},
        {"Set 1. point at source_map", kGerman, " 1. Punkt auf Quellkarte setzen"},
        // Inside a word the mark is dropped too, so the word is found whole.
        {"E&xit", kEnglish, "E&xit"},
        {"E&xit", kGerman, "Beenden"},
        {"rows& columns &rows", kGerman, "Reihen Spalten Reihen"},
        // Two postponed words: the later one replaces the earlier, which is lost.
        {"load map_matrix save", kGerman, " Kartenmatrix  speichern"},
        // Exact case wins; without an exact match the first entry regardless of case wins.
        {"close", kGerman, " schließen"},
        {"Close", kGerman, "Schließen"},
        {"CLOSE", kGerman, " schließen"},
        {"Save", kGerman, "Speichern"},
        {"save", kGerman, " speichern"},
        // Two blanks before a word shrink by one, but only once the result is 3 characters long.
        {"rows  columns", kGerman, "Reihen Spalten"},
        {"rows   columns", kGerman, "Reihen  Spalten"},
        {"xyz  abc", kGerman, "xyz abc"},
        {"  rows", kGerman, "  Reihen"},
        // Blank text and trailing blanks.
        {"", kGerman, ""},
        {" \t\r\n ", kGerman, ""},
        {"rows  \r\n", kGerman, "Reihen"},
        {"  lead_ing \t\r\n", kEnglish, "  lead ing"},
        {"Keep_the_lamp_lit", kEnglish, "Keep the lamp lit"},
        // Words without an entry stay as they are, underscores included.
        {"Keep_the_lamp_lit", kGerman, "Keep_the_lamp_lit"},
        // Separators are kept; "-", ";", "%" and "?" belong to the word.
        {"(rows+columns)=rows/cols\r\nrows:rows,rows!", kGerman, "(Reihen+Spalten)=Reihen/Spalten\r\nReihen:Reihen,Reihen!"},
        {"rows-columns rows; ?rows", kGerman, "rows-columns rows; ?rows"},
        // A word made only of control characters ends the phrase.
        {"rows \t columns", kGerman, "Reihen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" language " << c.language);
        EXPECT_EQ(TranslateText(c.text, c.language), c.expected);
    }
}

TEST_F(TranslatorTest, ReleasedDictionaryLeavesWordsUntranslated)
{
    ReleaseDictionary();
    EXPECT_EQ(TranslateText("Discard loaded maps", kGerman), "Discard loaded maps");
    FillDictionary();
    EXPECT_EQ(TranslateText("Discard loaded maps", kGerman), " geladene Karten verwerfen");
}

TEST(TranslatorCacheTest, FirstRecordedTextWinsPerKey)
{
    FillDictionary(); // starts with an empty cache
    EXPECT_EQ(TranslationCacheSize(), 0u);

    EXPECT_EQ(InitialText(3, -1, 0, "Adjust "), "Adjust ");
    EXPECT_EQ(InitialText(3, -1, 0, " bearbeiten a1.bmp"), "Adjust ");
    // Each of the three numbers is part of the key.
    EXPECT_EQ(InitialText(3, -1, 1, "hint"), "hint");
    EXPECT_EQ(InitialText(3, 0, 0, "control"), "control");
    EXPECT_EQ(InitialText(4, -1, 0, "other window"), "other window");
    EXPECT_EQ(TranslationCacheSize(), 4u);

    ClearTranslationCache();
    EXPECT_EQ(InitialText(3, -1, 0, "after clearing"), "after clearing");
    ReleaseDictionary();
    EXPECT_EQ(TranslationCacheSize(), 0u);
}

} // namespace
