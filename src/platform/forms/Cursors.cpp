/*
 * Keeps a process-wide table of cursors by number, draws the program's crosshair, and sets the
 * wait cursor for a scope. Cursors are registered into the table and later looked up by windows; a
 * number never registered falls back to the arrow.
 */
#include "platform/forms/Cursors.h"

#include <QApplication>
#include <QBitmap>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

QHash<int, QCursor>& Registry()
{
    // A function-local static, so the table exists on first use whatever the order of static
    // initialisation.
    static QHash<int, QCursor> registry;
    return registry;
}

} // namespace

void RegisterCursor(int number, const QCursor& cursor)
{
    // insert replaces any cursor registered earlier under the same number.
    Registry().insert(number, cursor);
}

QCursor ProgramCursor(int number)
{
    return Registry().value(number, QCursor(Qt::ArrowCursor));
}

QCursor MakeCrosshairCursor()
{
    constexpr int kSize = 32;
    // The hot spot is at 15 in a 32-pixel image; with a gap of 3 the arms end at 12 and start
    // again at 18, leaving the centre clear.
    constexpr int kCentre = 15;
    constexpr int kGap = 3; // pixels kept clear around the hot spot
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // A white outline under a black line keeps the cross visible on dark and light maps alike.
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 3}, std::pair{QColor(Qt::black), 1}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(kCentre, 1, kCentre, kCentre - kGap);
        painter.drawLine(kCentre, kCentre + kGap, kCentre, kSize - 2);
        painter.drawLine(1, kCentre, kCentre - kGap, kCentre);
        painter.drawLine(kCentre + kGap, kCentre, kSize - 2, kCentre);
    }
    // The painter must be ended before the pixmap is handed to QCursor.
    painter.end();
    return QCursor(pixmap, kCentre, kCentre);
}

HourglassCursor::HourglassCursor()
{
    // Override cursors stack, and each constructor is matched by exactly one restore in the
    // destructor, so nested guards unwind in order.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

HourglassCursor::~HourglassCursor()
{
    QApplication::restoreOverrideCursor();
}
