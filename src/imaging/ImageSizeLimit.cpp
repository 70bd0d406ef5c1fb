/*
 * Checks the image size a file claims against fixed side and pixel limits and against free memory,
 * then allocates the bitmap. Every failure becomes a KorvathError naming the file.
 */
#include "imaging/ImageSizeLimit.h"

#include "platform/AvailableMemory.h"
#include "platform/KorvathError.h"

#include <new>

void CheckImageSize(const std::string& path, std::int64_t width, std::int64_t height, int bytesPerPixel,
                    std::uint64_t availableBytes)
{
    const std::string w = std::to_string(width), h = std::to_string(height);
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        throw KorvathError("File %s has an invalid size of %d x %d pixels", {path, w, h});
    if (width * height > kMaxImagePixels)
        throw KorvathError("Map %s of %d x %d pixels is_too_large: the limit is %d pixels",
                           {path, w, h, std::to_string(kMaxImagePixels)});
    // Both sides are below 2^29 and the product below 10^9: no overflow here.
    const auto needed = static_cast<std::uint64_t>(width * height) * static_cast<std::uint64_t>(bytesPerPixel);
    if (availableBytes > 0 && needed > availableBytes) {
        // The need is rounded up and the available memory down: 1 MB plus one byte needed against
        // 1.5 MB available reads as 2 MB against 1 MB.
        constexpr std::uint64_t megabyte = 1 << 20;
        throw KorvathError("Map %s of %d x %d pixels needs %d MB of memory, only %d MB are available",
                           {path, w, h, std::to_string((needed + megabyte - 1) / megabyte),
                            std::to_string(availableBytes / megabyte)});
    }
}

void CheckImageSize(const std::string& path, std::int64_t width, std::int64_t height, int bytesPerPixel)
{
    CheckImageSize(path, width, height, bytesPerPixel, AvailableMemoryBytes());
}

Bitmap NewImageBitmap(const std::string& path, std::int64_t width, std::int64_t height, tPixelFormat format)
{
    CheckImageSize(path, width, height, BytesPerPixel(format));
    try {
        // The side limit keeps width and height within int.
        return Bitmap(static_cast<int>(width), static_cast<int>(height), format);
    } catch (const std::bad_alloc&) {
    } catch (const KorvathError&) {
    }
    // Reached only when the Bitmap constructor threw bad_alloc or KorvathError; errors from the
    // size checks pass through unchanged.
    throw KorvathError("Not_enough memory to_read %s", {path});
}
