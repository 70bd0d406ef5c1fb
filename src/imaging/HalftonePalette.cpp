/*
 * Builds the fixed 256-entry halftone palette and the lookup tables behind NearestHalftoneIndex,
 * each once on first use through function-local statics. The tables read the palette, so the first
 * GetTables call also builds the palette. HalftoneCellReach runs every 24-bit colour through the
 * fast lookup to find how far each entry's cell reaches. NearestPaletteIndex is the brute-force
 * scan over any palette.
 */
#include "imaging/HalftonePalette.h"

#include <algorithm>
#include <cstdlib>

#include <cmath>

namespace {

Palette MakeHalftonePalette()
{
    Palette palette{};
    static constexpr std::uint8_t levels[6] = {0, 51, 102, 153, 204, 255};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette[36 * r + 6 * g + b] = {levels[r], levels[g], levels[b]};
    // k runs downward so the greys come out brightest first: k = 40 gives round(248.78) = 249 at
    // index 216, and k = 1 gives round(6.22) = 6 at index 255.
    for (int k = 40; k >= 1; --k) {
        const auto grey = static_cast<std::uint8_t>(std::lround(k * 255.0 / 41.0));
        palette[216 + (40 - k)] = {grey, grey, grey};
    }
    return palette;
}

halftone_detail::Tables MakeTables()
{
    const Palette& palette = HalftonePalette();
    halftone_detail::Tables t{};
    for (int v = 0; v < 256; ++v) {
        // Rounds to the nearest multiple of 51: v = 25 gives 50 / 51 = 0 and v = 26 gives 1, both
        // with squared error 625.
        const int level = (v + 25) / 51;
        t.cubeLevel[v] = static_cast<std::uint8_t>(level);
        t.cubeError[v] = static_cast<std::uint16_t>((v - 51 * level) * (v - 51 * level));
    }
    // For a grey level L the squared distance is sum(c^2) - 2 L s + 3 L^2 with s = r + g + b, so
    // only 3 L^2 - 2 L s decides; scanning in index order keeps the lower index on a tie.
    for (int s = 0; s <= 765; ++s) {
        int best = 216;
        long bestScore = 0;
        for (int i = 216; i < 256; ++i) {
            const long level = palette[i].r;
            const long score = 3 * level * level - 2 * level * s;
            // The i == 216 test seeds the search; strict less-than keeps the first, lower index on
            // equal scores.
            if (i == 216 || score < bestScore) {
                best = i;
                bestScore = score;
            }
        }
        t.greyIndex[s] = static_cast<std::uint8_t>(best);
        t.greyLevel[s] = palette[best].r;
    }
    return t;
}

} // namespace

const Palette& HalftonePalette()
{
    static const Palette palette = MakeHalftonePalette();
    return palette;
}

const halftone_detail::Tables& halftone_detail::GetTables()
{
    static const Tables tables = MakeTables();
    return tables;
}

const std::array<std::uint8_t, 256>& HalftoneCellReach()
{
    // Every colour once (some 70 ms, at the first use): exact, and the cells are not boxes.
    static const std::array<std::uint8_t, 256> reach = [] {
        std::array<std::uint8_t, 256> far{};
        const Palette& palette = HalftonePalette();
        const halftone_detail::Tables& t = halftone_detail::GetTables();
        for (int r = 0; r < 256; ++r)
            for (int g = 0; g < 256; ++g)
                for (int b = 0; b < 256; ++b) {
                    const std::uint8_t i = NearestHalftoneIndex(t, r, g, b);
                    // d is the largest single-channel gap to the chosen entry; far keeps the
                    // maximum per entry, and an entry no colour maps to stays 0.
                    const int d = std::max({std::abs(r - palette[i].r), std::abs(g - palette[i].g), std::abs(b - palette[i].b)});
                    far[i] = std::max<std::uint8_t>(far[i], static_cast<std::uint8_t>(d));
                }
        return far;
    }();
    return reach;
}

std::uint8_t NearestPaletteIndex(const Palette& palette, int r, int g, int b)
{
    int best = 0;
    // Starts above the largest possible distance for channels in 0..255 (3 x 255² = 195075), so
    // entry 0 is taken first and strict less-than keeps the lower index on ties.
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int dr = r - palette[i].r, dg = g - palette[i].g, db = b - palette[i].b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}
