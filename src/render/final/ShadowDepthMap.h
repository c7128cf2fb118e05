// The tiled depth map of one light, held inside the light: the scene as the light sees it,
// kept to tell which points the light's shadow falls on. The renderer's shadow pass fills it;
// until then it holds no tiles.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

class Light;
struct MicroPolygon;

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

    // ---- the shadow pass and its lookup (ShadowDepthMap.cpp)
    // Frees the old tiles, stores the focal factor and near limit, takes the light's inner
    // radius, fall-off length, darkness, bias and map size, and makes an empty tile table; false,
    // with no table, when it cannot be had.
    bool Setup(float focalFactor, float nearLimit, const Light& light);
    // Stores the depth unless the pixel holds one as near or nearer, making its tile; false
    // outside the map, without a table, or when the tile cannot be had.
    bool WriteDepth(int x, int y, float depth);
    // 1e8 outside the map; -1e8 for a pixel never written or holding a depth above -1.
    float ReadDepth(int x, int y) const;
    // The shade of an existing pixel.
    void SetShade(int x, int y, float value);
    // Every stored pixel's shade: darker the more of its 5 x 5 neighbourhood is occluded,
    // fading from the inner radius to the map's edge. Rows are shared by `workers` threads.
    void Filter(int workers = 1);
    // The fraction of the light reaching the world point: a stored pixel's shade where an
    // occluder lies at least the bias nearer the light, else 1. A parallel map (a sun's or a
    // bulb's, focal factor 0) is looked up without the perspective division. `slope` is the
    // tangent of the angle between the surface's normal and the light's direction there: the
    // bias grows by that much depth per map pixel, since a tilted surface's depth changes
    // across the pixel that stores it.
    float Lookup(const Vec3& point, float slope = 0) const;
    // Scan-converts one micro-triangle of the shadow pass (map x, map y, view depth per vertex)
    // at pixel centres, in rows `firstRow` to `lastRow` only: the rows of the worker's band.
    void RasterizeTriangle(const MicroPolygon& polygon, int firstRow, int lastRow);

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
    // The pixel's depth and shade; null when its tile was never made. Inside the map only.
    float* Pixel(int x, int y) const;
    bool Inside(int x, int y) const;
    void FillSpan(int row, float leftX, float leftZ, float rightX, float rightZ);

    // (tiles per row)^2 tiles, row-major, null for a tile nothing was written to.
    std::vector<std::unique_ptr<float[]>> tiles_;
};
