#include "imaging/TextRoutines.h"

#include <sstream>

#include <cstddef>

namespace {

bool IsTrimmed(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

// ASCII only: KML tag names are ASCII, and bytes of UTF-8 sequences must stay as they are.
std::string AsciiLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

// The longest prefix of `text` holding at most `count` characters; a UTF-8 sequence is never split.
std::string_view PrefixOfCharacters(std::string_view text, size_t count)
{
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && seen++ == count)
            return text.substr(0, i);
    }
    return text;
}

} // namespace

bool IsBlank(std::string_view text)
{
    return Trim(text).empty();
}

std::string ZeroPad(int32_t number, int width)
{
    std::string text = std::to_string(number);
    if (width > 0 && text.size() < static_cast<size_t>(width))
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    return text;
}

bool XmlTagValue(std::string_view name, std::string_view line, std::string& value, bool& closeFound,
                 bool& openFound)
{
    constexpr size_t kMaxValueCharacters = 255;
    constexpr size_t npos = std::string::npos;

    const std::string s = AsciiLower(Trim(line));
    const std::string lowerName = AsciiLower(name);
    const std::string open1 = "<" + lowerName;      // the tag, with or without attributes
    const std::string open2 = open1 + ">";           // the plain opening tag
    const std::string close = "</" + lowerName + ">";

    const size_t p1 = s.find(open1);
    const size_t p2 = s.find(open2);
    const size_t p3 = s.find(close);
    openFound = p1 != npos;
    closeFound = p3 != npos;
    value.clear();
    if (!openFound && !closeFound)
        return false;

    // The ">" that ends this tag. Searching from the tag (not from the start of the line) keeps an
    // earlier element on the same line, such as "</folder><placemark id=...>", from hiding it.
    const size_t afterName = openFound ? p1 + open1.size() : npos;
    const size_t tagEnd = openFound ? s.find('>', afterName) : npos;

    std::string_view v;
    if (openFound && p2 == npos && tagEnd != npos) {
        // Attributes: drop the character before ">" ("/" of "/>", or a closing quote).
        // tagEnd > afterName here, since "<name>" would have been found as open2.
        v = std::string_view(s).substr(afterName, tagEnd - afterName - 1);
    } else if (const size_t start = p2 != npos ? p2 + open2.size() : afterName;
               openFound && start < s.size()) {
        // After a plain opening tag; or, when the tag's attributes run on to the next line, after
        // the tag name.
        v = PrefixOfCharacters(std::string_view(s).substr(start), kMaxValueCharacters);
        if (closeFound)
            v = v.substr(0, v.find(close)); // npos keeps the whole value
    } else if (closeFound && p3 > 0) {
        v = std::string_view(s).substr(0, p3);
    }
    value = std::string(Trim(v));
    return true;
}

std::vector<std::string> SplitText(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}
