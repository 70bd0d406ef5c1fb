#pragma once
// An INI text file: "[section]" header lines and "key=value" lines. Section and key names match
// without regard to (ASCII) case. Writes change the text in memory, keeping every other line as it
// was; Save replaces the file atomically, so a failed save leaves the old file whole.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniFile {
public:
    // Reads the file; a missing or unreadable file reads as empty (no error: its keys give defaults).
    explicit IniFile(std::string path);

    const std::string& path() const { return path_; }

    bool ValueExists(std::string_view section, std::string_view key) const;
    bool SectionExists(std::string_view section) const { return FindSection(section).has_value(); }
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // Decimal, "$hex" or "0xhex" (see ParseIniInteger); anything else gives the fallback.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
    // Read as an integer; every value other than 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Writes the whole text to the file atomically; throws KorvathError naming the file on failure.
    void Save() const;

    std::string Text() const;

private:
    struct KeyLine {
        size_t line;
        size_t valueStart; // offset of the value in the line (after '=' and blanks)
    };
    std::optional<size_t> FindSection(std::string_view section) const;
    size_t SectionEnd(size_t headerLine) const;
    std::optional<KeyLine> FindKey(std::string_view section, std::string_view key) const;

    std::string path_;
    std::vector<std::string> lines_;
    bool crlf_ = false;
};

// An integer as the settings file writes it: optional blanks, then decimal text with an optional sign,
// or "$" followed by hexadecimal digits, or "0x"/"0X" followed by hexadecimal digits (at least three
// characters in all). Hexadecimal values of up to eight digits wrap into the signed 32-bit range.
// Nothing else is a number; neither is a value outside the 32-bit range.
std::optional<int32_t> ParseIniInteger(std::string_view text);
