#pragma once
// What the capture run needs from whoever runs it: the waits, the progress it shows, the breaks it
// asks about and the grab of the globe's view. The capture window implements it with its pages and
// buttons; the batch command and the tests without a window.

class Bitmap;

class CaptureHost {
public:
    virtual ~CaptureHost() = default;
    // One of the capture's fixed waits (milliseconds as the program means them; a host may scale them).
    // The globe keeps flying and streaming meanwhile, on its own.
    virtual void Wait(int milliseconds) = 0;
    // The pause between two looks at the globe while waiting for it; never scaled.
    virtual void Poll(int milliseconds) = 0;
    // The scan comes to the tile in row `row`, column `col` (both from 1). False: stop the scan.
    virtual bool TileStarting(int row, int col) = 0;
    // The camera has reached the tile and the view has streamed; false: stop before the grab.
    virtual bool ContinueScan() = 0;
    // The streaming wait begins (true) or ends (false).
    virtual void ShowStreaming(bool visible) = 0;
    // The view has streamed `percent` percent; false ends the wait as it is ("Break streaming").
    virtual bool StreamingProgress(int percent) = 0;
    // Copies the globe's view into `view`, which has the view's size.
    virtual void GrabView(Bitmap& view) = 0;
};
