// The manual pages and --help list the same options, and both programs say the project's version.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// Runs the command through popen and reads its output in chunks of up to 4095 characters, each
// ending at a newline or a full buffer. pclose is the deleter. If popen fails, the pointer is
// null, the loop never runs and the result is the empty string.
std::string Output(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    std::array<char, 4096> buffer;
    while (pipe && std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()))
        text += buffer.data();
    return text;
}

std::set<std::string> OptionsIn(const std::string& text)
{
    // Takes as a name one or two hyphens followed by lowercase letters and hyphens, or a bare
    // "--". It must sit between the line's start, whitespace, a comma or a quote and the same or
    // the line's end. Group 1 leaves the separator out. Example: "-o, --output FILE" yields -o and
    // --output. "--output=FILE" yields nothing, because '=' may not follow a name.
    static const std::regex option(R"((?:^|[\s,"])(--?[a-z][a-z-]*|--)(?=[\s,"]|$))");
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        found.insert((*it)[1]);
    return found;
}

// The options --help lists: the names at the start of each line of its "options:" block.
std::set<std::string> HelpOptions(const std::string& help)
{
    std::set<std::string> options;
    // The 9 skips the heading "options:\n" itself. The loop condition ends the block at the first
    // empty line.
    std::istringstream lines(help.substr(help.find("options:\n") + 9));
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        if (!line.starts_with("  -"))
            continue;
        // The search starts at 2, past the indent. Example: "  -o, --output FILE  write it" gives
        // gap 19, so only "-o, --output FILE" is scanned, and options named in the explanation are
        // not counted.
        const size_t gap = line.find("  ", 2); // the names end where the explanation begins
        for (const std::string& name : OptionsIn(line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2)))
            options.insert(name);
    }
    return options;
}

// The options the manual page's OPTIONS section describes: the tag line after every .TP.
std::set<std::string> ManualOptions(const std::string& path)
{
    // A .SH line sets inOptions to true only when it is exactly ".SH OPTIONS". Any other heading
    // ends that section.
    std::ifstream file(path);
    std::set<std::string> options;
    bool inOptions = false, tagNext = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(".SH"))
            inOptions = line == ".SH OPTIONS";
        else if (inOptions && line == ".TP")
            tagNext = true;
        else if (tagNext) {
            tagNext = false;
            line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
            // roff writes hyphens as "\-", so they are turned back first. The text after the first
            // space drops the macro, so ".B \-o, \-\-output" becomes "-o, --output". With no
            // space, npos + 1 wraps to 0 and the whole line is read.
            for (const std::string& name : OptionsIn(line.substr(line.find(' ') + 1)))
                options.insert(name);
        }
    }
    return options;
}

// The sets are sorted, so equal strings mean equal sets, and a mismatch prints both lists
// readably.
std::string Joined(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

} // namespace

TEST(ManualPages, ListTheOptionsThatHelpLists)
{
    struct Program {
        const char* binary;
        const char* page;
    };
    for (const Program& program : {Program{KORVATH_BINARY, KORVATH_MAN_DIR "/korvath.1"},
                                   Program{KORVATH_STITCH_BINARY, KORVATH_MAN_DIR "/korvath-stitch.1"},
                                   Program{KORVATH_CAPTURE_BINARY, KORVATH_MAN_DIR "/korvath-capture.1"}}) {
        const std::set<std::string> help = HelpOptions(Output(std::string(program.binary) + " --help"));
        const std::set<std::string> manual = ManualOptions(program.page);
        // If parsing failed, both sets would be empty and still equal. The minimum of three rules
        // that out.
        EXPECT_GE(help.size(), 3u) << program.binary;
        EXPECT_EQ(Joined(help), Joined(manual)) << program.binary << " --help against " << program.page;
    }
}

TEST(ManualPages, BothProgramsSayTheProjectVersion)
{
    // The output must be exactly one line, with the program name "korvath" even for the other two
    // binaries.
    EXPECT_EQ(Output(KORVATH_BINARY " --version"), "korvath " KORVATH_PROJECT_VERSION "\n");
    EXPECT_EQ(Output(KORVATH_STITCH_BINARY " --version"), "korvath " KORVATH_PROJECT_VERSION "\n");
    EXPECT_EQ(Output(KORVATH_CAPTURE_BINARY " --version"), "korvath " KORVATH_PROJECT_VERSION "\n");
}
