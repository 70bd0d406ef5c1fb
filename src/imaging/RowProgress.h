#pragma once
// How far a long row-by-row loop over a picture (writing a map file) has come: rows done of all
// rows. An answer of false stops the loop with tWorkCancelled; a writer then leaves no file behind.

#include "platform/WorkCancelled.h"

#include <functional>

using tRowProgress = std::function<bool(int rowsDone, int rows)>;

// Tells `progress` every 64 rows and at the last; throws tWorkCancelled when it answers false.
inline void ReportRows(const tRowProgress& progress, int rowsDone, int rows)
{
    if (progress && (rowsDone % 64 == 0 || rowsDone == rows) && !progress(rowsDone, rows))
        throw tWorkCancelled();
}
