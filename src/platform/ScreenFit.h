#pragma once
// Bringing a saved window placement back onto the screens there are now: a settings file may hold a
// place on a monitor that is gone, or numbers no window can have (left=5000, width=2147483647).

#include <cstdint>
#include <vector>

struct tScreenRect {
    int64_t left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const tScreenRect&, const tScreenRect&) = default;
};

// A sound placement stays as it is: each side 1..kLargestWindowSide and at least 64 x 64 pixels of it
// on some screen (a window a little larger than its screen is the user's choice). Any other moves to
// the screen it overlaps most (the nearest screen when it overlaps none): no wider or higher than that
// screen's free area, and moved as little as needed to lie wholly on it. Without screens the
// placement stays as it is.
constexpr int64_t kLargestWindowSide = 16777215; // Qt's own limit
tScreenRect FitOnScreens(tScreenRect saved, const std::vector<tScreenRect>& screens);
