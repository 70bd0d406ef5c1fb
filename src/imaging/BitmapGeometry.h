#pragma once
// Bitmap routines that turn, cut, copy, paste, scale and brighten whole bitmaps or parts of them.
// They work in the bitmap's own pixel format with row-span loops; a "bitmap variable" is a
// std::unique_ptr<Bitmap> that may hold no bitmap. Errors (running out of memory, a negative size)
// are thrown as KorvathError.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"

#include <cstdint>
#include <functional>
#include <memory>

// The source turned by `angle` degrees, counter-clockwise on screen for a positive angle; nearest
// neighbour. The result is the bounding box of the turned source, Round(w|c| + h|s|) x
// Round(w|s| + h|c|), filled with `fill` where no source pixel lands, in the source's pixel format
// (an 8-bit source keeps its colour table; the fill becomes its nearest entry). 90, 180 and 270
// degrees move every pixel of an even-sized bitmap without loss. Throws for a non-finite angle.
Bitmap RotatedCopy(const Bitmap& source, Colour fill, double angle);

// Replaces the bitmap by its RotatedCopy. False when the variable holds no bitmap. The caller shows
// the busy cursor meanwhile.
bool RotateBitmap(std::unique_ptr<Bitmap>& bitmap, Colour fill, double angle);

// The destination becomes a new copy of the source (format, size, palette, pixels). False without a
// source.
bool CopyBitmap(const Bitmap* source, std::unique_ptr<Bitmap>& destination);

// The destination becomes a new bitmap of the source's format and of the rectangle's size holding the
// source's pixels inside the rectangle; parts of the rectangle outside the source stay black (zero).
// False without a source; throws for a rectangle of negative size.
bool CopyBitmapRect(const Bitmap* source, tRect rect, std::unique_ptr<Bitmap>& destination);

// Replaces the bitmap by the part from p1 (upper left) to p2 (lower right), both corner pixels
// included. `recalibrate`, when given, runs first with the two corners: the calibration moves its
// points into the cut map (maps captured from the globe). False when the variable holds no bitmap.
bool CutBitmap(std::unique_ptr<Bitmap>& bitmap, tPoint p1, tPoint p2,
               const std::function<void(tPoint, tPoint)>& recalibrate = {});

// Draws the whole source into the destination with its top-left corner at `at`, pixel for pixel;
// the destination keeps its format and pixels falling outside it are dropped. False when either is
// absent.
bool DrawBitmapAt(const Bitmap* source, Bitmap* destination, tPoint at);

// Scales the whole source to width x height by area averaging. A destination that is absent or is
// the source itself becomes a bitmap of the source's format; another existing destination keeps its
// format. Nothing happens without a source; throws for a negative size.
void ResizeBitmap(const Bitmap* source, std::unique_ptr<Bitmap>& destination, int width, int height);

// Adds `amount` to the blue, green and red channel of every pixel, clamped to 0..255. An 8-bit
// bitmap maps the changed colours back to the nearest halftone entries (and gets the halftone palette).
void ShiftBrightness(Bitmap& bitmap, std::int16_t amount);
// The same for the pixels inside `rect` (its Right column and Bottom row included) when `inside`, or
// for those outside it otherwise.
void ShiftBrightnessRect(Bitmap& bitmap, std::int16_t amount, tRect rect, bool inside);
