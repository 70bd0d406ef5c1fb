#pragma once
// Where the globe's imagery comes from. A source paints blocks of view pixels: it is told the
// Mercator position of the block's first pixel centre and the Mercator step from one pixel to the
// next, and fills the block's rows. Sources are asked from several render threads at once, so
// Render must be safe to call concurrently (sources are immutable after opening, or lock their
// caches themselves).

#include "earth/WebMercator.h"
#include "imaging/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What lies outside a source's coverage, and where a tile is missing or damaged.
inline constexpr Colour kOutsideCoverageColour = MakeColour(176, 176, 170);

struct tRenderBlock {
    tMercatorPoint origin;    // the centre of the block's top-left pixel
    double unitsPerPixel = 0; // Mercator units from one pixel centre to the next, both ways
    int width = 0, height = 0;
    bool terrain = true;      // relief shading (the "Terrain" feature)
};

class MapSource {
public:
    virtual ~MapSource() = default;
    // Fills block.width x block.height pixels of blue, green, red bytes, rows `stride` bytes apart.
    virtual void Render(const tRenderBlock& block, std::uint8_t* bgr, std::size_t stride) const = 0;
    // What the source shows, for the globe window's title line (a file or folder name).
    virtual std::string Description() const = 0;
};

// Fills `count` pixels of a BGR row with one colour.
void FillBgrRow(std::uint8_t* bgr, int count, Colour colour);
