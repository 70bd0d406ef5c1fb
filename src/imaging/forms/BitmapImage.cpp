/*
 * Wraps a Bitmap's pixel memory in a QImage of the matching format, adding a 256-entry opaque
 * colour table for 8-bit bitmaps.
 */
#include "imaging/forms/BitmapImage.h"

#include <QList>

namespace {

QImage::Format ImageFormatOf(tPixelFormat format)
{
    switch (format) {
    case tPixelFormat::pf8bit: return QImage::Format_Indexed8;
    case tPixelFormat::pf16bit: return QImage::Format_RGB16;
    case tPixelFormat::pf24bit: return QImage::Format_BGR888;
    case tPixelFormat::pf32bit: return QImage::Format_ARGB32;
    }
    // Reached only by a format value outside the listed ones.
    return QImage::Format_BGR888;
}

} // namespace

QImage BitmapImage(const Bitmap& bitmap)
{
    if (bitmap.empty())
        return {};
    // Passing the stride lets padded rows line up with the bitmap's own layout.
    QImage image(bitmap.bits(), bitmap.width(), bitmap.height(), static_cast<qsizetype>(bitmap.stride()),
                 ImageFormatOf(bitmap.format()));
    if (bitmap.format() == tPixelFormat::pf8bit) {
        QList<QRgb> table(256);
        for (int i = 0; i < 256; ++i)
            table[i] = qRgb(bitmap.palette()[i].r, bitmap.palette()[i].g, bitmap.palette()[i].b);
        image.setColorTable(table);
    }
    return image;
}
