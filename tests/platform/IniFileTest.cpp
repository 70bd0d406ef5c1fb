/*
 * Checks the INI file class and its integer parser. Sections and keys are found without regard to
 * case, and values are trimmed. Writing keeps comments, blank lines and untouched keys where they
 * were, and line breaks in values are flattened into one line. A failing save leaves the old file
 * whole, and a missing file reads as empty and is created on save. Integers may be decimal or hex
 * in both the 0x and $ forms.
 */
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/KorvathError.h"

#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase)
{
    TempFolder folder;
    // " MinimumCorrelation = 77 " in [Stitch] answers "minimumCORRELATION" in "stitch" with spaces
    // trimmed; the same key in [other] must not be taken, and the comment line is not a key.
    const std::string file = folder.Write("a.ini", "; comment\n[Stitch]\n  MinimumCorrelation = 77 \nname=a b c\n[other]\nminimumcorrelation=1\n");
    const IniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("stitch", "minimumCORRELATION", 0), 77);
    EXPECT_EQ(ini.ReadString("STITCH", "Name", ""), "a b c");
    EXPECT_TRUE(ini.ValueExists("stitch", "name"));
    EXPECT_FALSE(ini.ValueExists("stitch", "comment"));
    EXPECT_EQ(ini.ReadInteger("missing", "key", -3), -3);
}

TEST(IniFile, WritingKeepsEveryOtherLine)
{
    TempFolder folder;
    // With CRLF lines, a changed key keeps its original spelling and place, a new key goes after
    // the section's last key and before its blank line, and a new section is added after a blank
    // line, all with CRLF.
    const std::string original = "; my notes\r\n[files]\r\nfoo = keep me\r\nsingleMapsDirectory=/old\r\n\r\n[other]\r\nx=1\r\n";
    const std::string file = folder.Write("a.ini", original);
    IniFile ini(file);
    ini.WriteString("FILES", "SingleMapsDirectory", "/new");
    ini.WriteInteger("files", "added", 5);
    ini.WriteBool("fresh", "flag", true);
    ini.Save();
    EXPECT_EQ(TempFolder::Read(file),
              "; my notes\r\n[files]\r\nfoo = keep me\r\nsingleMapsDirectory=/new\r\nadded=5\r\n\r\n[other]\r\nx=1\r\n"
              "\r\n[fresh]\r\nflag=1\r\n");
}

TEST(IniFile, LineBreaksInValuesCannotAddLines)
{
    TempFolder folder;
    IniFile ini(folder.File("a.ini"));
    // Each line break becomes a blank, so the value stays on one line and cannot open an [evil]
    // section.
    ini.WriteString("s", "k", "one\n[evil]\nk=2");
    ini.Save();
    const IniFile back(folder.File("a.ini"));
    EXPECT_FALSE(back.ValueExists("evil", "k"));
    EXPECT_EQ(back.ReadString("s", "k", ""), "one [evil] k=2");
}

TEST(IniFile, FailedSaveLeavesTheOldFileWholeAndNamesIt)
{
    TempFolder folder;
    const std::string file = folder.Write("a.ini", "[s]\nk=old\n");
    // A folder where the temporary file must go makes the write fail, whoever runs the test.
    std::filesystem::create_directory(TemporaryPathFor(file));
    IniFile ini(file);
    ini.WriteString("s", "k", "new");
    try {
        ini.Save();
        FAIL() << "Save must fail";
    } catch (const KorvathError& error) {
        // The error message has to contain the path of the file that could not be saved.
        EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
    }
    // The old file keeps its content because the save has to pass through the temporary path,
    // which is blocked here.
    EXPECT_EQ(TempFolder::Read(file), "[s]\nk=old\n");
}

TEST(IniFile, MissingFileReadsAsEmptyAndSaveCreatesIt)
{
    TempFolder folder;
    IniFile ini(folder.File("new.ini"));
    EXPECT_FALSE(ini.ValueExists("a", "b"));
    ini.WriteInteger("a", "b", 7);
    ini.Save();
    // A file created from nothing is written with LF line ends.
    EXPECT_EQ(TempFolder::Read(folder.File("new.ini")), "[a]\nb=7\n");
}

TEST(ParseIniInteger, AcceptsDecimalAndBothHexForms)
{
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // Accepted: decimal with spaces and a sign, 0x and 0X hex, and $ hex, where $FFFFFFFF is read
    // as a 32-bit pattern and gives -1. Refused: decimal 2147483648, which is out of int32 range,
    // more than eight hex digits, trailing text, a fraction, an empty string, and a sign or prefix
    // with no digits.
    const Case cases[] = {
        {"90", 90}, {" -7 ", -7}, {"+7", 7}, {"0x5A", 90}, {"0X5a", 90}, {"$5A", 90}, {"$FFFFFFFF", -1},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt},
        {"0x", std::nullopt}, {"$", std::nullopt}, {"$123456789", std::nullopt}, {"12abc", std::nullopt},
        {"", std::nullopt}, {"-", std::nullopt}, {"1.5", std::nullopt}, {"0x5G", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseIniInteger(c.text), c.value) << '"' << c.text << '"';
}
