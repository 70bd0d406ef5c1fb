#pragma once
// A QImage that shows a Bitmap's rows in place, without copying pixels: Indexed8 with the bitmap's
// colour table, RGB16 (5-6-5), BGR888 or ARGB32, always with the bitmap's own bytes per line. The
// image is only valid while the bitmap lives and keeps its size and format; painting on it detaches a
// private copy, so the bitmap is never changed through it.

#include "imaging/Bitmap.h"

#include <QImage>

QImage BitmapImage(const Bitmap& bitmap);
