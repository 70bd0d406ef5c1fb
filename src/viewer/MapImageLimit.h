#pragma once
// The largest map the view takes: beyond it the zoom caches and the copy the view keeps would not fit
// in memory beside the caller's own bitmap.

#include "imaging/ImageSizeLimit.h"

#include <cstdint>
#include <string>

constexpr std::int64_t kMaxMapPixels = kMaxImagePixels;

// Throws KorvathError when width x height exceeds kMaxMapPixels; the message names the control and
// the size: Component "gmMap": Cannot use map image, maximum of 1000000000 pixels exceeded (size of
// map is 40000 x 25001).
void CheckMapImageSize(const std::string& controlName, int width, int height);
