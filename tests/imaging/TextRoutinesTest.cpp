/*
 * Checks the text helpers: blank detection, zero padding, splitting, and XmlTagValue, which reads
 * one line of an XML-like file. XmlTagValue reports through its output arguments whether the
 * opening and closing tags were seen, and it returns the value found between or after them.
 * TagCase describes one such call and all the outputs it must produce.
 */
#include <gtest/gtest.h>

#include <string>

#include "imaging/TextRoutines.h"

namespace {

TEST(TextRoutinesTest, IsBlankTrimsSpacesAndControlCharacters)
{
    struct Case {
        const char* name;
        std::string text;
        bool blank;
    };
    // Space, tab, CR, LF, DEL (0x7f) and NUL all count as blank. The bytes of a UTF-8 letter are
    // above 0x7f and do not.
    const Case cases[] = {
        {"empty", "", true},
        {"spaces", "   ", true},
        {"tabsAndLineEnds", "\t\r\n \x7f", true},
        {"nulByte", std::string(1, '\0'), true},
        {"wordInBlanks", "  x\t", false},
        {"utf8Letter", "\xc3\xa4", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBlank(c.text), c.blank) << c.name;
}

TEST(TextRoutinesTest, ZeroPadCountsTheMinusSignAsACharacter)
{
    struct Case {
        int32_t number;
        int width;
        const char* expected;
    };
    // The width counts the whole text, minus sign included, and zeros go in front of the sign: -5
    // at width 3 gives "0-5". A width at or below the length, or a negative one, adds nothing.
    // INT_MIN prints as 11 characters and gets one zero at width 12.
    const Case cases[] = {
        {7, 3, "007"},
        {1234, 3, "1234"},
        {-5, 3, "0-5"},
        {42, 2, "42"},
        {0, 0, "0"},
        {5, -1, "5"},
        {-2147483647 - 1, 12, "0-2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZeroPad(c.number, c.width), c.expected) << c.number << " width " << c.width;
}

struct TagCase {
    const char* name;
    const char* tag;
    std::string line;
    bool result;
    bool openFound;
    bool closeFound;
    std::string value;
};

TEST(TextRoutinesTest, XmlTagValueReadsEachLineShape)
{
    // Tag names match without regard to case. The value is trimmed and lowercased ("Point A" gives
    // "point a"). openFound and closeFound report which tags are on the line. With attributes and
    // a ">", the value runs from after the tag name to the character before ">", so "selfClosing"
    // loses the "/". A shorter tag on the line ("<coord>" for "coordinates") does not match.
    const TagCase cases[] = {
        {"openValueClose", "name", "  <Name>Point A</Name>  ", true, true, true, "point a"},
        {"openAndValue", "coordinates", "\t<coordinates>8.5,47.3,0", true, true, false, "8.5,47.3,0"},
        {"valueAndClose", "coordinates", "8.5,47.3,0</coordinates>\r", true, false, true, "8.5,47.3,0"},
        // The character before ">" is dropped, here the attribute's closing quote.
        {"attributes", "placemark", "<Placemark id=\"a1\">", true, true, false, "id=\"a1"},
        {"selfClosing", "name", "<name id=\"x\"/>", true, true, false, "id=\"x\""},
        {"upperCaseName", "NAME", "<name>X</name>", true, true, true, "x"},
        {"openTagOnly", "Point", "<Point>", true, true, false, ""},
        {"closeTagOnly", "Point", "  </Point>", true, false, true, ""},
        {"emptyElement", "name", "<name></name>", true, true, true, ""},
        {"blanksInsideValue", "name", "<name>  a b  </name>", true, true, true, "a b"},
        {"otherTag", "name", "<Point>", false, false, false, ""},
        {"prefixOnly", "coordinates", "<coord>1,2,3</coord>", false, false, false, ""},
        // Attributes that go on on the next line: the text after the tag name.
        {"attributesRunOn", "placemark", "<Placemark id=\"a1\"", true, true, false, "id=\"a1\""},
        // An earlier element on the line must not hide this tag's ">".
        {"afterOtherElement", "placemark", "</Folder><Placemark id=\"a1\">", true, true, false,
         "id=\"a1"},
    };
    for (const TagCase& c : cases) {
        // The value and flags are preset to the opposite of what is expected, so every case proves
        // that each output is written. Failing lines leave an empty value and both flags false.
        std::string value = "stale";
        bool closeFound = !c.closeFound;
        bool openFound = !c.openFound;
        EXPECT_EQ(XmlTagValue(c.tag, c.line, value, closeFound, openFound), c.result) << c.name;
        EXPECT_EQ(openFound, c.openFound) << c.name;
        EXPECT_EQ(closeFound, c.closeFound) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(TextRoutinesTest, XmlTagValueKeepsAtMost255CharactersAfterTheTag)
{
    std::string value;
    bool closeFound = false;
    bool openFound = false;

    // The closing tag lies beyond the limit, so nothing is cut.
    const std::string longText(300, 'x');
    // closeFound is still true even though only 255 characters are kept, so the closing tag is
    // looked for on the whole line.
    ASSERT_TRUE(XmlTagValue("name", "<name>" + longText + "</name>", value, closeFound, openFound));
    EXPECT_TRUE(closeFound);
    EXPECT_EQ(value, std::string(255, 'x'));

    // Characters, not bytes: the two-byte letter at position 255 stays whole.
    const std::string umlaut = "\xc3\xa4";
    // 254 letters plus the two-byte umlaut make 255 characters in 256 bytes, so "bbb" is the first
    // thing dropped.
    ASSERT_TRUE(XmlTagValue("name", "<name>" + std::string(254, 'a') + umlaut + "bbb", value, closeFound,
                            openFound));
    EXPECT_EQ(value, std::string(254, 'a') + umlaut);
}

} // namespace

TEST(TextRoutinesTest, SplitTextKeepsEmptyPieces)
{
    using Pieces = std::vector<std::string>;
    // Empty pieces survive, including a trailing one. An empty string gives no pieces, while ","
    // gives two empty ones.
    EXPECT_EQ(SplitText("map,jgw", ','), (Pieces{"map", "jgw"}));
    EXPECT_EQ(SplitText("a,,b,", ','), (Pieces{"a", "", "b", ""}));
    EXPECT_EQ(SplitText("", ','), Pieces{});
    EXPECT_EQ(SplitText(",", ','), (Pieces{"", ""}));
}
