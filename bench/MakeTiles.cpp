// Cuts a generated map-like picture into a rows x cols matrix of overlapping JPEG tiles, the way
// screen captures overlap: about `overlap` pixels between neighbours with small random offsets
// across each join. Writes the tiles as a0.jpg, a1.jpg, ... (rows a.., columns 0..) and their true
// places in the picture to offsets.txt ("row col x y" per line).
//   korvath_make_tiles OUT_DIR ROWS COLS [TILE_W TILE_H OVERLAP QUALITY]

#include "MapLikeImage.h"

#include "imaging/BitmapGeometry.h"
#include "imaging/ImageFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: korvath_make_tiles OUT_DIR ROWS COLS [TILE_W TILE_H OVERLAP QUALITY]\n");
        return 2;
    }
    const std::string out = argv[1];
    const int rows = std::atoi(argv[2]), cols = std::atoi(argv[3]);
    const int tileW = argc > 4 ? std::atoi(argv[4]) : 1200;
    const int tileH = argc > 5 ? std::atoi(argv[5]) : 900;
    const int overlap = argc > 6 ? std::atoi(argv[6]) : 100;
    const int quality = argc > 7 ? std::atoi(argv[7]) : 90;
    if (rows < 1 || rows > 26 || cols < 1 || cols > 16) {
        std::fprintf(stderr, "rows 1..26, columns 1..16\n");
        return 2;
    }
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> jitter(-10, 10);
    // Top-left corners: rows step down by tileH - overlap, columns right by tileW - overlap, each
    // with a small random deviation along and across the join.
    std::vector<std::vector<std::pair<int, int>>> at(rows, std::vector<std::pair<int, int>>(cols));
    const int margin = 40;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (r == 0 && c == 0)
                at[r][c] = {margin, margin};
            else if (r == 0)
                at[r][c] = {at[r][c - 1].first + tileW - overlap + jitter(random), at[r][c - 1].second + jitter(random) / 2};
            else
                at[r][c] = {at[r - 1][c].first + jitter(random) / 2, at[r - 1][c].second + tileH - overlap + jitter(random)};
            at[r][c].first = std::max(0, at[r][c].first);
            at[r][c].second = std::max(0, at[r][c].second);
        }
    int width = 0, height = 0;
    for (const auto& row : at)
        for (const auto& [x, y] : row) {
            width = std::max(width, x + tileW + margin);
            height = std::max(height, y + tileH + margin);
        }
    Bitmap picture = MapLikeImage(width, height);
    // Landmarks: small symbols scattered at random, as towns, peaks and labels are on a real map, so
    // every part of the picture is recognisable (the base picture alone repeats itself).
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
    std::filesystem::create_directories(out);
    std::ofstream offsets(out + "/offsets.txt");
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            std::unique_ptr<Bitmap> tile;
            CopyBitmapRect(&picture, {at[r][c].first, at[r][c].second, at[r][c].first + tileW, at[r][c].second + tileH}, tile);
            const std::string name = std::string(1, char('a' + r)) + "0123456789abcdef"[c] + ".jpg";
            SaveMapImage(out + "/" + name, *tile, 1, 2, quality);
            offsets << r + 1 << ' ' << c + 1 << ' ' << at[r][c].first << ' ' << at[r][c].second << '\n';
        }
    std::printf("%d x %d tiles of %d x %d from a %d x %d picture in %s\n", rows, cols, tileW, tileH, width, height, out.c_str());
    return 0;
}
