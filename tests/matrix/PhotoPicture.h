#pragma once
// Generated pictures and joins for the tests of the join search.

#include "imaging/BitmapGeometry.h"
#include "matrix/BandDetail.h"
#include "matrix/JoinSetup.h"
#include "matrix/SearchImages.h"

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

// A photograph-like picture: colours bilinearly blended between random values on a coarse and a fine
// grid, as terrain and its texture, with a little pixel noise.
inline Bitmap Photo(int w, int h, unsigned seed, int noise = 6)
{
    std::mt19937 random(seed);
    auto grid = [&](int spacing) {
        const int gw = w / spacing + 2, gh = h / spacing + 2;
        std::vector<int> values(static_cast<size_t>(gw * gh * 3));
        for (int& v : values)
            v = static_cast<int>(random() % 256);
        return std::make_tuple(spacing, gw, values);
    };
    const auto coarse = grid(29), fine = grid(5);
    auto sample = [](const auto& g, int x, int y, int channel) {
        const auto& [spacing, gw, values] = g;
        const int gx = x / spacing, gy = y / spacing;
        const double fx = double(x % spacing) / spacing, fy = double(y % spacing) / spacing;
        auto at = [&](int i, int j) { return values[static_cast<size_t>(((gy + j) * gw + gx + i) * 3 + channel)]; };
        return (at(0, 0) * (1 - fx) + at(1, 0) * fx) * (1 - fy) + (at(0, 1) * (1 - fx) + at(1, 1) * fx) * fy;
    };
    Bitmap picture(w, h, tPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = picture.row(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const double v = 0.6 * sample(coarse, x, y, c) + 0.4 * sample(fine, x, y, c)
                    + static_cast<int>(random() % (2 * noise + 1)) - noise;
                p[x * 3 + c] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
            }
    }
    return picture;
}

inline Bitmap Piece(const Bitmap& picture, tRect rect)
{
    std::unique_ptr<Bitmap> piece;
    CopyBitmapRect(&picture, rect, piece);
    return *piece;
}

// The join of `second` (right of `first`, or below it) as the stitch driver sets it up with `options`.
inline tJoinSetup PairJoin(const Bitmap& first, const Bitmap& second, bool sideBySide, const tStitchOptions& options)
{
    tMapList maps;
    RebuildMapList(maps, sideBySide ? 1 : 2, sideBySide ? 2 : 1);
    maps.maps[0].bitmap = std::make_unique<Bitmap>(first);
    maps.maps[1].bitmap = std::make_unique<Bitmap>(second);
    tJoinSetup setup;
    setup.options = options;
    PrepareMatrixJoin(setup, maps, sideBySide ? 1 : 2, sideBySide ? 2 : 1,
                      {options.searchBandAlong, options.searchBandAcross, options.horizontalOverlap, options.verticalOverlap});
    setup.sourceMap = &second;
    if (options.bandOnDetail)
        SlideBandOntoDetail(setup, MatchTable(PixelTestOf(options)), options.overlap);
    CopyBitmapRect(&first, setup.targetHalfRect, setup.targetHalf);
    setup.rows = sideBySide ? 1 : 2;
    setup.columns = sideBySide ? 2 : 1;
    setup.algorithm = tJoinAlgorithm::SelfSearch;
    setup.sourceName = "b";
    setup.targetName = "a";
    return setup;
}
