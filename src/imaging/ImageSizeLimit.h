#pragma once
// The largest image the program takes, and the check every image reader makes with the size a file
// claims before it allocates anything: a forged or damaged header must cost neither gigabytes nor
// minutes.

#include "imaging/Bitmap.h"

#include <cstdint>
#include <string>

// The map view's limit too: beyond it its zoom caches and copies would not fit beside the map.
constexpr std::int64_t kMaxImagePixels = 1'000'000'000;
// Each side alike, so that a row of 4-byte pixels still counts its bytes in an int.
constexpr std::int64_t kMaxImageSide = 0x7FFFFFFF / 4;

// Throws KorvathError naming the file and the size when a side lies outside 1..kMaxImageSide, when
// width x height passes kMaxImagePixels, or when the pixels at `bytesPerPixel` need more than
// `availableBytes` (0 means unknown: not checked).
void CheckImageSize(const std::string& path, std::int64_t width, std::int64_t height, int bytesPerPixel,
                    std::uint64_t availableBytes);
// The same against the memory the system has available now.
void CheckImageSize(const std::string& path, std::int64_t width, std::int64_t height, int bytesPerPixel);

// A zeroed bitmap for an image read from `path`: its size checked as above first, and a failed
// allocation reported as an error naming the file.
Bitmap NewImageBitmap(const std::string& path, std::int64_t width, std::int64_t height, tPixelFormat format);
