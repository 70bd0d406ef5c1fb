// Command-line companion of jpeg_vs_djpeg.sh: decodes a JPEG file through the program's own reader,
// so one process can be timed against libjpeg-turbo's djpeg on the same file.
//   korvath_jpeg_decode --write FILE [WIDTH HEIGHT]   writes the map-like test picture (quality 85)
//   korvath_jpeg_decode FILE                          decodes FILE once

#include "imaging/JpegFile.h"

#include "MapLikeImage.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    try {
        if (argc >= 3 && std::string(argv[1]) == "--write") {
            const int width = argc >= 5 ? std::stoi(argv[3]) : 4096;
            const int height = argc >= 5 ? std::stoi(argv[4]) : 4096;
            SaveJpegImage(argv[2], MapLikeImage(width, height), 85);
            return 0;
        }
        if (argc != 2) {
            std::fprintf(stderr, "usage: %s --write FILE [WIDTH HEIGHT] | FILE\n", argv[0]);
            return 2;
        }
        std::unique_ptr<Bitmap> bitmap;
        LoadJpegImage(argv[1], bitmap);
        return bitmap && !bitmap->empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
