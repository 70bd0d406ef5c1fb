#pragma once
// "Terrain": the relief shading of the stand-in globe's built-in map, as a feature of the contract.

#include "earth/GlobeContract.h"
#include "earth/GlobeEngine.h"

#include <memory>

class TerrainFeature final : public GlobeFeature {
public:
    explicit TerrainFeature(std::shared_ptr<GlobeEngine> engine) : engine_(std::move(engine)) {}
    bool Visibility() const override { return engine_->Terrain(); }
    void SetVisibility(bool visible) override { engine_->SetTerrain(visible); }

private:
    std::shared_ptr<GlobeEngine> engine_;
};
