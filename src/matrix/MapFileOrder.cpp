/*
 * Assigns the image files of a folder to matrix cells. CollectMapFiles keeps the folder names with
 * the first file's extension that are not below the first file's name, alphabetically or place by
 * place under a two-character pattern. It sorts them, then fills cells outer by inner (rows then
 * columns when byRows). Each cell takes either the next name in order or the name the pattern
 * derives for it. Advanced, MatchesPattern and OfferedPatterns share the rule that a letter place
 * counts up to "z" and a digit place up to "f".
 */
#include "matrix/MapFileOrder.h"

#include "platform/AsciiCase.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    // Lower-casing first makes "A" to "F" count as hexadecimal digits.
    c = AsciiLower(c);
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The start character advanced by `steps` in the kind of the code character: letters count on
// through the character codes up to "z", hexadecimal digits up to "f"; beyond, a blank.
char Advanced(char start, int steps, char codeKind)
{
    // Examples: digit kind, "9" plus 3 gives "c", "e" plus 2 gives a blank. Letter kind, "y" plus
    // 1 gives "z" and plus 2 a blank.
    if (IsDigit(codeKind)) {
        const int value = HexValue(start) + steps;
        return (HexValue(start) >= 0 && value < 16) ? "0123456789abcdef"[value] : ' ';
    }
    const int code = static_cast<unsigned char>(start) + steps;
    return code <= 'z' ? static_cast<char>(code) : ' ';
}

bool Below(char a, char b)
{
    // Compared as unsigned, so characters above 127 sort after plain ASCII.
    return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
}

} // namespace

std::vector<std::string> OfferedPatterns(int rowCount, int colCount, tMapSequence sequence)
{
    const int outer = sequence == tMapSequence::byRows ? rowCount : colCount;
    const int inner = sequence == tMapSequence::byRows ? colCount : rowCount;
    std::vector<std::string> offered;
    // Letter places allow 26 values and digit places 15. Example: 20 rows, 12 columns, byRows
    // offers "a1" and "aa" only.
    if (outer <= 26 && inner <= 15)
        offered.emplace_back("a1");
    if (outer <= 15 && inner <= 26)
        offered.emplace_back("1a");
    if (rowCount <= 15 && colCount <= 15)
        offered.emplace_back("11");
    if (rowCount <= 26 && colCount <= 26)
        offered.emplace_back("aa");
    return offered;
}

bool MatchesPattern(std::string_view name, std::string_view code)
{
    if (name.size() != code.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char n = name[i];
        // A digit place in the code needs a hexadecimal digit in the name. Any other place accepts
        // any non-digit of code 32 or more, including a blank.
        if (IsDigit(code[i]) ? HexValue(n) < 0 : (static_cast<unsigned char>(n) < 32 || IsDigit(n)))
            return false;
    }
    return true;
}

uint8_t MapFormatOfExtension(std::string_view extension)
{
    // The extension arrives with its dot, and only its last three characters are compared,
    // case-insensitively: ".jpeg" ends in "peg" and gives 4.
    if (extension.size() < 3)
        return 4;
    const std::string last = AsciiLowerCase(extension.substr(extension.size() - 3));
    static constexpr std::string_view kKinds[] = {"bmp", "jpg", "png", "tif"};
    for (uint8_t kind = 0; kind < 4; ++kind)
        if (last == kKinds[kind])
            return kind;
    return 4;
}

tMapFileCollection CollectMapFiles(const std::string& firstFile, int rowCount, int colCount, tMapSequence sequence,
                                   std::string_view patternCode, const std::vector<std::string>& folderFiles)
{
    tMapFileCollection result;
    const std::filesystem::path path(firstFile);
    const std::string folder = path.parent_path().string();
    const std::string fileName = AsciiLowerCase(path.filename().string());
    const std::string ext = AsciiLowerCase(path.extension().string());
    // The first file's name up to its first dot: "A1.Map.png" gives "a1" with the extension
    // ".png".
    result.first = fileName.substr(0, fileName.find('.'));
    const bool byPattern = !patternCode.empty();

    // On a mismatch, the result has no assignments and keeps mapFormat 0.
    if (byPattern && (result.first.size() != 2 || !MatchesPattern(result.first, patternCode))) {
        result.firstMismatch = true;
        return result;
    }

    // Candidates: lower-case name up to the first occurrence of the extension -> the name on disk.
    struct Candidate {
        std::string name;
        std::string onDisk;
    };
    std::vector<Candidate> kept;
    for (const std::string& onDisk : folderFiles) {
        const std::string lower = AsciiLowerCase(onDisk);
        // Without an extension, any name containing a dot is skipped. Otherwise a name must end
        // with the first file's extension in any case.
        if (ext.empty() ? lower.find('.') != std::string::npos : !lower.ends_with(ext))
            continue;
        // Cut at the first occurrence of the extension: "b2.png.png" gives "b2".
        const std::string name = ext.empty() ? lower : lower.substr(0, lower.find(ext));
        if (!byPattern) {
            if (name < result.first)
                continue;
        } else if (!MatchesPattern(name, patternCode) || Below(name[0], result.first[0]) || Below(name[1], result.first[1])) {
            continue;
        }
        kept.push_back({name, onDisk});
    }
    // Names equal after lower-casing keep their folder order. In alphabetical mode they fill
    // separate cells.
    std::stable_sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) { return a.name < b.name; });
    result.mapFormat = MapFormatOfExtension(ext);

    const int outerCount = sequence == tMapSequence::byRows ? rowCount : colCount;
    const int innerCount = sequence == tMapSequence::byRows ? colCount : rowCount;
    size_t nextInOrder = 0;
    for (int outer = 1; outer <= outerCount; ++outer) {
        for (int inner = 1; inner <= innerCount; ++inner) {
            const Candidate* taken = nullptr;
            if (!byPattern) {
                // Alphabetical cells take candidates in sorted order until they run out; later
                // cells stay empty.
                if (nextInOrder < kept.size())
                    taken = &kept[nextInOrder++];
            } else {
                // Example: first "a1", code "a1", byRows, outer 3, inner 4 gives "c4" for row 3,
                // column 4.
                const std::string wanted{Advanced(result.first[0], outer - 1, patternCode[0]),
                                         Advanced(result.first[1], inner - 1, patternCode[1])};
                const auto found = std::find_if(kept.begin(), kept.end(), [&](const Candidate& c) { return c.name == wanted; });
                if (found != kept.end())
                    taken = &*found;
            }
            if (!taken)
                continue;
            tMapFileAssignment& cell = result.assignments.emplace_back();
            // Outer and inner are mapped back to row and column by the sequence.
            cell.row = sequence == tMapSequence::byRows ? outer : inner;
            cell.col = sequence == tMapSequence::byRows ? inner : outer;
            cell.name = taken->name;
            // The path uses the name's on-disk case, not the lower-cased one.
            cell.fileName = (std::filesystem::path(folder) / taken->onDisk).string();
        }
    }
    return result;
}

std::vector<std::string> OrdinaryFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // An error opening or advancing ends the listing and keeps the names found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code statError;
        // An entry whose status cannot be read counts as not a regular file and is skipped.
        if (name.starts_with('.') || !it->is_regular_file(statError))
            continue;
        names.push_back(name);
    }
    return names;
}
