#pragma once
// The capture window's size by the view-area setting: the globe view sits left of a 192-pixel page
// column and is as high as the window's client area.

struct tCaptureWindowSize {
    int clientWidth = 0, clientHeight = 0;
    bool viewFollowsWindow = true; // false: the view keeps viewWidth x viewHeight at the top-left
    int viewWidth = 0, viewHeight = 0;
};

inline constexpr int kCapturePageWidth = 192;
inline constexpr int kCaptureMinOuterWidth = 705, kCaptureMinOuterHeight = 546;

// viewArea 0: a fixed 256 x 256 view; 1: the view fills the window of 689 x 510; 2: that window
// 512 pixels wider and higher, but no larger than the screen's available area.
tCaptureWindowSize CaptureWindowSize(int viewArea, int screenWidth, int screenHeight);
