#pragma once
// The adjust window's map and what it does to it: turning by an angle, cutting a rectangle out, and
// going back to the map as it came; and the picture in which the map's near half lies beside a
// neighbour's part, for turning it parallel to that neighbour or checking how it fits.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"

#include <string>

// What was done to the map since it came, as far as its calibration cares: the map was turned, or
// cut to the rectangle from cutFrom to cutTo (both corner pixels included, in pixels of the map as it
// came; several cuts make one).
struct tAdjustEdits {
    bool turned = false;
    bool cut = false;
    tPoint cutFrom, cutTo;
};

class AdjustModel {
public:
    explicit AdjustModel(Bitmap map);

    const Bitmap& map() const { return map_; }
    const Bitmap& start() const { return start_; }
    bool changed() const { return changed_; }
    bool resized() const { return resized_; }
    double totalRotation() const { return totalRotation_; } // degrees, clockwise positive
    const tAdjustEdits& edits() const { return edits_; }

    // Turns the map clockwise on screen by `degrees`, aqua where no pixel of it lands.
    void Turn(double degrees);
    // Keeps the rectangle between the two corners (both included, in either order).
    void Cut(tPoint a, tPoint b);
    void UndoAll();

private:
    Bitmap map_;
    Bitmap start_;
    bool changed_ = false;
    bool resized_ = false;
    double totalRotation_ = 0;
    tAdjustEdits edits_;
};

// The map's near half beside (left layout) or below (upper layout) a neighbour's part R, 3 pixels
// apart, on a grey-green ground; rectangles exclude their Right column and Bottom row.
struct tAdjustComposite {
    Bitmap picture;
    tRect refRect;
    tRect mapRect; // where the map's near half lies; the checks move it
};
tAdjustComposite AdjustCompositeOf(const Bitmap& reference, const Bitmap& map, bool leftLayout);
// Redraws `composite` with the map's near half at `mapRect`.
void DrawAdjustComposite(tAdjustComposite& composite, const Bitmap& reference, const Bitmap& map, bool leftLayout);

// The turn that makes the line source1-source2 on the map parallel to target1-target2 on the
// neighbour: against the horizontal for an upper neighbour, the vertical for a left one.
double TargetRotation(tPoint source1, tPoint source2, tPoint target1, tPoint target2, bool leftLayout);

// The caption's additions in mode 0, given the two format keys already translated:
// "%s (Total rotation_angle = %.2f)" when the total turn is not 0 to two decimals, then
// "%s (Resize_from %dx%d to %dx%d [%d%%])" after a cut.
std::string AdjustCaption(const std::string& base, const AdjustModel& model, const std::string& rotationFormat,
                          const std::string& resizeFormat);
