#pragma once
// GDAL's command line tools for the tests that read calibration files back: whether gdalinfo is
// there, its output, and the numbers of its JSON output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline bool HaveGdalInfo()
{
    const char* path = std::getenv("PATH");
    std::string paths = path ? path : "";
    size_t start = 0;
    while (start <= paths.size()) {
        const size_t end = std::min(paths.find(':', start), paths.size());
        const std::string candidate = paths.substr(start, end - start) + "/gdalinfo";
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// The output of a GDAL command line tool; fails the test when the tool fails.
inline std::string RunGdalTool(const std::string& tool, const std::string& arguments, const std::string& file)
{
    const std::string command = tool + " " + arguments + " '" + file + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << tool;
        return {};
    }
    std::string out;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << out;
    return out;
}

inline std::string GdalInfo(const std::string& file)
{
    return RunGdalTool("gdalinfo", "-json", file);
}

// Every number inside the JSON value (array or object) that follows "key":, in order.
inline std::vector<double> JsonNumbers(const std::string& json, const std::string& key)
{
    std::vector<double> numbers;
    size_t at = json.find("\"" + key + "\"");
    if (at == std::string::npos)
        return numbers;
    at = json.find_first_of("[{", at);
    int depth = 0;
    for (; at < json.size(); ++at) {
        const char c = json[at];
        if (c == '[' || c == '{')
            ++depth;
        else if (c == ']' || c == '}') {
            if (--depth == 0)
                break;
        } else if (c == '"') {
            at = json.find('"', at + 1); // names are no numbers
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            char* end = nullptr;
            numbers.push_back(std::strtod(json.c_str() + at, &end));
            at = static_cast<size_t>(end - json.c_str()) - 1;
        }
    }
    return numbers;
}

inline void ExpectNumbers(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << what << " value " << k;
}
