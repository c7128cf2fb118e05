// The tiled depth map of one light, held inside the light: the scene as the light sees it,
// kept to tell which points the light's shadow falls on. The renderer's shadow pass fills it;
// until then it holds no tiles.
#pragma once

#include "foundation/Matrix.h"

#include <cstdint>
#include <memory>
#include <vector>

class ShadowDepthMap {
public:
    // No tiles; centre 0 until the first setup.
    ShadowDepthMap() = default;
    ShadowDepthMap(const ShadowDepthMap&) = delete;
    ShadowDepthMap& operator=(const ShadowDepthMap&) = delete;
    ~ShadowDepthMap() { ReleaseTiles(); }

    // Frees every tile and the tile table.
    void ReleaseTiles() { tiles_.clear(); }
    bool HasTiles() const { return !tiles_.empty(); }

    float nearLimit = 0;
    float focalFactor = 0;
    float innerRadius = 0;
    float falloffLength = 0;
    float darkness = 0;
    float depthBias = 0;
    // World to the light's view.
    Matrix34 lightFromWorld = IdentityMatrix();
    std::uint16_t tilesPerRow = 0;
    std::uint16_t size = 0;
    std::uint16_t centre = 0;

private:
    // (tiles per row)^2 tiles, row-major, null for a tile nothing was written to.
    std::vector<std::unique_ptr<float[]>> tiles_;
};
