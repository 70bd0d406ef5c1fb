#pragma once
// The windows keep a settings value outside the dialog's range as the file gives it. When an operation
// then fails, such a value may be why: the general error report names those values beneath the error
// (key, value and the range the settings dialog offers), so that "Invalid bitmap size -7 x 50" comes
// with "The setting stitch.SearchBandAlong=-7 lies outside 10..250, the range of the settings dialog".

#include <string>

// The translated note on the settings of the program's record outside the dialog's ranges, one line
// each; empty when there are none. Installed with SetErrorNotes when the program starts.
std::string OddSettingsNote();
