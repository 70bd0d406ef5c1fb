#pragma once
// korvath-capture's run: the capture through the stand-in globe's engine without a window, the result
// and its calibration files written as the save dialog writes them.

#include "cli/CaptureArguments.h"

#include <iosfwd>

enum : int { kCaptureDone = 0, kCaptureFailed = 1, kCaptureBadInput = 2 };

int RunBatchCapture(const tCaptureArguments& arguments, std::ostream& err);
