#pragma once
// Small text helpers shared by the file readers and writers: blank tests, zero padding and a
// one-line finder for an XML element's text. The finder is enough for the line-oriented KML files
// the program reads; it is not an XML parser.

#include <cstdint>
#include <string>
#include <vector>
#include <string_view>

// True when nothing is left after removing blanks and control characters (bytes 0..32 and 127)
// from both ends.
bool IsBlank(std::string_view text);

// The decimal number with "0" put in front until it is at least `width` characters long. A minus
// sign is just one more character: ZeroPad(-5, 3) is "0-5".
std::string ZeroPad(int32_t number, int width);

// Looks for the element `name` in one line of XML text. Tag names match without regard to ASCII
// case; the line and the value are lower-cased (ASCII only) and trimmed of blanks.
//   openFound:  the line holds "<name" (with or without attributes; a longer tag name that
//               begins with `name` counts too);
//   closeFound: the line holds "</name>";
//   value:      for a tag with attributes, the text between the tag name and its ">", without that
//               text's last character (so "/>" of a self-closing tag loses its "/", and a quoted
//               attribute loses its closing quote), or everything after the tag name when the
//               attributes run on to the next line; for a plain opening tag, at most 255
//               characters after it, cut before a closing tag; for a line holding only the closing
//               tag, the text before it (the end of a value that began on an earlier line).
// Returns openFound || closeFound; value is empty when nothing fits.
bool XmlTagValue(std::string_view name, std::string_view line, std::string& value, bool& closeFound,
                 bool& openFound);

// The pieces of text between separators, empty ones included: "a,,b," gives "a", "", "b", "".
std::vector<std::string> SplitText(const std::string& text, char separator);
