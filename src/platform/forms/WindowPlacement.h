#pragma once
// Where the self-search's tool windows open: over their caller, a little right of and below it and a
// little smaller, so that the caller's frame still shows behind them, in normal state.

class QWidget;
class QSize;

// `window` 50 pixels right of and below its caller and 100 pixels narrower and lower, at least
// `minimum`. Without a caller the window keeps its size and place.
void PlaceOverCaller(QWidget* window, QWidget* caller, const QSize& minimum);

// Moves and sizes `window` to a saved placement, brought onto the screens there are now (see
// FitOnScreens): a place on a monitor that is gone, or absurd numbers, never hide the window.
void PlaceOnScreen(QWidget* window, int left, int top, int width, int height);
