#include "matrix/ComposeResult.h"
#include "platform/WorkCancelled.h"

#include "imaging/BitmapGeometry.h"
#include "imaging/ImageFiles.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <new>

namespace {

// Maps in drawing order: columns outer, rows inner.
template <class Visit>
void ForEachInDrawingOrder(tMapList& list, Visit&& visit)
{
    for (int c = 1; c <= list.colCount; ++c)
        for (int r = 1; r <= list.rowCount; ++r)
            visit(list.maps[static_cast<size_t>(mapIndex(list, r, c))]);
}

bool HasSize(const tSingleMap& map)
{
    return map.width > 0 && map.height > 0;
}

} // namespace

Bitmap ComposeResult(tMapList& list, tPixelFormat format, const std::function<bool(tSingleMap&)>& load, bool releaseAfter,
                     const tMapDecoder& fullColour, const tComposeProgress& progress)
{
    // The final size first, so the result is allocated once rather than grown map by map.
    int64_t width = 0;
    int64_t height = 0;
    const tSingleMap* largest = nullptr;
    int toDraw = 0;
    ForEachInDrawingOrder(list, [&](tSingleMap& map) {
        const bool loadedHere = !HasSize(map) && !map.bitmap && load(map);
        if (map.bitmap && !map.bitmap->empty()) {
            map.width = map.bitmap->width();
            map.height = map.bitmap->height();
        }
        if (!HasSize(map))
            return;
        ++toDraw;
        const int64_t right = int64_t{map.x} + map.width;
        const int64_t bottom = int64_t{map.y} + map.height;
        if (right > width || bottom > height)
            largest = &map;
        width = std::max(width, right);
        height = std::max(height, bottom);
        if (releaseAfter && loadedHere)
            map.bitmap.reset(); // loaded only for its size; drawn below after loading once more
    });

    Bitmap result;
    if (width > 0 && height > 0) {
        try {
            if (width > INT32_MAX || height > INT32_MAX)
                throw std::bad_alloc();
            result = Bitmap(static_cast<int>(width), static_cast<int>(height), format);
        } catch (const std::exception&) {
            throw KorvathError("Out_of_resources!\r\nThe result_map could_not be_created by_the row=%d and col=%d\r\n"
                               "Actually size %d(Width) x %d(Height) pixel",
                               {std::to_string(largest->row), std::to_string(largest->col),
                                std::to_string(int64_t{largest->x} + largest->width),
                                std::to_string(int64_t{largest->y} + largest->height)});
        }
        result.fill(0xFFFFFF);
    }

    int drawn = 0;
    ForEachInDrawingOrder(list, [&](tSingleMap& map) {
        if (!HasSize(map))
            return;
        if (fullColour && !map.adjusted) {
            if (const std::unique_ptr<Bitmap> picture = fullColour(map); picture && !picture->empty())
                DrawBitmapAt(picture.get(), &result, {map.x, map.y});
        } else {
            if (!map.bitmap)
                load(map);
            if (map.bitmap && !map.bitmap->empty())
                DrawBitmapAt(map.bitmap.get(), &result, {map.x, map.y});
        }
        if (releaseAfter)
            map.bitmap.reset();
        if (progress && !progress(++drawn, toDraw))
            throw tWorkCancelled();
    });
    return result;
}

Bitmap ComposeStitchResult(tMapList& list, tPixelFormat format, bool singleMaps8bit, bool loadNotUntil,
                           const tComposeProgress& progress)
{
    const auto load = [singleMaps8bit](tSingleMap& map) { return LoadMapPicture(map, singleMaps8bit); };
    tMapDecoder fullColour;
    if (singleMaps8bit && format != tPixelFormat::pf8bit)
        fullColour = [](const tSingleMap& map) {
            std::unique_ptr<Bitmap> picture;
            LoadMapImage(map.fileName, picture, false);
            return picture;
        };
    return ComposeResult(list, format, load, loadNotUntil, fullColour, progress);
}
