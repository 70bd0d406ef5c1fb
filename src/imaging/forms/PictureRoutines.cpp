/*
 * Shows bitmaps in picture controls and draws on their pictures. Before drawing, the picture is
 * converted in place to RGB32 when it is Indexed8 or BGR888, so later draws reuse the converted
 * image. Pens are widened by the picture-to-control width ratio, and ControlToPicture maps control
 * positions to image pixels for DrawRectOnImage. The edge cursor is kept as a single entry on Qt's
 * override cursor stack, tracked by one file-wide flag.
 */
#include "imaging/forms/PictureRoutines.h"

#include "imaging/forms/BitmapImage.h"
#include "imaging/forms/PictureControl.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>

namespace {

int WidenedPen(const PictureControl* control, int penWidth)
{
    const int controlWidth = control->width();
    if (controlWidth <= 0)
        return penWidth;
    // Example: a picture 2000 pixels wide shown 500 pixels wide with pen 1 gives 2000 x 1 / 500 =
    // 4, so the line stays about one screen pixel wide. The 64-bit product avoids overflow.
    return std::max(penWidth, static_cast<int>(static_cast<long long>(control->picture().width()) * penWidth / controlWidth));
}

QColor ToQColor(Colour colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// The picture in a format QPainter can draw on (an Indexed8 copy of an 8-bit bitmap cannot be).
bool MakePaintable(QImage& picture)
{
    if (picture.isNull())
        return false;
    if (picture.format() == QImage::Format_Indexed8 || picture.format() == QImage::Format_BGR888)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    return !picture.isNull();
}

QPen MakePen(const PictureControl* control, Colour colour, int penWidth)
{
    QPen pen(ToQColor(colour));
    pen.setWidth(WidenedPen(control, penWidth));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

Qt::CursorShape ShapeFor(tEdgeCursor kind)
{
    switch (kind) {
    case tEdgeCursor::Move: return Qt::SizeAllCursor;
    case tEdgeCursor::SizeLeftRight: return Qt::SizeHorCursor;
    case tEdgeCursor::SizeUpDown: return Qt::SizeVerCursor;
    case tEdgeCursor::SizeTopLeftBottomRight: return Qt::SizeFDiagCursor;
    case tEdgeCursor::SizeTopRightBottomLeft: return Qt::SizeBDiagCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace

void ShowBitmapInImage(const Bitmap* bitmap, bool full, int percent, PictureControl* control)
{
    if (!bitmap || !control)
        return;
    if (full) {
        control->setFillsParent(true);
    } else {
        control->setFillsParent(false);
        // Example: percent 200 and a 100 x 50 bitmap give 200 x 102 / 100 = 204 by 200 x 52 / 100
        // = 104.
        const long long w = static_cast<long long>(percent) * (bitmap->width() + 2) / 100;
        const long long h = static_cast<long long>(percent) * (bitmap->height() + 2) / 100;
        control->resize(static_cast<int>(std::clamp<long long>(w, 0, QWIDGETSIZE_MAX)),
                        static_cast<int>(std::clamp<long long>(h, 0, QWIDGETSIZE_MAX)));
    }
    // copy() detaches the image from the bitmap's memory, so the control keeps valid pixels after
    // the bitmap changes or goes away.
    control->setPicture(BitmapImage(*bitmap).copy());
    control->repaint();
}

void DrawLineOnImage(PictureControl* control, tPoint p1, tPoint p2, Colour colour, int penWidth)
{
    try {
        if (!control || !MakePaintable(control->picture()))
            return;
        QPainter painter(&control->picture());
        // Source mode writes the pen colour as is instead of blending it with what lies below.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setPen(MakePen(control, colour, penWidth));
        painter.drawLine(p1.x, p1.y, p2.x, p2.y);
        painter.end();
        control->update();
    } catch (...) {
        // A picture too large to convert or paint simply gets no line.
    }
}

void DrawRectOnImage(PictureControl* control, tRect rect, int penWidth, bool convert, Colour colour)
{
    try {
        if (!control || !MakePaintable(control->picture()))
            return;
        if (convert) {
            const tPoint topLeft = ControlToPicture(control, {rect.left, rect.top});
            const tPoint bottomRight = ControlToPicture(control, {rect.right, rect.bottom});
            rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        }
        QPainter painter(&control->picture());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setPen(MakePen(control, colour, penWidth));
        // Ends one pixel above the start so the last corner is closed.
        const QPolygon outline({QPoint(rect.left, rect.top), QPoint(rect.right, rect.top), QPoint(rect.right, rect.bottom),
                                QPoint(rect.left, rect.bottom), QPoint(rect.left, rect.top - 1)});
        painter.drawPolyline(outline);
        painter.end();
        control->update();
    } catch (...) {
    }
}

void FrameImage(PictureControl* control, int penWidth, Colour colour)
{
    if (!control)
        return;
    // The control's corners are converted to picture pixels: a 500 x 250 control showing a 1000 x
    // 500 picture is framed from (0,0) to (998,498).
    DrawRectOnImage(control, {0, 0, control->width() - 1, control->height() - 1}, penWidth, true, colour);
}

tPoint ControlToPicture(const PictureControl* control, tPoint point)
{
    const long long cw = control->width(), ch = control->height();
    // Integer division truncates toward zero; the 64-bit product keeps large pictures from
    // overflowing.
    return {cw > 0 ? static_cast<int>(point.x * static_cast<long long>(control->picture().width()) / cw) : point.x,
            ch > 0 ? static_cast<int>(point.y * static_cast<long long>(control->picture().height()) / ch) : point.y};
}

tPoint PictureToControl(const PictureControl* control, tPoint point)
{
    const long long pw = control->picture().width(), ph = control->picture().height();
    return {pw > 0 ? static_cast<int>(point.x * static_cast<long long>(control->width()) / pw) : point.x,
            ph > 0 ? static_cast<int>(point.y * static_cast<long long>(control->height()) / ph) : point.y};
}

namespace {
// Whether CursorForEdge has pushed its cursor onto the application's override stack; it pushes once
// and changes it afterwards, so one RestoreEdgeCursor undoes it without touching other overrides.
bool edgeCursorSet = false;
} // namespace

void CursorForEdge(tPoint direction)
{
    const QCursor cursor(ShapeFor(EdgeCursorKind(direction)));
    // While this file's cursor is still on the stack, it is replaced rather than a second entry
    // pushed. If the stack has been emptied elsewhere, a fresh entry is pushed.
    if (edgeCursorSet && QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(cursor);
        return;
    }
    QGuiApplication::setOverrideCursor(cursor);
    edgeCursorSet = true;
}

void RestoreEdgeCursor()
{
    if (edgeCursorSet && QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    // Cleared in every case, so the next CursorForEdge pushes a fresh entry.
    edgeCursorSet = false;
}
