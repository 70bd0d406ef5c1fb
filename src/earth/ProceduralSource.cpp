/*
 * Paints the built-in world map into a block. A floating-point canvas is filled with terrain
 * colours, then gets a graticule, then roads and towns, and is finally rounded into BGR bytes.
 * Every position is derived from the block's Mercator origin and scale, and terrain and town cells
 * are fixed in the Mercator plane. This is why blocks rendered apart, on any thread, meet without
 * seams. Each Render call makes its own canvas and painter.
 */
#include "earth/ProceduralSource.h"

#include "earth/PixelFont.h"
#include "earth/ProceduralTerrain.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

struct Rgb {
    double r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

struct Stop {
    double at;
    Rgb colour;
};

// Linear between ascending stops. kSea at 0.3 lies between 0.12 and 0.45, so t = 0.18 / 0.33 ≈
// 0.55. Values past either end take the end colour.
Rgb Ramp(const Stop* stops, int count, double x)
{
    if (x <= stops[0].at)
        return stops[0].colour;
    for (int i = 1; i < count; ++i)
        if (x <= stops[i].at)
            return Mix(stops[i - 1].colour, stops[i].colour, (x - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
    return stops[count - 1].colour;
}

// Land is coloured by height, and sea by depth (the negated height).
constexpr Stop kLand[] = {{0.0, {118, 166, 96}}, {0.12, {150, 184, 104}}, {0.26, {204, 196, 136}},
                          {0.42, {176, 144, 104}}, {0.58, {146, 126, 114}}, {0.72, {236, 236, 236}}};
constexpr Stop kSea[] = {{0.0, {160, 206, 232}}, {0.12, {96, 156, 212}}, {0.45, {44, 88, 164}}, {1.0, {26, 52, 120}}};
constexpr Rgb kCoast{58, 86, 118};
constexpr Rgb kForest{62, 112, 64};
constexpr Rgb kRiver{72, 124, 204};
constexpr Rgb kGraticule{255, 255, 255};

// The pixels of a block as floating-point colours, drawn on and then packed.
class Canvas {
public:
    // Pixels start as black and are always fully overwritten by Terrain.
    Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    void Blend(int x, int y, const Rgb& c, double alpha)
    {
        // Pixels off the canvas are ignored, so shapes may run past the block's edge. An alpha
        // above 1 is capped at full cover.
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0)
            return;
        Rgb& p = at(x, y);
        p = Mix(p, c, std::min(alpha, 1.0));
    }
    // A line of `width` pixels from a to b, edges smoothed over a pixel.
    void Line(double ax, double ay, double bx, double by, double width, const Rgb& c)
    {
        // The box is limited to pixels that can be touched: half the width plus one pixel of
        // smoothing on each side.
        const double reach = width / 2 + 1;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - reach)));
        const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max(ax, bx) + reach)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min(ay, by) - reach)));
        const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max(ay, by) + reach)));
        const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5 - ax, py = y + 0.5 - ay;
                // Projects the pixel centre onto the segment. A segment of zero length measures
                // from its single point, which gives a disc.
                const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
                const double ex = px - t * dx, ey = py - t * dy;
                // Cover falls off over one pixel. For width 2, a distance of 0.5 gives 1, 1.0
                // gives 0.5, and 1.5 gives 0.
                Blend(x, y, c, width / 2 + 0.5 - std::sqrt(ex * ex + ey * ey));
            }
    }
    void Disc(double cx, double cy, double radius, const Rgb& c) { Line(cx, cy, cx, cy, 2 * radius, c); }
    void Text(const std::string& text, int left, int top, int scale, const Rgb& c)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::uint8_t* rows = GlyphRows(text[i]);
            const int gx = left + static_cast<int>(i) * kGlyphAdvance * scale;
            for (int r = 0; r < kGlyphHeight; ++r)
                for (int col = 0; col < kGlyphWidth; ++col)
                    if (rows[r] & (0x10 >> col))
                        for (int sy = 0; sy < scale; ++sy)
                            for (int sx = 0; sx < scale; ++sx)
                                Blend(gx + col * scale + sx, top + r * scale + sy, c, 1.0);
        }
    }
    void Pack(std::uint8_t* bgr, std::size_t stride) const
    {
        for (int y = 0; y < height_; ++y) {
            std::uint8_t* out = bgr + stride * static_cast<std::size_t>(y);
            const Rgb* p = pixels_.data() + static_cast<std::size_t>(y) * width_;
            for (int x = 0; x < width_; ++x, out += 3) {
                // Adding 0.5 rounds to the nearest value. The clamp catches colours pushed above
                // 255 or below 0, for example by shading up to 1.35.
                out[0] = static_cast<std::uint8_t>(std::clamp(p[x].b + 0.5, 0.0, 255.0));
                out[1] = static_cast<std::uint8_t>(std::clamp(p[x].g + 0.5, 0.0, 255.0));
                out[2] = static_cast<std::uint8_t>(std::clamp(p[x].r + 0.5, 0.0, 255.0));
            }
        }
    }

private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};

struct RoadLevel {
    // The town lattice level: cells are 1 / 2^level Mercator units wide.
    int level;
    double width;
    Rgb fill;
    double dotRadius;
    int textScale;
};
// From the trunk roads between cities down to lanes between hamlets.
constexpr RoadLevel kRoadLevels[] = {{5, 3.2, {236, 150, 60}, 4.5, 2},  {7, 2.6, {246, 210, 96}, 3.5, 2},
                                     {9, 2.0, {252, 252, 236}, 3.0, 1}, {11, 1.6, {250, 250, 250}, 2.5, 1},
                                     {13, 1.3, {244, 244, 244}, 2.0, 1}, {15, 1.1, {236, 236, 236}, 1.8, 1}};
// A level shows once its cells are this many pixels wide.
constexpr double kTownCellPixels = 110;
// The lattice of the smooth octaves (see BlockPainter::Terrain).
constexpr double kCoarsePixels = 32;
constexpr int kLatticePixels = 8;

class BlockPainter {
public:
    // Holds references to the block and the canvas, so both must outlive the painter, as they do
    // in Render.
    BlockPainter(const tRenderBlock& block, Canvas& canvas) : b_(block), canvas_(canvas) {}

    void Terrain();
    void Graticule();
    void RoadsAndTowns();

private:
    double PixelX(double u) const { return (u - b_.origin.u) / b_.unitsPerPixel + 0.5; }
    double PixelY(double v) const { return (v - b_.origin.v) / b_.unitsPerPixel + 0.5; }
    const tTown& Town(int level, std::int64_t cx, std::int64_t cy);

    const tRenderBlock& b_;
    Canvas& canvas_;
    // Each cell is looked up again as the east or south neighbour of other cells, so TownOfCell
    // results are cached per painter.
    std::map<std::tuple<int, std::int64_t, std::int64_t>, tTown> towns_;
};

void BlockPainter::Terrain()
{
    const int w = b_.width, h = b_.height;
    // The margin lets the slopes, coast tests and river gradients of edge pixels read real
    // neighbours from beyond the block.
    const int gw = w + 2, gh = h + 2; // one pixel of margin all round, for slopes and coasts
    const double upp = b_.unitsPerPixel;
    // Detail is chosen by the pixel's size at the equator, the same for every block of a view, so
    // that blocks meet without a seam.
    const double groundMetres = upp * kMercatorWorldMetres;
    const int octaves = OctavesFor(groundMetres);
    // Rivers use detail for pixels four times as large, clamped to 1..7 and 1..6 octaves.
    const int riverOctaves[2] = {std::clamp(RiverOctavesFor(0, groundMetres * 4), 1, 7), std::clamp(RiverOctavesFor(1, groundMetres * 4), 1, 6)};
    // The second, smaller river field is only computed and drawn below 300 m per pixel.
    const bool smallRivers = groundMetres < 300;
    // Octaves of wavelengths above kCoarsePixels view pixels are smooth at the pixel scale: they are
    // summed on a lattice every kLatticePixels pixels, fixed in the Mercator plane (so every block
    // and view at this scale sees the same values), and interpolated between.
    const int coarse = std::min(octaves, OctavesFor(groundMetres * kCoarsePixels));
    const int coarseRivers[2] = {std::min(riverOctaves[0], RiverOctavesFor(0, groundMetres * kCoarsePixels)),
                                 std::min(riverOctaves[1], RiverOctavesFor(1, groundMetres * kCoarsePixels))};
    const double spacing = kLatticePixels * upp;
    const auto a0 = static_cast<std::int64_t>(std::floor((b_.origin.u - upp) / spacing));
    const auto c0 = static_cast<std::int64_t>(std::floor((b_.origin.v - upp) / spacing));
    // Both counts cover the far margin with one lattice point to spare, so index a + 1 exists. For
    // a block 64 wide starting on a lattice line, a0 = floor(-1/8) = -1, the far index is 8, and
    // la = 11.
    const int la = static_cast<int>(static_cast<std::int64_t>(std::floor((b_.origin.u + w * upp) / spacing)) - a0) + 2;
    const int lc = static_cast<int>(static_cast<std::int64_t>(std::floor((b_.origin.v + h * upp) / spacing)) - c0) + 2;
    std::vector<double> latticeHeight(static_cast<std::size_t>(la) * lc), latticeRiver0(latticeHeight.size()),
        latticeRiver1(latticeHeight.size());
    for (int c = 0; c < lc; ++c) {
        // v is clamped to the Mercator square, so rows beyond it repeat the edge values.
        const double latitude = MercatorVToLatitude(std::clamp(static_cast<double>(c0 + c) * spacing, 0.0, 1.0));
        for (int a = 0; a < la; ++a) {
            const tSpherePoint p = SpherePointOf(latitude, MercatorUToLongitude(static_cast<double>(a0 + a) * spacing));
            const std::size_t k = static_cast<std::size_t>(c) * la + a;
            latticeHeight[k] = TerrainHeightOctaves(p, 0, coarse, -kSeaBias);
            latticeRiver0[k] = RiverFieldOctaves(p, 0, 0, coarseRivers[0]);
            if (smallRivers)
                latticeRiver1[k] = RiverFieldOctaves(p, 1, 0, coarseRivers[1]);
        }
    }

    // Longitude trigonometry depends only on the column, so it is computed gw times, not gw * gh.
    std::vector<double> cosLon(gw), sinLon(gw), latticeX(gw);
    for (int i = 0; i < gw; ++i) {
        const double u = b_.origin.u + (i - 1) * upp;
        const double lambda = MercatorUToLongitude(u) * std::numbers::pi / 180;
        cosLon[i] = std::cos(lambda);
        sinLon[i] = std::sin(lambda);
        latticeX[i] = u / spacing - static_cast<double>(a0);
    }
    // Pixels where no river field is computed keep 1.0 everywhere. That gives a zero gradient, and
    // so no river. Cover stays 0.
    std::vector<double> height(static_cast<std::size_t>(gw) * gh), river0(height.size(), 1.0), river1(height.size(), 1.0),
        cover(height.size(), 0.0);
    std::vector<std::uint8_t> inside(gh);
    for (int j = 0; j < gh; ++j) {
        const double v = b_.origin.v + (j - 1) * upp;
        inside[j] = v >= 0 && v <= 1;
        const double phi = MercatorVToLatitude(std::clamp(v, 0.0, 1.0)) * std::numbers::pi / 180;
        const double cp = std::cos(phi), sp = std::sin(phi);
        const double ly = v / spacing - static_cast<double>(c0);
        // c and a are clamped so that the lattice row and column after them exist.
        const int c = std::clamp(static_cast<int>(ly), 0, lc - 2);
        const double fy = ly - c;
        for (int i = 0; i < gw; ++i) {
            const tSpherePoint p{cp * cosLon[i], cp * sinLon[i], sp};
            const std::size_t k = static_cast<std::size_t>(j) * gw + i;
            const int a = std::clamp(static_cast<int>(latticeX[i]), 0, la - 2);
            const double fx = latticeX[i] - a;
            const std::size_t l = static_cast<std::size_t>(c) * la + a;
            const auto lerp = [&](const std::vector<double>& f) {
                const double top = f[l] + (f[l + 1] - f[l]) * fx, bottom = f[l + la] + (f[l + la + 1] - f[l + la]) * fx;
                return top + (bottom - top) * fy;
            };
            height[k] = TerrainHeightOctaves(p, coarse, octaves, lerp(latticeHeight));
            // Deeper sea gets no rivers or cover. Pixels just below zero still get river values,
            // which their land neighbours' gradients read.
            if (height[k] > -0.02) {
                river0[k] = lerp(latticeRiver0) + RiverFieldOctaves(p, 0, coarseRivers[0], riverOctaves[0]);
                if (smallRivers)
                    river1[k] = lerp(latticeRiver1) + RiverFieldOctaves(p, 1, coarseRivers[1], riverOctaves[1]);
                if (height[k] > 0)
                    cover[k] = LandCover(p, groundMetres);
            }
        }
    }
    // Slopes are shown relative to what is usual at this scale, so relief reads at every range.
    const double shadeGain = 0.5 / (0.62 * 1.6 * groundMetres / 6378137.0 * std::sqrt(static_cast<double>(octaves)));
    const auto riverCover = [&](const std::vector<double>& f, std::size_t k, double width) {
        const double gx = (f[k + 1] - f[k - 1]) / 2, gy = (f[k + gw] - f[k - gw]) / 2;
        const double gradient = std::sqrt(gx * gx + gy * gy);
        if (gradient <= 0)
            return 0.0;
        // |f| / gradient estimates the distance in pixels to the river's zero line, and cover
        // falls off as in Line. For width 2.2, a distance of 0.6 gives 1.
        return std::clamp(width / 2 + 0.5 - std::abs(f[k]) / gradient, 0.0, 1.0);
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The +1 skips the margin, so k ± 1 and k ± gw stay inside the grid.
            const std::size_t k = static_cast<std::size_t>(y + 1) * gw + (x + 1);
            Rgb& out = canvas_.at(x, y);
            if (!inside[y + 1]) {
                out = {RedOf(kOutsideCoverageColour) * 1.0, GreenOf(kOutsideCoverageColour) * 1.0, BlueOf(kOutsideCoverageColour) * 1.0};
                continue;
            }
            const double e = height[k];
            if (e <= 0) {
                out = Ramp(kSea, 4, -e);
                continue;
            }
            out = Ramp(kLand, 6, e);
            if (e < 0.5)
                out = Mix(out, kForest, std::clamp(cover[k] * 4, 0.0, 1.0) * 0.5);
            if (b_.terrain) {
                const double gx = (height[k + 1] - height[k - 1]) / 2, gy = (height[k + gw] - height[k - gw]) / 2;
                // Height rising to the right or downwards darkens the pixel: gain * (gx + gy) *
                // 0.5 = 0.2 gives shade 0.8. The clamp limits this to 0.55..1.35.
                const double shade = std::clamp(1 - shadeGain * (gx + gy) * 0.5, 0.55, 1.35);
                out = {out.r * shade, out.g * shade, out.b * shade};
            }
            // A land pixel next to sea in any of the four directions is coast, including
            // neighbours in the margin, so coasts continue across block edges.
            if (height[k - 1] <= 0 || height[k + 1] <= 0 || height[k - gw] <= 0 || height[k + gw] <= 0)
                out = Mix(out, kCoast, 0.7);
            if (e < 0.5) {
                // Main rivers are drawn wider below 3000 m per pixel.
                out = Mix(out, kRiver, riverCover(river0, k, groundMetres < 3000 ? 2.2 : 1.3));
                if (smallRivers)
                    out = Mix(out, kRiver, riverCover(river1, k, 1.4));
            }
        }
    }
}

void BlockPainter::Graticule()
{
    static constexpr double kSpacings[] = {0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2, 5, 10, 15, 30};
    const double upp = b_.unitsPerPixel;
    double spacing = 30;
    for (double s : kSpacings)
        if (s / 360 / upp >= 160) {
            spacing = s;
            break;
        }
    const double su = spacing / 360;
    for (int x = 0; x < b_.width; ++x) {
        const double u = b_.origin.u + x * upp;
        // A meridian lies in this column when the floor changes across the pixel's width, so each
        // line marks exactly one column.
        if (std::floor((u + upp / 2) / su) != std::floor((u - upp / 2) / su))
            for (int y = 0; y < b_.height; ++y)
                canvas_.Blend(x, y, kGraticule, 0.4);
    }
    for (int y = 0; y < b_.height; ++y) {
        const double v = b_.origin.v + y * upp;
        // Rows reaching past the Mercator square get no parallels.
        if (v - upp / 2 < 0 || v + upp / 2 > 1)
            continue;
        // Parallels are spaced evenly in degrees of latitude, not in v, so each row compares the
        // latitudes at its two edges.
        const double top = MercatorVToLatitude(v - upp / 2), bottom = MercatorVToLatitude(v + upp / 2);
        if (std::floor(top / spacing) != std::floor(bottom / spacing))
            for (int x = 0; x < b_.width; ++x)
                canvas_.Blend(x, y, kGraticule, 0.4);
    }
}

const tTown& BlockPainter::Town(int level, std::int64_t cx, std::int64_t cy)
{
    const auto key = std::make_tuple(level, cx, cy);
    auto found = towns_.find(key);
    if (found == towns_.end())
        found = towns_.emplace(key, TownOfCell(level, cx, cy)).first;
    return found->second;
}

void BlockPainter::RoadsAndTowns()
{
    const double upp = b_.unitsPerPixel;
    constexpr int kLabelReach = 140; // pixels a label may reach right of its town
    struct Label {
        double x, y, radius;
        const RoadLevel* level;
        std::string name;
    };
    std::vector<Label> labels;
    // Coarse levels last, so trunk roads lie over lanes.
    for (int li = static_cast<int>(std::size(kRoadLevels)) - 1; li >= 0; --li) {
        const RoadLevel& rl = kRoadLevels[li];
        const double size = 1.0 / static_cast<double>(std::int64_t{1} << rl.level);
        // A level is skipped while its cells are under kTownCellPixels wide.
        if (size / upp < kTownCellPixels)
            continue;
        // The search window reaches kLabelReach + 8 pixels left of the block, so towns whose
        // labels run into the block are included. It also reaches 8 pixels right and 24 pixels
        // above and below, for discs and text.
        const double u0 = b_.origin.u - (kLabelReach + 8) * upp, u1 = b_.origin.u + (b_.width + 8) * upp;
        const double v0 = b_.origin.v - 24 * upp, v1 = b_.origin.v + (b_.height + 24) * upp;
        // One cell more on each side brings in roads from towns just outside the window.
        const auto cx0 = static_cast<std::int64_t>(std::floor(u0 / size)) - 1, cx1 = static_cast<std::int64_t>(std::floor(u1 / size)) + 1;
        const auto cy0 = static_cast<std::int64_t>(std::floor(v0 / size)) - 1, cy1 = static_cast<std::int64_t>(std::floor(v1 / size)) + 1;
        for (std::int64_t cy = cy0; cy <= cy1; ++cy)
            for (std::int64_t cx = cx0; cx <= cx1; ++cx) {
                const tTown& a = Town(rl.level, cx, cy);
                if (!a.exists)
                    continue;
                // Only east and south neighbours are joined, so each road is drawn once.
                for (const auto& [nx, ny] : {std::pair{cx + 1, cy}, std::pair{cx, cy + 1}}) {
                    const tTown& b = Town(rl.level, nx, ny);
                    // A road is left out when its midpoint is not land.
                    if (!b.exists || !IsLandAt((a.u + b.u) / 2, (a.v + b.v) / 2))
                        continue;
                    // A wider dark casing is drawn first, then the fill on top of it.
                    canvas_.Line(PixelX(a.u), PixelY(a.v), PixelX(b.u), PixelY(b.v), rl.width + 1.4, {110, 96, 84});
                    canvas_.Line(PixelX(a.u), PixelY(a.v), PixelX(b.u), PixelY(b.v), rl.width, rl.fill);
                }
                // Labels are gathered for every town in the window and drawn after all roads, so
                // they lie on top.
                labels.push_back({PixelX(a.u), PixelY(a.v), rl.dotRadius, &rl, a.name});
            }
    }
    for (const Label& l : labels) {
        canvas_.Disc(l.x, l.y, l.radius + 1.2, {255, 255, 255});
        canvas_.Disc(l.x, l.y, l.radius, {168, 36, 40});
    }
    // Text comes after every disc. The eight offset white copies form a halo before the dark text
    // is drawn.
    for (const Label& l : labels) {
        const int scale = l.level->textScale;
        // Text starts 4 pixels right of the disc's edge and is centred vertically on the town.
        const int left = static_cast<int>(std::floor(l.x + l.radius + 4));
        const int top = static_cast<int>(std::floor(l.y - kGlyphHeight * scale / 2.0));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy)
                    canvas_.Text(l.name, left + dx, top + dy, scale, {255, 255, 255});
        canvas_.Text(l.name, left, top, scale, {34, 34, 40});
    }
}

} // namespace

void ProceduralSource::Render(const tRenderBlock& block, std::uint8_t* bgr, std::size_t stride) const
{
    Canvas canvas(block.width, block.height);
    BlockPainter painter(block, canvas);
    // The layer order matters: each step blends over what the earlier ones painted.
    painter.Terrain();
    painter.Graticule();
    painter.RoadsAndTowns();
    canvas.Pack(bgr, stride);
}
