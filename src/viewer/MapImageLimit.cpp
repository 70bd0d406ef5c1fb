/*
 * Rejects a map whose pixel count exceeds the shared image limit.
 */
#include "viewer/MapImageLimit.h"

#include "platform/KorvathError.h"

void CheckMapImageSize(const std::string& controlName, int width, int height)
{
    // Widened before multiplying so that two large ints cannot overflow.
    if (static_cast<std::int64_t>(width) * height <= kMaxMapPixels)
        return;
    throw KorvathError("Component \"%s\": Cannot use map image, maximum of %s pixels exceeded (size of map is %d x %d)",
                       {controlName, std::to_string(kMaxMapPixels), std::to_string(width), std::to_string(height)});
}
