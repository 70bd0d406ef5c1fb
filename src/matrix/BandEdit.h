#pragma once
// What the band editor does, without its window: the user moves and resizes the search band over the
// source map's near half and moves the target area over the target half. Both halves are shown side by
// side in one composite picture, whose coordinates this model works in. Band rectangles here include
// their Right and Bottom pixels.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"
#include "matrix/JoinSetup.h"

// The composite picture: the target half at (0,0), the source half beside it behind a 3-pixel gap,
// right of it for a horizontal join and below it for a vertical one.
struct tBandComposite {
    tPoint sourceOffset;   // composite = source coordinates + sourceOffset
    tRect sourceHalf;      // composite coordinates, Right and Bottom excluded
    tMapExtent targetHalf; // lies at (0,0)
    tMapExtent size;       // large enough for both halves
};
tBandComposite BandCompositeLayout(tPoint direction, tMapExtent targetHalf, tMapExtent sourceHalf);
// The picture in the target half's pixel format, the background showing where neither half lies.
Bitmap BuildBandComposite(const tBandComposite& layout, const Bitmap& targetHalf, const Bitmap& sourceHalf,
                          Colour background);

// A move button carries its step in one number: dx·100 + dy for the band (-100, 100, -1, 1 for one
// pixel, -1000, 1000, -10, 10 for ten), the same plus 100000 for the target area.
inline constexpr int kTargetAreaStep = 100000;
struct tMoveStep {
    bool targetArea = false;
    int dx = 0;
    int dy = 0;
    friend bool operator==(const tMoveStep&, const tMoveStep&) = default;
};
tMoveStep DecodeMoveStep(int code);

// The keys of the editor: arrows move one pixel, Home/End and Page Up/Down ten; with Shift, Alt or
// Ctrl they move the target area instead of the band.
enum class tMoveKey { Left, Right, Up, Down, Home, End, PageUp, PageDown };
int MoveStepCode(tMoveKey key, bool targetArea);

// Band width and height, as the size controls offer them.
inline constexpr int kMinBandSize = 10;
inline constexpr int kMaxBandSize = 500;

// Holds the band over the source half. A band being moved keeps its size and is pushed back inside;
// a band being resized is cut at the edge. Each axis is corrected on one side only, left (top) first,
// so a band larger than the half keeps its overhang on the far side.
void ClampBand(tRect& band, tRect sourceHalf, bool moving);

// The editor's own target area: half-extents of the band plus k/2 of them, the centre pulled inside
// the target half (one side per axis), and the start window around the centre.
struct tEditorTargetArea {
    tPoint centre;
    tRect area;
    tRect startWindow;
};
tEditorTargetArea EditorTargetArea(tRect band, tPoint centre, int overlapSetting, tMapExtent targetHalf);

enum class tBandDrag { None, MoveBand, ResizeBand, MoveTargetArea };

// What the editor hands back: the band in source coordinates and the target-area centre in
// target-half coordinates.
struct tBandEditResult {
    tRect band;
    tPoint targetCentre;
    friend bool operator==(const tBandEditResult&, const tBandEditResult&) = default;
};

class BandEditModel {
public:
    BandEditModel(tPoint direction, tMapExtent targetHalf, tMapExtent sourceHalf, const tBandEditResult& start,
                  int overlapSetting);

    const tBandComposite& composite() const { return composite_; }
    tRect band() const { return band_; } // composite coordinates
    int bandWidth() const { return band_.right - band_.left + 1; }
    int bandHeight() const { return band_.bottom - band_.top + 1; }
    tPoint targetCentre() const { return area_.centre; }
    tRect targetArea() const { return area_.area; }
    tRect startWindow() const { return area_.startWindow; }
    tBandEditResult result() const;

    // A coded button step (see DecodeMoveStep).
    void Step(int code);
    void MoveBand(int dx, int dy);
    void MoveTargetArea(int dx, int dy);
    // From the size controls: Right (Bottom) follows, Left (Top) stays.
    void SetBandWidth(int width);
    void SetBandHeight(int height);

    // What a press at the point would do; `edge` gets the EdgeHit direction of a resize.
    tBandDrag HitAt(tPoint point, tPoint& edge) const;
    // Mouse dragging in composite coordinates. The dragged edge or rectangle stays anchored to the
    // pointer: each move applies the whole way from the press, so a clamp does not make it drift.
    bool BeginDrag(tPoint point);
    void DragTo(tPoint point);
    void EndDrag();
    tBandDrag dragging() const { return drag_; }

private:
    void Refresh(tPoint centre);

    tBandComposite composite_;
    int overlap_;
    tRect band_;
    tEditorTargetArea area_;
    tBandDrag drag_ = tBandDrag::None;
    tPoint dragEdge_;
    tPoint dragFrom_;
    tRect dragBand_;
    tPoint dragCentre_;
};

// An accepted edit applied to the join: band position and size, and the start window centred on the
// target-area centre. The self-search then cuts its band image again and recomputes the target area.
void ApplyEditedBand(tJoinSetup& setup, const tBandEditResult& edit);
// The editor's starting point for a join: its band and the centre of its current target area.
tBandEditResult BandEditStart(const tJoinSetup& setup, tPoint targetAreaCentre);
