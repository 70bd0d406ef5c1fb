#pragma once
// The built-in world map: land and sea with coastlines, relief shading, rivers, roads between
// towns, towns with their names and a graticule, all made up and all fixed (the same place always
// looks the same). Detail follows the scale: the height field is summed down to the pixel's size,
// smaller rivers, roads and towns appear as the camera comes closer, so the map reads from 10 km to
// 5000 km eye altitude and beyond.

#include "earth/MapSource.h"

class ProceduralSource final : public MapSource {
public:
    void Render(const tRenderBlock& block, std::uint8_t* bgr, std::size_t stride) const override;
    std::string Description() const override { return "Built-in world map"; }
};
