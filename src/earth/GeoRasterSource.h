#pragma once
// A georeferenced image as the globe's map: a GeoTIFF, or any image the program reads with a world
// file beside it. Reduced copies (each half the size of the one before, pixel means) are made once
// when the image is opened; views that show the image at less than half its resolution read those,
// closer views read the image itself, piece by piece (see RasterChunks). Sampling is nearest pixel,
// so at and above the image's own resolution the view shows the image's pixels as they are.

#include "earth/Georeference.h"
#include "earth/MapSource.h"
#include "earth/RasterChunks.h"

#include <memory>
#include <string>
#include <vector>

class GeoRasterSource final : public MapSource {
public:
    GeoRasterSource(std::string path, std::unique_ptr<RasterChunks> chunks, const tGeoreference& georeference);

    void Render(const tRenderBlock& block, std::uint8_t* bgr, std::size_t stride) const override;
    std::string Description() const override;

    const tGeoreference& georeference() const { return mapping_.georeference; }
    // The first reduced level kept in memory (levels in between are read from the image itself).
    int firstReducedLevel() const { return firstLevel_; }
    int levelCount() const { return firstLevel_ + static_cast<int>(levels_.size()); }

private:
    void BuildReducedLevels();
    void RenderRow(int level, double row, double u0, double step, int count, std::uint8_t* out) const;

    std::string path_;
    std::unique_ptr<RasterChunks> chunks_;
    tImageMapping mapping_;
    int firstLevel_ = 1;
    std::vector<Bitmap> levels_; // levels firstLevel_, firstLevel_ + 1, ...
};

// Opens a GeoTIFF (its own tags, else a world file) or another image with a world file. Throws
// KorvathError naming the file when it is missing or unreadable, or carries no usable georeferencing.
std::shared_ptr<const MapSource> OpenGeoRasterSource(const std::string& path);
