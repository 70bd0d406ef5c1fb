/*
 * Keeps an INI file as a vector of its lines without their line endings, and answers every read
 * and write by scanning those lines. FindSection finds the first matching header, SectionEnd gives
 * the line of the next header, and FindKey searches between the two. Writes replace a value inside
 * its line or insert a new line, so comments, blank lines and unknown keys come back unchanged
 * from Text().
 */
#include "platform/IniFile.h"

#include "platform/AsciiCase.h"
#include "platform/AtomicFile.h"

#include <fstream>
#include <sstream>

namespace {

constexpr size_t kMaxIniBytes = 16u << 20; // a settings file is a few kB; refuse to slurp anything huge

bool IsBlankChar(char c)
{
    // Every control character and the space count as blank; UTF-8 bytes lie above ' ' as unsigned
    // char, so they are never trimmed.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlankChar(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlankChar(s.back()))
        s.remove_suffix(1);
    return s;
}

// The name of a "[name]" header line, or nothing for other lines.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    // Text after the first ']' is ignored, so "[Grid] ; note" names "Grid", and "[]" gives an
    // empty name.
    const size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

bool IsComment(std::string_view line)
{
    line = Trim(line);
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = AsciiLower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<int32_t> ParseHex(std::string_view digits)
{
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    // The value wraps into the signed range: "FFFFFFFF" gives -1 and "80000000" gives INT32_MIN.
    return static_cast<int32_t>(value);
}

std::string SanitizedValue(std::string_view value)
{
    // A line break inside a value would split it into a second line of the file.
    std::string out(value);
    for (char& c : out)
        if (c == '\n' || c == '\r')
            c = ' ';
    return out;
}

} // namespace

std::optional<int32_t> ParseIniInteger(std::string_view text)
{
    text = Trim(text);
    if (text.empty())
        return std::nullopt;
    if (text.front() == '$')
        return ParseHex(text.substr(1));
    // The text must have at least three characters, so a bare "0x" falls through to the decimal
    // parse and fails at the 'x'.
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ParseHex(text.substr(2));

    bool negative = false;
    size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The check runs after each digit, so the int64 never overflows on a long digit string.
        // 2^31 itself passes so that "-2147483648" reaches INT32_MIN, while "2147483648" is
        // refused below.
        if (value > int64_t{1} << 31)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

IniFile::IniFile(std::string path) : path_(std::move(path))
{
    // Binary mode keeps the "\r" of CRLF lines, which the split below removes and crlf_ records.
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A file over the limit, or one whose size cannot be told, reads as empty, like a missing
    // file.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxIniBytes)
        return;
    in.seekg(0);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), size))
        return;

    // A UTF-8 byte order mark would otherwise become part of the first section name.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    crlf_ = text.find("\r\n") != std::string::npos;
    size_t start = 0;
    // A final newline ends the loop without adding an empty line, and Text() writes one after each
    // line, so "a=1\n" comes back as it was.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines_.push_back(std::move(line));
        start = end + 1;
    }
}

std::optional<size_t> IniFile::FindSection(std::string_view section) const
{
    // The first matching header wins; a later section of the same name is never read or written.
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        if (name && EqualsIgnoringAsciiCase(*name, section))
            return i;
    }
    return std::nullopt;
}

size_t IniFile::SectionEnd(size_t headerLine) const
{
    size_t i = headerLine + 1;
    while (i < lines_.size() && !SectionName(lines_[i]))
        ++i;
    return i;
}

std::optional<IniFile::KeyLine> IniFile::FindKey(std::string_view section, std::string_view key) const
{
    const auto header = FindSection(section);
    if (!header)
        return std::nullopt;
    const size_t end = SectionEnd(*header);
    for (size_t i = *header + 1; i < end; ++i) {
        const std::string& line = lines_[i];
        // Comment lines are skipped even when they hold '=', so a commented-out ";size=5" is not
        // found as key "size".
        if (IsComment(line))
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        if (!EqualsIgnoringAsciiCase(Trim(std::string_view(line).substr(0, eq)), key))
            continue;
        // valueStart lies past the blanks after '=', so WriteString keeps "key = " spaced as the
        // file had it.
        size_t valueStart = eq + 1;
        while (valueStart < line.size() && IsBlankChar(line[valueStart]))
            ++valueStart;
        return KeyLine{i, valueStart};
    }
    return std::nullopt;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return FindKey(section, key).has_value();
}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const
{
    const auto found = FindKey(section, key);
    if (!found)
        return std::nullopt;
    return std::string(Trim(std::string_view(lines_[found->line]).substr(found->valueStart)));
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    auto value = Read(section, key);
    return value ? std::move(*value) : std::string(fallback);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const
{
    const auto value = Read(section, key);
    if (!value)
        return fallback;
    // A value that is present but not a number, such as "yes", also gives the fallback.
    return ParseIniInteger(*value).value_or(fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const
{
    // The fallback passes through ReadInteger as 1 or 0, so a value that fails to parse keeps it.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string clean = SanitizedValue(value);
    if (const auto found = FindKey(section, key)) {
        std::string& line = lines_[found->line];
        line = line.substr(0, found->valueStart) + clean;
        return;
    }
    std::string newLine = std::string(key) + "=" + clean;
    if (const auto header = FindSection(section)) {
        // After the section's last non-blank line, so blank separator lines stay between sections.
        size_t insertAt = SectionEnd(*header);
        // Example: in a section with one key line followed by two blank lines before the next
        // header, the new line goes right after the key line, ahead of the blanks.
        while (insertAt > *header + 1 && Trim(lines_[insertAt - 1]).empty())
            --insertAt;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(newLine));
        return;
    }
    // A new section goes at the end, after one blank line unless the text already ends with a
    // blank line.
    if (!lines_.empty() && !Trim(lines_.back()).empty())
        lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(newLine));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

std::string IniFile::Text() const
{
    const char* eol = crlf_ ? "\r\n" : "\n";
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += eol;
    }
    return text;
}

void IniFile::Save() const
{
    WriteFileAtomically(path_, Text());
}
