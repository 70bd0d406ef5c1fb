/*
 * Turns a georeference into the linear column mapping and the row function used to sample images
 * by Mercator u and v, and reads world files and .prj texts into georeferences. FindWorldFile
 * locates the world file, ReadSmallTextFile loads it and any .prj, CoordinatesOfPrj classifies the
 * .prj, and ReadWorldFile combines them, throwing KorvathError on bad input.
 */
#include "earth/Georeference.h"

#include "platform/AsciiCase.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string_view text) { return AsciiLowerCase(text); }

bool Contains(const std::string& text, const char* part) { return Lower(text).find(Lower(part)) != std::string::npos; }

} // namespace

// Web Mercator rows are linear in v: v 0.5 (y 0) with originY 1000 and pixelHeight 10 gives row
// 100; geographic rows go through the latitude, so they are not linear.
double tImageMapping::Row(double v) const
{
    if (georeference.coordinates == tGeoCoordinates::WebMercator)
        return (georeference.originY - (0.5 - v) * kMercatorWorldMetres) / georeference.pixelHeight;
    return (georeference.originY - MercatorVToLatitude(v)) / georeference.pixelHeight;
}

tImageMapping ImageMappingOf(const tGeoreference& g)
{
    tImageMapping m;
    m.georeference = g;
    // Both systems make the column linear in u: a geographic image with originX -180 and
    // pixelWidth 0.5 gets columnPerU 720 and columnOffset 0, so u 0.5 (longitude 0) lands on
    // column 360.
    if (g.coordinates == tGeoCoordinates::WebMercator) {
        // x = (u - 0.5) * world
        m.columnPerU = kMercatorWorldMetres / g.pixelWidth;
        m.columnOffset = (-0.5 * kMercatorWorldMetres - g.originX) / g.pixelWidth;
    } else {
        // longitude = u * 360 - 180
        m.columnPerU = 360.0 / g.pixelWidth;
        m.columnOffset = (-180.0 - g.originX) / g.pixelWidth;
    }
    return m;
}

std::optional<std::string> FindWorldFile(const std::string& imagePath)
{
    const fs::path image(imagePath);
    const std::string extension = Lower(image.extension().string());
    if (extension.size() < 2)
        return std::nullopt;
    const std::string ext = extension.substr(1);
    const std::string stem = Lower(image.stem().string());
    // For Map.TIF the candidates are map.tfw, map.tifw and map.wld, tried in that order.
    const std::string candidates[] = {stem + "." + ext.front() + ext.back() + "w", stem + "." + ext + "w", stem + ".wld"};
    std::error_code error;
    const fs::path folder = image.has_parent_path() ? image.parent_path() : fs::path(".");
    // Names on disk are lowercased before comparing, so their case does not matter; the error code
    // turns an unreadable folder into no entries instead of an exception.
    for (const std::string& wanted : candidates)
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
            if (Lower(entry.path().filename().string()) == wanted && entry.is_regular_file(error))
                return entry.path().string();
    return std::nullopt;
}

std::string ReadSmallTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[4096];
    // The limit is checked before each read, so the text can pass 1 MiB by up to one buffer.
    while (in && text.size() < (1u << 20)) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

std::optional<tGeoCoordinates> CoordinatesOfPrj(const std::string& wkt)
{
    // Projected WKT nests a GEOGCS inside, so it is tested first; a projection without a Mercator
    // marker is refused rather than read as degrees.
    if (Contains(wkt, "PROJCS") || Contains(wkt, "PROJCRS")) {
        if (Contains(wkt, "3857") || Contains(wkt, "Pseudo") || Contains(wkt, "Auxiliary_Sphere") ||
            Contains(wkt, "Popular_Visualisation") || Contains(wkt, "900913"))
            return tGeoCoordinates::WebMercator;
        return std::nullopt;
    }
    if (Contains(wkt, "GEOGCS") || Contains(wkt, "GEOGCRS"))
        return tGeoCoordinates::Geographic;
    return std::nullopt;
}

tGeoreference ReadWorldFile(const std::string& worldFilePath, const std::string& prjText)
{
    std::istringstream in(ReadSmallTextFile(worldFilePath));
    double n[6];
    for (double& value : n) {
        std::string word;
        if (!(in >> word))
            throw KorvathError("The_world_file %s has_not_six_numbers", {worldFilePath});
        char* end = nullptr;
        value = std::strtod(word.c_str(), &end);
        // The whole word must be a number: 12abc is refused.
        if (!end || *end != '\0')
            throw KorvathError("The_world_file %s has_not_six_numbers", {worldFilePath});
    }
    const double a = n[0], d = n[1], b = n[2], e = n[3], c = n[4], f = n[5];
    if (!std::isfinite(a) || !std::isfinite(e) || a == 0 || e == 0 || !std::isfinite(c) || !std::isfinite(f))
        throw KorvathError("The_world_file %s has_a_zero_or_invalid_pixel_size", {worldFilePath});
    if (d != 0 || b != 0)
        throw KorvathError("The_world_file %s describes_a_rotated_image, which_the_globe_cannot_show", {worldFilePath});
    tGeoreference g;
    g.pixelWidth = a;
    g.pixelHeight = -e;
    // World files give the first pixel's centre; half a step back reaches the corner: a 0.5, c
    // -179.75 give originX -180, and e -0.5, f 89.75 give originY 90.
    g.originX = c - a / 2;
    g.originY = f - e / 2;
    if (!prjText.empty()) {
        const std::optional<tGeoCoordinates> coordinates = CoordinatesOfPrj(prjText);
        if (!coordinates)
            throw KorvathError("%s is_in_a_projection_the_globe_cannot_show (only_geographic_or_Web_Mercator_coordinates)",
                               {worldFilePath});
        g.coordinates = *coordinates;
    } else {
        g.coordinates = std::abs(c) <= 360 && std::abs(f) <= 90 && std::abs(a) < 1 ? tGeoCoordinates::Geographic
                                                                                   : tGeoCoordinates::WebMercator;
    }
    return g;
}
