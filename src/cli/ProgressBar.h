#pragma once
// The one-line progress of korvath-stitch on a terminal, redrawn in place:
//   [##########..........]  5/12 maps  0:03 elapsed  0:04 left

#include <string>

// Seconds as "m:ss", or "h:mm:ss" from an hour on.
std::string ClockText(double seconds);

// The line for `done` of `total` maps after `elapsed` seconds. The time left is the time so far per
// map placed, times the maps still to place; it is left out until a map beyond the first is placed
// (the first only loads).
std::string ProgressBarText(int done, int total, double elapsed, int width = 30);
