#pragma once
// The cross of eight arrow buttons that moves a rectangle by one or ten pixels (the band editor's band
// and target area, the manual move's map), and the keys that do the same.

#include "imaging/Bitmap.h"
#include "matrix/BandEdit.h"

#include <QColor>

#include <functional>
#include <optional>

class QWidget;

QColor ToQColor(Colour colour);

// The pad: each button calls `onStep` with its coded step (MoveStepCode; a target-area step when
// `targetArea`), repeats while held and shows its key as tool tip; arrows in a shade of `colour`,
// with a swatch of it in the middle when `swatch`. Object names "sb<prefix>Up", "sb<prefix>FarLeft", ...
QWidget* MakeMovePad(const char* prefix, bool targetArea, Colour colour, bool swatch, std::function<void(int)> onStep);

// The move key of a Qt key: arrows one pixel, Home/End/Page Up/Page Down ten.
std::optional<tMoveKey> MoveKeyOf(int key);
