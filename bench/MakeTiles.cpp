// Cuts a picture into a rows x cols matrix of overlapping JPEG tiles, the way screen captures overlap:
// about `overlap` pixels between neighbours with small random offsets along and across each join.
// The picture is a generated map-like one, or any image given with --picture (a rendered map, say).
// Writes the tiles as a0.jpg, a1.jpg, ... (rows a.., columns 0..) and their true places in the
// picture to offsets.txt ("row col x y" per line), and for every join how much detail its true
// overlap holds to joins.txt ("row col changed": see LeastChangeUnderShift).
//   korvath_make_tiles OUT_DIR ROWS COLS [TILE_W TILE_H OVERLAP QUALITY]
//                      [--picture FILE] [--at X Y] [--along N] [--across N] [--seed S]
// --at places tile (1,1) (default 40, 40); --along and --across draw the offsets along and across each
// join from -N..N (defaults -10..10 along, -5..5 across).

#include "MapLikeImage.h"

#include "imaging/BitmapGeometry.h"
#include "imaging/ImageFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

struct tOptions {
    std::string picture;
    int left = 40;
    int top = 40;
    int along = 10;
    std::optional<int> across;
    unsigned seed = 2024;
};

bool ParseOptions(int argc, char** argv, int first, tOptions& options)
{
    for (int i = first; i < argc; ++i) {
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (!std::strcmp(argv[i], "--picture") && (v = value())) {
            options.picture = v;
        } else if (!std::strcmp(argv[i], "--at") && (v = value()) && i + 1 < argc) {
            options.left = std::atoi(v);
            options.top = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--along") && (v = value())) {
            options.along = std::atoi(v);
        } else if (!std::strcmp(argv[i], "--across") && (v = value())) {
            options.across = std::atoi(v);
        } else if (!std::strcmp(argv[i], "--seed") && (v = value())) {
            options.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        } else {
            return false;
        }
    }
    return true;
}

// Landmarks: small symbols scattered at random, as towns, peaks and labels are on a real map, so
// every part of the generated picture is recognisable (the base picture alone repeats itself).
void ScatterLandmarks(Bitmap& picture, std::mt19937& random)
{
    const int width = picture.width(), height = picture.height();
    std::uniform_int_distribution<int> px(0, width - 8), py(0, height - 8), kind(0, 5);
    static constexpr Colour kSymbols[] = {MakeColour(200, 30, 30), MakeColour(20, 20, 20), MakeColour(30, 90, 200),
                                          MakeColour(240, 200, 20), MakeColour(120, 60, 160), MakeColour(250, 250, 250)};
    for (long n = 0, count = long(width) * height / 150; n < count; ++n) {
        const int x0 = px(random), y0 = py(random);
        const Colour colour = kSymbols[kind(random)];
        for (int y = y0; y < y0 + 5; ++y)
            for (int x = x0; x < x0 + 5; ++x)
                picture.setPixelColour(x, y, colour);
    }
}

// How decidable a join is at all: the fewest pixels of the overlap `rect` that change in the clean
// picture when it is shifted by more than 2 and at most `reach` pixels in some direction. An overlap
// of plain fill, or one crossed only by a straight line, matches itself shifted along the line and
// scores 0: no search can place such a join, however it compares. Pixels shifted off the picture
// count as changed. Counting stops at `enough`, which any overlap with real detail reaches.
int64_t LeastChangeUnderShift(const Bitmap& picture, tRect rect, int reach, int64_t enough)
{
    const int bpp = picture.bytesPerPixel();
    int64_t least = enough;
    for (int sy = -reach; sy <= reach; ++sy)
        for (int sx = -reach; sx <= reach; ++sx) {
            if (std::abs(sx) <= 2 && std::abs(sy) <= 2)
                continue;
            int64_t changed = 0;
            for (int y = rect.top; y < rect.bottom && changed < least; ++y) {
                const int ys = y + sy;
                if (ys < 0 || ys >= picture.height()) {
                    changed += rect.width();
                    continue;
                }
                const uint8_t* a = picture.row(y);
                const uint8_t* b = picture.row(ys);
                // Plain rows are the common case where it matters: whole rows that match cost one compare.
                if (rect.left + sx >= 0 && rect.right + sx <= picture.width()
                    && std::memcmp(a + static_cast<size_t>(rect.left) * bpp, b + static_cast<size_t>(rect.left + sx) * bpp,
                                   static_cast<size_t>(rect.width()) * bpp) == 0)
                    continue;
                for (int x = rect.left; x < rect.right; ++x) {
                    const int xs = x + sx;
                    if (xs < 0 || xs >= picture.width()) {
                        ++changed;
                        continue;
                    }
                    const uint8_t* p = a + static_cast<size_t>(x) * bpp;
                    const uint8_t* q = b + static_cast<size_t>(xs) * bpp;
                    bool same = true;
                    for (int k = 0; k < bpp; ++k)
                        same &= p[k] == q[k];
                    changed += !same;
                }
            }
            least = std::min(least, changed);
        }
    return least;
}

} // namespace

int main(int argc, char** argv)
{
    const auto usage = [] {
        std::fprintf(stderr, "usage: korvath_make_tiles OUT_DIR ROWS COLS [TILE_W TILE_H OVERLAP QUALITY]\n"
                             "                          [--picture FILE] [--at X Y] [--along N] [--across N] [--seed S]\n");
        return 2;
    };
    if (argc < 4)
        return usage();
    int positional = 4;
    while (positional < argc && positional < 8 && std::strncmp(argv[positional], "--", 2) != 0)
        ++positional;
    tOptions options;
    if (!ParseOptions(argc, argv, positional, options))
        return usage();
    const auto number = [&](int index, int otherwise) { return index < positional ? std::atoi(argv[index]) : otherwise; };
    const std::string out = argv[1];
    const int rows = std::atoi(argv[2]), cols = std::atoi(argv[3]);
    const int tileW = number(4, 1200);
    const int tileH = number(5, 900);
    const int overlap = number(6, 100);
    const int quality = number(7, 90);
    if (rows < 1 || rows > 26 || cols < 1 || cols > 16) {
        std::fprintf(stderr, "rows 1..26, columns 1..16\n");
        return 2;
    }
    std::mt19937 random(options.seed);
    std::uniform_int_distribution<int> jitter(-options.along, options.along);
    std::uniform_int_distribution<int> acrossJitter(-options.across.value_or(0), options.across.value_or(0));
    const auto across = [&] { return options.across ? acrossJitter(random) : jitter(random) / 2; };
    // Top-left corners: rows step down by tileH - overlap, columns right by tileW - overlap, each
    // with a small random deviation along and across the join.
    std::vector<std::vector<std::pair<int, int>>> at(rows, std::vector<std::pair<int, int>>(cols));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (r == 0 && c == 0)
                at[r][c] = {options.left, options.top};
            else if (r == 0)
                at[r][c] = {at[r][c - 1].first + tileW - overlap + jitter(random), at[r][c - 1].second + across()};
            else
                at[r][c] = {at[r - 1][c].first + across(), at[r - 1][c].second + tileH - overlap + jitter(random)};
            at[r][c].first = std::max(0, at[r][c].first);
            at[r][c].second = std::max(0, at[r][c].second);
        }
    int width = 0, height = 0;
    for (const auto& row : at)
        for (const auto& [x, y] : row) {
            width = std::max(width, x + tileW + options.left);
            height = std::max(height, y + tileH + options.top);
        }

    std::unique_ptr<Bitmap> loaded;
    Bitmap generated;
    const Bitmap* picture = nullptr;
    if (options.picture.empty()) {
        generated = MapLikeImage(width, height);
        ScatterLandmarks(generated, random);
        picture = &generated;
    } else {
        if (!LoadMapImage(options.picture, loaded, false) || !loaded) {
            std::fprintf(stderr, "cannot read %s\n", options.picture.c_str());
            return 2;
        }
        const int needW = width - options.left, needH = height - options.top;
        if (loaded->width() < needW || loaded->height() < needH) {
            std::fprintf(stderr, "%s is %d x %d; the tiles need %d x %d\n", options.picture.c_str(), loaded->width(),
                         loaded->height(), needW, needH);
            return 2;
        }
        picture = loaded.get();
    }
    std::filesystem::create_directories(out);
    std::ofstream offsets(out + "/offsets.txt");
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            std::unique_ptr<Bitmap> tile;
            CopyBitmapRect(picture, {at[r][c].first, at[r][c].second, at[r][c].first + tileW, at[r][c].second + tileH}, tile);
            const std::string name = std::string(1, char('a' + r)) + "0123456789abcdef"[c] + ".jpg";
            SaveMapImage(out + "/" + name, *tile, tGraphicFormat::Jpg, tPixelFormat::pf24bit, quality);
            offsets << r + 1 << ' ' << c + 1 << ' ' << at[r][c].first << ' ' << at[r][c].second << '\n';
        }
    // The search looks as far as half its 50-pixel band either way. joins.txt: "row col changed",
    // 2000 meaning 2000 or more.
    constexpr int kReach = 25;
    std::ofstream joins(out + "/joins.txt");
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (r == 0 && c == 0)
                continue;
            const auto [sx, sy] = at[r][c];
            const auto [tx, ty] = r == 0 ? at[r][c - 1] : at[r - 1][c];
            const tRect overlap{std::max(sx, tx), std::max(sy, ty), std::min(sx, tx) + tileW, std::min(sy, ty) + tileH};
            joins << r + 1 << ' ' << c + 1 << ' ' << LeastChangeUnderShift(*picture, overlap, kReach, 2000) << '\n';
        }
    std::printf("%d x %d tiles of %d x %d from a %d x %d picture in %s\n", rows, cols, tileW, tileH, picture->width(),
                picture->height(), out.c_str());
    return 0;
}
