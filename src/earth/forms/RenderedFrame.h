#pragma once
// A render window that can hand over the pixels it last rendered straight from its frame, without a
// screen grab (so a capture works whatever the window manager does, and while the window is covered).

class Bitmap;

class RenderedFrame {
public:
    virtual ~RenderedFrame() = default;
    // Copies width x height pixels from the frame's top-left corner to the bitmap's, in the bitmap's
    // pixel format; parts outside either are left as they are.
    virtual void CopyFrameTo(Bitmap& bitmap, int width, int height) const = 0;
};
