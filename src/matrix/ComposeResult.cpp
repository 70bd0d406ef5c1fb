/*
 * Builds the result map by drawing each map with a size at its x,y in column-major order, so later
 * maps cover earlier ones. ResultExtent measures the result from map positions and sizes, and
 * CheckResultSize compares that area with kMaxImagePixels. ComposeResult makes two passes: the
 * first loads maps that lack a size and counts those to draw, and the second allocates the bitmap
 * once, fills it white and draws. ComposeStitchResult wires in the file loader and, for an 8-bit
 * map set drawn into a deeper result, a decoder that reads each file again.
 */
#include "matrix/ComposeResult.h"
#include "platform/WorkCancelled.h"

#include "imaging/BitmapGeometry.h"
#include "imaging/ImageSizeLimit.h"
#include "imaging/ImageFiles.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <new>

namespace {

// Maps in drawing order: columns outer, rows inner.
template <class List, class Visit>
void ForEachInDrawingOrder(List& list, Visit&& visit)
{
    // Rows and columns count from 1, and mapIndex turns them into the list's index.
    for (int c = 1; c <= list.colCount; ++c)
        for (int r = 1; r <= list.rowCount; ++r)
            visit(list.maps[static_cast<size_t>(mapIndex(list, r, c))]);
}

bool HasSize(const tSingleMap& map)
{
    return map.width > 0 && map.height > 0;
}

} // namespace

tResultExtent ResultExtent(const tMapList& list)
{
    tResultExtent extent;
    ForEachInDrawingOrder(list, [&](const tSingleMap& map) {
        if (!HasSize(map))
            return;
        // The sums are taken in 64 bits so that a large x plus width cannot overflow int.
        const int64_t right = int64_t{map.x} + map.width;
        const int64_t bottom = int64_t{map.y} + map.height;
        // The map is recorded when it extends either dimension, and ties do not replace it. For
        // example, maps at x 0 and x 480, each 500 wide, give a width of 980, with the second map
        // recorded.
        if (right > extent.width || bottom > extent.height)
            extent.largest = &map;
        extent.width = std::max(extent.width, right);
        extent.height = std::max(extent.height, bottom);
    });
    return extent;
}

void CheckResultSize(const tMapList& list)
{
    const tResultExtent extent = ResultExtent(list);
    // The 64-bit product is safe here, because each extent was summed in 64 bits.
    if (extent.width * extent.height > kMaxImagePixels)
        throw KorvathError("The result_map of %d x %d pixels is_too_large: the limit is %d pixels",
                           {std::to_string(extent.width), std::to_string(extent.height), std::to_string(kMaxImagePixels)});
}

Bitmap ComposeResult(tMapList& list, tPixelFormat format, const std::function<bool(tSingleMap&)>& load, bool releaseAfter,
                     const tMapDecoder& fullColour, const tComposeProgress& progress)
{
    // The final size first, so the result is allocated once rather than grown map by map.
    int toDraw = 0;
    ForEachInDrawingOrder(list, [&](tSingleMap& map) {
        // A map is loaded only when it has neither a size nor an image. A held image's size
        // replaces the stored width and height.
        const bool loadedHere = !HasSize(map) && !map.bitmap && load(map);
        if (map.bitmap && !map.bitmap->empty()) {
            map.width = map.bitmap->width();
            map.height = map.bitmap->height();
        }
        if (HasSize(map))
            ++toDraw;
        if (releaseAfter && loadedHere)
            map.bitmap.reset(); // loaded only for its size; drawn below after loading once more
    });
    const auto [width, height, largest] = ResultExtent(list);

    Bitmap result;
    if (width > 0 && height > 0) {
        try {
            // A dimension past INT32_MAX is treated as an allocation failure, so it gets the same
            // message naming the map.
            if (width > INT32_MAX || height > INT32_MAX)
                throw std::bad_alloc();
            result = Bitmap(static_cast<int>(width), static_cast<int>(height), format);
        } catch (const std::exception&) {
            // largest is set here, because a width and height above 0 mean some map raised them
            // from 0.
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
        // The full-colour path leaves the held image unused, but still releases it below when
        // releaseAfter is set.
        if (fullColour && !map.adjusted) {
            if (const std::unique_ptr<Bitmap> picture = fullColour(map); picture && !picture->empty())
                DrawBitmapAt(picture.get(), &result, {map.x, map.y});
        } else {
            // This reloads an image that the first pass released after reading its size.
            if (!map.bitmap)
                load(map);
            if (map.bitmap && !map.bitmap->empty())
                DrawBitmapAt(map.bitmap.get(), &result, {map.x, map.y});
        }
        if (releaseAfter)
            map.bitmap.reset();
        // Only maps with a size are counted, matching toDraw. The throw leaves the lambda, and the
        // result is dropped.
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
    // The decoder is used only when maps are held at 8 bit and the result is deeper.
    if (singleMaps8bit && format != tPixelFormat::pf8bit)
        fullColour = [](const tSingleMap& map) {
            std::unique_ptr<Bitmap> picture;
            LoadMapImage(map.fileName, picture, false);
            return picture;
        };
    // loadNotUntil becomes releaseAfter, so each image is released once it is drawn.
    return ComposeResult(list, format, load, loadNotUntil, fullColour, progress);
}
