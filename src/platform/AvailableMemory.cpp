#include "platform/AvailableMemory.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// "MemAvailable:   23456789 kB" -> bytes; 0 when the key is missing.
std::uint64_t MeminfoBytes(const std::string& meminfo, const std::string& key)
{
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key + ":", 0) != 0)
            continue;
        std::istringstream fields(line.substr(key.size() + 1));
        std::uint64_t kilobytes = 0;
        fields >> kilobytes;
        return kilobytes * 1024;
    }
    return 0;
}

// The number a cgroup file holds; false when it is missing or says "max" (no limit).
bool ReadCgroupValue(const char* path, std::uint64_t& value)
{
    std::ifstream in(path);
    std::string text;
    if (!(in >> text) || text == "max")
        return false;
    try {
        value = std::stoull(text);
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

std::uint64_t AvailableMemoryBytes()
{
    std::ifstream in("/proc/meminfo");
    if (!in)
        return 0;
    const std::string meminfo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::uint64_t available = MeminfoBytes(meminfo, "MemAvailable") + MeminfoBytes(meminfo, "SwapFree");
    std::uint64_t limit = 0, used = 0;
    if (ReadCgroupValue("/sys/fs/cgroup/memory.max", limit) && ReadCgroupValue("/sys/fs/cgroup/memory.current", used)) {
        // The page cache counts as used but is given back on demand.
        std::ifstream statFile("/sys/fs/cgroup/memory.stat");
        std::string key;
        std::uint64_t value = 0;
        while (statFile >> key >> value)
            if (key == "file") {
                used -= std::min(used, value);
                break;
            }
        available = std::min(available, limit > used ? limit - used : 0);
    }
    return available;
}
