#pragma once
// The manual move: the user places the source map's near half against the target half by hand. The
// picture holds the target half at a margin from its edge and the source half beside it; the source
// moves, the target stays. While they overlap, the overlap's interior is measured (matching red
// components of the two colours, in per mille) and the best placement seen is kept. Picture
// coordinates throughout; rectangles exclude their Right column and Bottom row.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"
#include "matrix/JoinSetup.h"

#include <cstdint>
#include <vector>

// What the picture emphasises: the source half (normal), or the map on which a point is to be picked.
enum class tPointMode { Normal, SourcePoint, TargetPoint };

class ManualMoveModel {
public:
    // `offset`: the source origin in target-half coordinates. Both pictures are copied (as 24 bit).
    ManualMoveModel(bool horizontal, const Bitmap& sourceHalf, const Bitmap& targetHalf, tPoint offset,
                    uint8_t tolerance);

    // Moves the source by (dx, dy) and measures the overlap anew; the disaccord display goes off.
    void MoveBy(int dx, int dy);
    // The source right against the target's far edge, without overlap.
    void ExactContact();
    // Back to the best placement seen.
    void GoToBest();
    // The placements a surround search of radius 1..5 visits, around the current one: (2R + 1)² − 1.
    std::vector<tPoint> SurroundMoves(int radius) const;

    // The composite as shown: background, target, source over it, the emphasis of the point mode, and
    // the disaccord pixels of the overlap when `disaccord` (painted in `disaccordColour`, $00BBGGRR).
    Bitmap Picture(tPointMode mode, bool disaccord, Colour disaccordColour) const;

    const tRect& target() const { return target_; }
    const tRect& source() const { return source_; }
    tMapExtent pictureSize() const { return size_; }
    bool overlapPresent() const;
    tRect overlap() const;
    int32_t overlapPermille() const { return overlapPermille_; }
    int32_t bestPermille() const { return bestPermille_; }
    bool hasBest() const { return bestPermille_ > 0; }
    bool measured() const { return measured_; }
    // The source origin in target-half coordinates: where it stands, and at the best placement.
    tPoint currentOffset() const;
    tPoint bestOffset() const;

private:
    // Matching pixels of the overlap's interior, and (when `paint` is given) the others painted there.
    int32_t Measure(Bitmap* paint, Colour colour) const;
    void Remeasure();

    bool horizontal_;
    Bitmap sourceHalf_; // 24 bit
    Bitmap targetHalf_; // 24 bit
    uint8_t tolerance_;
    tPoint margin_;
    tRect target_;
    tRect source_;
    tMapExtent size_;
    int32_t overlapPermille_ = 0;
    int32_t bestPermille_ = 0;
    tRect best_;
    bool measured_ = false;
};
