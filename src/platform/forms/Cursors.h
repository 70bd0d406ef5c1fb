#pragma once
// The program's cursors by number, as windows ask for them. Number 1 is the program's own crosshair,
// shown over images where a point is picked precisely (move, join points, adjust, calibrate).

#include <QCursor>

enum : int { crCrosshairs = 1 };

void RegisterCursor(int number, const QCursor& cursor);
// The registered cursor, or the arrow for an unknown number.
QCursor ProgramCursor(int number);
// A thin crosshair with a hollow centre, so the picked pixel itself stays visible.
QCursor MakeCrosshairCursor();

// The hourglass while a long step runs; the normal cursor comes back however the step ends.
struct HourglassCursor {
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};
