#pragma once
// Long loops run on the GUI thread and let the window breathe after each step: buttons and keys keep
// working, and act on the loop only through flags the loop tests.

void ProcessPendingEvents();
