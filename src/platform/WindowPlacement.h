#pragma once
// Where the self-search's tool windows open: over their caller, a little right of and below it and a
// little smaller, so that the caller's frame still shows behind them, in normal state.

class QWidget;
class QSize;

// `window` at the caller's place shifted by `offset` both ways and `shrink` smaller both ways, at
// least `minimum`. Without a caller the window keeps its size and place.
void PlaceOverCaller(QWidget* window, QWidget* caller, int offset, int shrink, const QSize& minimum);
