// The measurements behind the self-search's safeguards, on tile matrices with known places (as
// korvath_make_tiles writes them, offsets.txt beside the tiles). For every join it places the band as
// the stitch driver does (the expected overlap taken from the true places), then compares the band
// with every window of the target area under several pixel tests, once at the band's usual place and
// once slid to the place with the most structure. It prints one line per join, test and placement:
//   matrix row col test placement structure distance bestHits rivalHits trueHits pixels
// `distance` is how far the best window lies from the true one (the larger of x and y; -1 when the
// true window is outside the area), `rivalHits` the most hits of a window more than 2 pixels away from
// the best in x or y. Ties between windows go to the one nearest the start window, as in the spiral.
//   korvath_join_probe LIST   (LIST: lines "TILE_DIR ROWS COLS OVERLAP")

#include "imaging/BitmapGeometry.h"
#include "imaging/HalftonePalette.h"
#include "imaging/ImageFiles.h"
#include "matrix/BandDetail.h"
#include "matrix/SearchImages.h"
#include "matrix/TargetArea.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct tTest {
    const char* name;
    tMatchTable table;
};

tMatchTable TableOf(const std::function<bool(const PaletteColour&, const PaletteColour&, int, int)>& match)
{
    tMatchTable table {};
    const Palette& p = HalftonePalette();
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            table[static_cast<size_t>(a) * 256 + b] = match(p[a], p[b], a, b);
    return table;
}

int Abs(int v)
{
    return v < 0 ? -v : v;
}

std::vector<tTest> Tests()
{
    const auto chebyshev = [](int limit) {
        return [limit](const PaletteColour& x, const PaletteColour& y, int, int) {
            return std::max({ Abs(x.r - y.r), Abs(x.g - y.g), Abs(x.b - y.b) }) <= limit;
        };
    };
    const auto manhattan = [](int limit) {
        return [limit](const PaletteColour& x, const PaletteColour& y, int, int) {
            return Abs(x.r - y.r) + Abs(x.g - y.g) + Abs(x.b - y.b) <= limit;
        };
    };
    const auto index = [](int limit) {
        return [limit](const PaletteColour&, const PaletteColour&, int a, int b) { return Abs(a - b) <= limit; };
    };
    return {
        { "index0", TableOf(index(0)) },
        { "index1", TableOf(index(1)) },
        { "index3", TableOf(index(3)) },
        { "index6", TableOf(index(6)) },
        { "near26", TableOf(chebyshev(26)) },
        { "near51", TableOf(chebyshev(51)) },
        { "sum51", TableOf(manhattan(51)) },
        { "near51+index1", MatchTable(tPixelTest { 1, true }) },
    };
}

int32_t Hits(const Bitmap& band, const Bitmap& target, tPoint window, const tMatchTable& match)
{
    int32_t hits = 0;
    for (int r = 0; r < band.height(); ++r) {
        const int y = window.y + r;
        if (y < 0 || y >= target.height())
            continue;
        const uint8_t* a = band.row(r);
        const uint8_t* b = target.row(y);
        for (int i = 0; i < band.width(); ++i) {
            const int x = window.x + i;
            if (x >= 0 && x < target.width())
                hits += match[static_cast<size_t>(a[i]) * 256 + b[x]];
        }
    }
    return hits;
}

struct tJoinResult {
    int distance = -1;
    int32_t best = 0, rival = 0, truth = 0;
};

tJoinResult Search(const Bitmap& band, const Bitmap& target, const tTargetArea& area, tPoint start, tPoint truth,
    const tMatchTable& match)
{
    const int a = band.width() / 2, b = band.height() / 2;
    const int cx = start.x + a, cy = start.y + b;
    std::map<std::pair<int, int>, int32_t> hits;
    tJoinResult result;
    tPoint best { start };
    int bestRing = 1 << 30;
    result.best = -1;
    for (int y = area.minCentreY; y <= area.maxCentreY; ++y)
        for (int x = area.minCentreX; x <= area.maxCentreX; ++x) {
            const tPoint window { x - a, y - b };
            const int32_t h = Hits(band, target, window, match);
            hits[{ window.x, window.y }] = h;
            const int ring = std::max(Abs(x - cx), Abs(y - cy));
            if (h > result.best || (h == result.best && ring < bestRing)) {
                result.best = h;
                best = window;
                bestRing = ring;
            }
        }
    for (const auto& [at, h] : hits)
        if (Abs(at.first - best.x) > 2 || Abs(at.second - best.y) > 2)
            result.rival = std::max(result.rival, h);
    const auto t = hits.find({ truth.x, truth.y });
    if (t != hits.end()) {
        result.truth = t->second;
        result.distance = std::max(Abs(best.x - truth.x), Abs(best.y - truth.y));
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvath_join_probe LIST\n");
        return 2;
    }
    const std::vector<tTest> tests = Tests();
    std::ifstream list(argv[1]);
    std::string dir;
    int rows = 0, cols = 0, overlap = 0;
    while (list >> dir >> rows >> cols >> overlap) {
        tMapList maps;
        RebuildMapList(maps, rows, cols);
        std::ifstream offsets(dir + "/offsets.txt");
        int r = 0, c = 0, x = 0, y = 0, x0 = 0, y0 = 0;
        while (offsets >> r >> c >> x >> y) {
            if (r == 1 && c == 1)
                x0 = x, y0 = y;
            tSingleMap& map = maps.maps[static_cast<size_t>(mapIndex(maps, r, c))];
            map.x = x - x0;
            map.y = y - y0;
            map.stitched = true;
            char name[8];
            std::snprintf(name, sizeof name, "/%c%x.jpg", 'a' + r - 1, c - 1);
            map.fileName = dir + name;
            LoadMapPicture(map, true);
        }
        const std::string matrix = dir.substr(dir.find_last_of('/') + 1);
        for (const tSingleMap& source : maps.maps) {
            if (source.row == 1 && source.col == 1)
                continue;
            const tSingleMap& target = *JoinTarget(maps, source.row, source.col);
            tJoinSetup usual;
            PrepareMatrixJoin(usual, maps, source.row, source.col, tMatrixJoinSettings { 50, 50, overlap, overlap });
            usual.sourceMap = source.bitmap.get();
            std::unique_ptr<Bitmap> half;
            CopyBitmapRect(target.bitmap.get(), usual.targetHalfRect, half);
            const Bitmap targetHalf = HalftoneCopy(*half);
            const Bitmap sourceHalftone = HalftoneCopy(*source.bitmap);
            for (const tTest& test : tests)
                for (const bool slid : { false, true }) {
                    tJoinSetup setup;
                    PrepareMatrixJoin(
                        setup, maps, source.row, source.col, tMatrixJoinSettings { 50, 50, overlap, overlap });
                    setup.sourceMap = source.bitmap.get();
                    setup.targetHalfRect = usual.targetHalfRect;
                    if (slid)
                        SlideBandOntoDetail(setup, test.table, 2, 1001); // always to the most structure
                    const tRect bandRect { setup.bandLeft, setup.bandTop, setup.bandLeft + setup.bandWidth,
                        setup.bandTop + setup.bandHeight };
                    const int32_t structure = BandStructure(sourceHalftone, bandRect, test.table);
                    const Bitmap band = CutBand(setup);
                    const tTargetArea area = ComputeTargetArea(setup, 2);
                    const tPoint truth { source.x - target.x + setup.bandLeft - setup.targetHalfRect.left,
                        source.y - target.y + setup.bandTop - setup.targetHalfRect.top };
                    const tJoinResult result = Search(band, targetHalf, area, setup.startWindow, truth, test.table);
                    std::printf("%s %d %d %s %s %d %d %d %d %d %d\n", matrix.c_str(), source.row, source.col, test.name,
                        slid ? "slid" : "usual", structure, result.distance, result.best, result.rival, result.truth,
                        band.width() * band.height());
                }
            std::fflush(stdout);
        }
    }
    return 0;
}
