// The depth map of a light: its sparse 8 x 8 tiles, the scan conversion of the shadow pass's
// micro-triangles, the filter that softens the shadow's outline and fades it towards the edge
// of the light's cone, and the lookup of world points during shading.
#include "render/final/ShadowDepthMap.h"

#include "choreography/Light.h"
#include "render/RowWorkers.h"
#include "render/TessellationContext.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr float kEmpty = -1e8f;
constexpr float kOutside = 1e8f;
constexpr int kSide = 8;
// Depth and shade per pixel.
constexpr int kTileFloats = 2 * kSide * kSide;

// Pixel column or row of a position, held where it can be converted.
int Whole(float value) {
    return static_cast<int>(std::clamp(std::trunc(value), -1e9f, 1e9f));
}

} // namespace

bool ShadowDepthMap::Setup(float focal, float near, const Light& light) {
    ReleaseTiles();
    focalFactor = focal;
    nearLimit = near;
    // The light keeps the map's inner radius (map size / 2 x softness) as its soft extent, and
    // the rest of the map size as its inner extent.
    innerRadius = light.shadowMapSoftExtent;
    falloffLength = light.shadowMapInnerExtent;
    darkness = light.shadowFactor;
    depthBias = light.shadowDepthBias;
    size = light.shadowMapSize;
    centre = static_cast<std::uint16_t>(size / 2);
    tilesPerRow = static_cast<std::uint16_t>((size + kSide - 1) / kSide);
    try {
        tiles_.resize(static_cast<std::size_t>(tilesPerRow) * tilesPerRow);
    } catch (const std::bad_alloc&) {
        tiles_.clear();
        return false;
    }
    return true;
}

float* ShadowDepthMap::Pixel(int x, int y) const {
    const std::unique_ptr<float[]>& tile = tiles_[(y / kSide) * tilesPerRow + x / kSide];
    return tile ? &tile[2 * ((y % kSide) * kSide + x % kSide)] : nullptr;
}

bool ShadowDepthMap::Inside(int x, int y) const {
    return x >= 0 && y >= 0 && x < size && y < size && !tiles_.empty();
}

bool ShadowDepthMap::WriteDepth(int x, int y, float depth) {
    if (!Inside(x, y))
        return false;
    std::unique_ptr<float[]>& tile = tiles_[(y / kSide) * tilesPerRow + x / kSide];
    if (!tile) {
        tile.reset(new (std::nothrow) float[kTileFloats]);
        if (!tile)
            return false;
        for (int i = 0; i < kTileFloats; i += 2) {
            tile[i] = kEmpty;
            tile[i + 1] = 0;
        }
    }
    float* pixel = Pixel(x, y);
    if (!(pixel[0] >= depth))
        pixel[0] = depth;
    return true;
}

float ShadowDepthMap::ReadDepth(int x, int y) const {
    if (static_cast<std::int16_t>(x) < 0 || static_cast<std::int16_t>(y) < 0 || x >= size ||
        y >= size)
        return kOutside;
    const float* pixel = tiles_.empty() ? nullptr : Pixel(x, y);
    if (!pixel || pixel[0] > -1)
        return kEmpty;
    return pixel[0];
}

void ShadowDepthMap::SetShade(int x, int y, float value) {
    if (float* pixel = Inside(x, y) ? Pixel(x, y) : nullptr)
        pixel[1] = value;
}

void ShadowDepthMap::Filter(int workers) {
    if (tiles_.empty())
        return;
    ForEachRowBand(size, workers, [&](int firstRow, int pastRow) {
        for (int i = firstRow; i < pastRow; ++i)
            for (int j = 0; j < size; ++j) {
                if (ReadDepth(j, i) == kEmpty)
                    continue;
                float a = 1, b = 1;
                for (int l = -2; l <= 2; ++l)
                    for (int k = -2; k <= 2; ++k) {
                        const int x = j + k, y = i + l;
                        if ((k == 0 && l == 0) || x < 0 || y < 0 || x >= size || y >= size)
                            continue;
                        ++a;
                        if (ReadDepth(x, y) != kEmpty)
                            ++b;
                    }
                const float dx = float(j) - centre, dy = float(i) - centre;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float f = r < innerRadius ? 1 : 1 - (r - innerRadius) / falloffLength;
                SetShade(j, i, 1 - (b / a) * darkness * f);
            }
    });
}

float ShadowDepthMap::Lookup(const Vec3& point, float slope) const {
    if (tiles_.empty())
        return 1;
    const Vec3 p = lightFromWorld.TransformPoint(point);
    float column, row;
    // The width of one map pixel at the point.
    float pixelWidth = 1;
    if (focalFactor == 0) {
        // A sun is seen in a parallel view: no division by the focal factor.
        column = std::trunc(p.x + centre);
        row = std::trunc(centre - p.y);
    } else {
        const float h = p.z / focalFactor;
        column = std::trunc(p.x / h + centre);
        row = std::trunc(centre - p.y / h);
        pixelWidth = std::fabs(h);
    }
    if (!(column >= 0 && column < size && row >= 0 && row < size))
        return 1;
    const float* pixel = Pixel(static_cast<int>(column), static_cast<int>(row));
    if (!pixel)
        return 1;
    // The stored depth may have been sampled up to a pixel and a half away (the lookup
    // truncates, the scan samples pixel centres); slopes beyond 10 (84 degrees) count as 10.
    const float slopeBias =
        std::isfinite(slope) && slope > 0 ? 1.5f * pixelWidth * std::min(slope, 10.0f) : 0;
    if (pixel[0] != kEmpty && pixel[0] >= p.z + depthBias + slopeBias)
        return pixel[1];
    return 1;
}

void ShadowDepthMap::FillSpan(int row, float xl, float zl, float xr, float zr) {
    int i = Whole(xl), last = Whole(xr);
    const int n = i == last ? 1 : last - i;
    const float d = (zr - zl) / float(n + 1);
    float depth = zl + d / 2;
    if (last > size) {
        if (i > size)
            return;
        last = size;
    }
    if (i < 0) {
        if (last < 0)
            return;
        depth += d * float(-i);
        i = 0;
    }
    for (; i <= last; ++i, depth += d) {
        if (ReadDepth(i, row) < depth && depth < nearLimit)
            WriteDepth(i, row, depth);
    }
}

void ShadowDepthMap::RasterizeTriangle(const MicroPolygon& polygon, int firstRow, int lastRow) {
    const PolygonVertex* v = polygon.vertices;
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(v[k].x) || !std::isfinite(v[k].y) || !std::isfinite(v[k].z))
            return;
    int top = 0;
    for (int k = 1; k < 3; ++k)
        if (v[k].y < v[top].y)
            top = k;
    struct Chain {
        int current;
        int step;
        float x = 0, z = 0, dx = 0, dz = 0;
        int endRow;
    };
    int row = Whole(std::ceil(v[top].y - 0.5f));
    Chain left{top, 1, 0, 0, 0, 0, row}, right{top, 2, 0, 0, 0, 0, row};
    int edges = 3;
    auto take = [&](Chain& chain) {
        const PolygonVertex& a = v[chain.current];
        const int next = (chain.current + chain.step) % 3;
        const PolygonVertex& b = v[next];
        float dy = b.y - a.y;
        if (dy == 0)
            dy = 1;
        const float m = float(row) + 0.5f - a.y;
        chain.dx = (b.x - a.x) / dy;
        chain.dz = (b.z - a.z) / dy;
        chain.x = a.x + chain.dx * m;
        chain.z = a.z + chain.dz * m;
        chain.endRow = Whole(std::floor(b.y + 0.5f));
        chain.current = next;
        --edges;
    };
    while (edges > 0) {
        while (row >= left.endRow && edges > 0)
            take(left);
        while (row >= right.endRow && edges > 0)
            take(right);
        while (row < left.endRow && row < right.endRow) {
            if (row > lastRow || row >= size)
                return;
            const int first = std::max(firstRow, 0);
            if (row < first) {
                // Rows above the band are stepped over at once.
                const int target = std::min({left.endRow, right.endRow, first});
                const float skipped = float(target - row);
                left.x += left.dx * skipped;
                left.z += left.dz * skipped;
                right.x += right.dx * skipped;
                right.z += right.dz * skipped;
                row = target;
                continue;
            }
            FillSpan(row, left.x, left.z, right.x, right.z);
            ++row;
            left.x += left.dx;
            left.z += left.dz;
            right.x += right.dx;
            right.z += right.dz;
        }
    }
}
