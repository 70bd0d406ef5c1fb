#include "viewer/CalibrationFiles.h"

#include "imaging/ImageFiles.h"
#include "platform/AtomicFile.h"
#include "platform/KorvathError.h"
#include "viewer/CalibrationPoints.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : int {
    kOzi = 1,
    kTouratech = 2,
    kGpsTracker = 3,
    kGlobalMapper = 4,
    kFugawi = 5,
    kWorldFile = 6,
    kMapInfo = 7,
    kGpsDash = 8,
};

std::string BaseName(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string Beside(const std::string& imageFileName, const std::string& extension)
{
    return BaseName(imageFileName) + "." + extension;
}

// The world file and the coordinate system it is written in.
void AddWorldFile(std::vector<tOutputFile>& files, tGraphicFormat imageFormat, const tMapCalibration& map, const tCalibrationModel& model)
{
    files.push_back({Beside(map.imageFileName, WorldFileExtension(imageFormat)), WorldFileText(model)});
    files.push_back({Beside(map.imageFileName, "prj"), ProjectionFileText(model)});
}

// One file of the set being saved.
struct tTarget {
    std::string path;
    std::string staged;
    std::string backup; // a second name of the replaced file while the set is committed; empty when none
    bool existed = false;
    mode_t mode = 0;
    bool committed = false;
};

// A writer's error names the staging file; the user knows the file by its real name.
KorvathError NamingTarget(const KorvathError& error, const tTarget& target)
{
    std::vector<std::string> args = error.args();
    for (std::string& arg : args)
        if (arg == target.staged)
            arg = target.path;
    return KorvathError(error.key(), args);
}

void RemoveQuietly(const std::string& path)
{
    if (!path.empty())
        std::remove(path.c_str());
}

// Puts the folder back after a failed commit: new files go, replaced ones come back.
void RollBack(std::vector<tTarget>& targets)
{
    for (tTarget& t : targets) {
        if (!t.committed) {
            RemoveQuietly(t.staged);
            RemoveQuietly(t.backup);
        } else if (!t.backup.empty()) {
            std::rename(t.backup.c_str(), t.path.c_str());
        } else if (!t.existed) {
            RemoveQuietly(t.path);
        }
    }
}

} // namespace

tMapCalibration CalibrationOfMap(const tCalibPointSet& set, const std::string& imageFileName, int width, int height)
{
    tMapCalibration map{imageFileName, width, height, {}};
    for (int k = 1; k <= kCalibPointCount; ++k) {
        const tCalibPoint& p = set.points[static_cast<size_t>(k)];
        if (p.status == kCalibNotSet || p.pixelX == kUnplacedPixel || p.pixelY == kUnplacedPixel)
            continue;
        map.points.push_back({p.pixelX, p.pixelY, p.latitude, p.longitude});
    }
    return map;
}

std::string WorldFileExtension(tGraphicFormat imageFormat)
{
    // First and last letter of the image's extension, then "w": what readers look for first.
    switch (imageFormat) {
    case tGraphicFormat::Bmp: return "bpw";
    case tGraphicFormat::Png: return "pgw";
    case tGraphicFormat::Tif: return "tfw";
    default: return "jgw";
    }
}

std::vector<tOutputFile> CalibrationFiles(int format, tGraphicFormat imageFormat, const tMapCalibration& map)
{
    const tCalibrationModel model(map.points);
    std::vector<tOutputFile> files;
    const std::string& image = map.imageFileName;
    switch (format) {
    case kOzi: files.push_back({Beside(image, "map"), OziMapText(map, model)}); break;
    case kTouratech: {
        // Named after the whole image name, so that map.jpg and map.png keep calibrations of their own.
        std::string name = image;
        for (char& c : name)
            if (c == '.')
                c = '_';
        files.push_back({name + ".cal", TouratechCalText(map, model)});
        break;
    }
    case kGpsTracker: files.push_back({Beside(image, "geo"), GpsTrackerGeoText(map, model)}); break;
    case kGlobalMapper:
        files.push_back({Beside(image, "gmw"), GlobalMapperWorkspaceText(map, model)});
        AddWorldFile(files, imageFormat, map, model);
        break;
    case kFugawi: files.push_back({Beside(image, "jpr"), FugawiJprText(map, model)}); break;
    case kWorldFile: AddWorldFile(files, imageFormat, map, model); break;
    case kMapInfo: files.push_back({Beside(image, "tab"), MapInfoTabText(map, model)}); break;
    case kGpsDash: files.push_back({Beside(image, "mcx"), GpsDashMcxText(map, model)}); break;
    default: throw KorvathError("Unknown calibration_format %d", {std::to_string(format)});
    }
    return files;
}

std::vector<tOutputFile> CalibrationFileSet(const std::vector<int>& formats, tGraphicFormat imageFormat,
                                            const tMapCalibration& map)
{
    std::vector<tOutputFile> set;
    for (const int format : formats)
        for (tOutputFile& file : CalibrationFiles(format, imageFormat, map)) {
            const bool known = std::any_of(set.begin(), set.end(), [&](const tOutputFile& f) { return f.fileName == file.fileName; });
            if (!known)
                set.push_back(std::move(file));
        }
    return set;
}

std::string StagingPathFor(const std::string& target)
{
    return target + ".saving-" + std::to_string(::getpid());
}

void SaveMapFiles(const std::string& folder, const std::string& imageFileName, const Bitmap& map, tGraphicFormat imageFormat,
                  tPixelFormat pixelFormat, int quality, const std::vector<tOutputFile>& texts, const tRowProgress& progress)
{
    std::vector<tTarget> targets;
    const auto add = [&](const std::string& name) {
        tTarget t;
        t.path = (std::filesystem::path(folder) / name).string();
        t.staged = StagingPathFor(t.path);
        struct stat info {};
        if (::lstat(t.path.c_str(), &info) == 0) {
            if (!S_ISREG(info.st_mode))
                throw KorvathError("%s is_not a file and cannot be_replaced", {t.path});
            t.existed = true;
            t.mode = info.st_mode & 07777;
        }
        targets.push_back(std::move(t));
    };
    add(imageFileName);
    for (const tOutputFile& file : texts)
        add(file.fileName);

    // Stage: every file whole beside its target.
    for (size_t k = 0; k < targets.size(); ++k) {
        tTarget& t = targets[k];
        try {
            if (k == 0)
                SaveMapImage(t.staged, map, imageFormat, pixelFormat, quality, progress);
            else
                WriteFileAtomically(t.staged, texts[k - 1].text);
            if (t.existed)
                ::chmod(t.staged.c_str(), t.mode); // a replaced file keeps its permissions
        } catch (const KorvathError& error) {
            RollBack(targets);
            throw NamingTarget(error, t);
        } catch (...) {
            RollBack(targets);
            throw;
        }
    }

    // Commit: keep a second name of each replaced file until all renames have succeeded. Where
    // the file system has no hard links, that file cannot come back after a failed commit.
    for (tTarget& t : targets)
        if (t.existed) {
            t.backup = t.path + ".previous-" + std::to_string(::getpid());
            std::remove(t.backup.c_str());
            if (::link(t.path.c_str(), t.backup.c_str()) != 0)
                t.backup.clear();
        }
    for (tTarget& t : targets) {
        if (std::rename(t.staged.c_str(), t.path.c_str()) != 0) {
            const int error = errno;
            RollBack(targets);
            throw KorvathError("File %s could_not be_written: %s", {t.path, std::strerror(error)});
        }
        t.committed = true;
    }
    for (tTarget& t : targets)
        RemoveQuietly(t.backup);
}
