#pragma once
// korvath-stitch: the map-matrix road without a window. The files are collected as "Load all maps"
// collects them, every join is decided by the self-search as the window decides it under immediate
// start, every question is answered with "accept the offered best", no tool opens.

#include "cli/StitchArguments.h"

#include <ostream>

// 3: the result or the positions file could not be written (the maps were fine).
enum : int { kStitchDone = 0, kStitchJoinFailed = 1, kStitchBadInput = 2, kStitchWriteFailed = 3 };

// Runs the whole command; messages and progress go to `err`. Returns the exit status.
int RunBatchStitch(const tStitchArguments& arguments, std::ostream& err);
