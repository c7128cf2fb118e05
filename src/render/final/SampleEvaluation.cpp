// Sample geometry of the micro-triangle shader: view rays against the triangle, world and
// object positions, the material averaged over four sub-samples, coverage corners, and the
// image maps by point or over the covered area.
#include "render/final/SampleEvaluation.h"

#include "images/ImageBuffer.h"
#include "images/Surface.h"
#include "model/FigureCache.h"
#include "model/PatchMapCoordinates.h"
#include "model/Segment.h"
#include "render/RenderInfo.h"
#include "render/ShadeContext.h"
#include "render/TessellationContext.h"
#include "render/ray/RayMapLookup.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint8_t kSampleMapBump = 2;
// Answer of IntersectViewRay when the denominator is exactly zero; the weights are not written in
// that case.
constexpr float kNoIntersection = -1e8f;

// Vertical offsets of the mask's rows, horizontal ones of its sub-columns (bit 7 first).
constexpr float kRowOffsets[4] = {0.0f, 0.333f, 0.666f, 0.999f};
// Steps of one seventh, so eight columns span the pixel from edge to edge. The last is 0.999 and
// not 1, which keeps a corner inside its own pixel.
constexpr float kColumnOffsets[8] = {0.0f,       0.14285715f, 0.2857143f,  0.42857143f,
                                     0.5714286f, 0.71428573f, 0.85714287f, 0.999f};

// The mask holds four rows of eight bits, with row 0 in the lowest byte.
std::uint8_t MaskRow(CoverageMask mask, int row) {
    return static_cast<std::uint8_t>(mask >> (8 * row));
}

// Column 0 is the highest bit: 0x30 has its leftmost column at 2 and its rightmost at 3. An empty
// row answers 0 here and in RightmostColumn.
int LeftmostColumn(std::uint8_t row) {
    for (int k = 0; k < 8; ++k)
        if (row & (0x80u >> k))
            return k;
    return 0;
}

int RightmostColumn(std::uint8_t row) {
    for (int k = 7; k >= 0; --k)
        if (row & (0x80u >> k))
            return k;
    return 0;
}

// The map point at weights (p, q) of the triangle whose vertices have the node's first three.
Vec2 MapPointAtWeights(const PatchMapSample& node, float p, float q) {
    const Vec2* c = node.coordinates;
    return c[0] + (c[1] - c[0]) * p + (c[2] - c[0]) * q;
}

// Twice the signed area of four points in their order: negative when they run the way area
// lookups take them.
float TwiceSignedArea(const float points[4][2]) {
    float twice = 0;
    // Shoelace sum over the closed outline. The points (0,0), (0,1), (1,1), (1,0) give 0 - 1 - 1 +
    // 0 = -2, the order in which GetCoverageCorners lists its corners.
    for (int i = 0; i < 4; ++i) {
        const float* a = points[i];
        const float* b = points[(i + 1) % 4];
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return twice;
}

// The sub-samples that the material is averaged over besides the pixel's own.
constexpr int kSampleSubSlots[3] = {0, 1, 3};
// Indexed by slot. Slot 2 is not among kSampleSubSlots, so AverageMaterial does not read its
// entry.
constexpr float kSubSampleOffsets[4][2] = {{0.25f, 0.25f}, {0.8f, 0.4f}, {0, 0}, {0.2f, 0.8f}};

// The 16 values of the attributes that the anti-aliased material averages.
constexpr int kAveragedValues = 16;
// Must list the same attributes in the same order as Scatter, or averaged values land in the wrong
// fields. A new averaged attribute needs an entry in both and a larger kAveragedValues.
void Gather(const SurfaceAttributes& a, float values[kAveragedValues]) {
    const float list[kAveragedValues] = {
        a.diffuseColor[0],  a.diffuseColor[1],  a.diffuseColor[2], a.specularColor[0],
        a.specularColor[1], a.specularColor[2], a.ambiance,        a.transparency[0],
        a.transparency[1],  a.transparency[2],  a.reflectivity,    a.roughness,
        a.roughnessScale,   a.refraction,       a.specularSize,    a.specularIntensity};
    std::copy(list, list + kAveragedValues, values);
}
void Scatter(const float values[kAveragedValues], SurfaceAttributes& a) {
    float* targets[kAveragedValues] = {
        &a.diffuseColor[0],  &a.diffuseColor[1],  &a.diffuseColor[2], &a.specularColor[0],
        &a.specularColor[1], &a.specularColor[2], &a.ambiance,        &a.transparency[0],
        &a.transparency[1],  &a.transparency[2],  &a.reflectivity,    &a.roughness,
        &a.roughnessScale,   &a.refraction,       &a.specularSize,    &a.specularIntensity};
    for (int i = 0; i < kAveragedValues; ++i)
        *targets[i] = values[i];
}

} // namespace

// Finds where viewRay meets the triangle's plane and answers the depth there, blended from the
// vertex depths. outP and outQ are the weights of the second and third vertex. AimViewRay has to
// set the ray first.
float ShadeContext::IntersectViewRay(float& outP, float& outQ) const {
    const Vec3& v = viewRay;
    const float den = v.Dot(E);
    if (den == 0)
        return kNoIntersection;
    float q = -D.Dot(v.Cross(A)) / den;
    float p = D.Dot(v.Cross(B)) / den;
    // A NaN is not at least 0 and becomes 0 too.
    outQ = q >= 0 ? std::min(q, 1.0f) : 0.0f;
    outP = p >= 0 ? std::min(p, 1.0f) : 0.0f;
    // The weights are clamped one by one, not as a sum: p = 0.8 and q = 0.6 both stay, and the
    // first vertex then weighs -0.4.
    return (1 - outP - outQ) * vertices[0].z + outP * vertices[1].z + outQ * vertices[2].z;
}

// Points viewRay at a window position that may lie between pixels. In a parallel view the
// direction is fixed and D moves with the position, and the distance is 0. In perspective the
// direction changes and D is left alone, so it must already hold its value.
void ShadeContext::AimViewRay(const RenderInfo& context, float x, float y, Vec3& direction,
                              float& distance) {
    if (focalLength == 0) {
        direction = Vec3(0, 0, -1);
        distance = 0;
        D = Vec3(C.x - x, C.y - y, C.z);
    } else {
        const float ox = context.panX * context.HorizontalScale();
        const float oy = context.panY * context.VerticalScale();
        // Window y runs downwards and view y upwards, hence the swapped difference. The pan is
        // taken off in pixels, before the aspect is divided out.
        direction = Vec3((x - context.windowCenterX) - ox,
                         ((context.windowCenterY - y) - oy) / context.aspect, focalLength);
        // The length has to be taken before normalizing: PlaceSlot scales it by depth over focal
        // length to get the real distance.
        distance = direction.Length();
        direction.Normalize();
    }
    viewRay = direction;
}

Vec3 ShadeContext::NormalAt(float weightP, float weightQ) const {
    Vec3 n = vertices[0].normal * (1 - weightP - weightQ) + vertices[1].normal * weightP +
             vertices[2].normal * weightQ;
    n.Normalize();
    return n;
}

// Fills the direction, distance, normal and position of one slot. It also overwrites viewRay, p
// and q of the shade context, so these belong to the slot placed last.
void PlaceSlot(const RenderInfo& context, ShadeContext& shade, int slot, float x, float y) {
    float& distance = shade.distances[slot];
    shade.AimViewRay(context, x, y, shade.viewDirections[slot], distance);
    const float depth = shade.IntersectViewRay(shade.p, shade.q);
    // The aim's length is in window pixels along the focal length; the point lies depth / f of
    // that vector away.
    if (shade.focalLength != 0)
        distance = distance * depth / shade.focalLength;
    shade.sampleNormals[slot] = shade.NormalAt(shade.p, shade.q);
    // Window x and y with view depth, not yet a world position; SetPosition makes the conversion.
    shade.samplePositions[slot] = Vec3(x, y, depth);
}

// Converts `point` in place from window coordinates and depth to world space, so it must run once
// per placed point. Without a segment the object position is the view-space one.
void ShadeSample::SetPosition(const RenderInfo& context, Vec3& point) {
    Vec3 view = point;
    context.UnprojectViewPoint(view);
    point = context.viewToWorld.TransformPoint(view);
    worldPosition = point;
    objectPosition = segment ? segment->matrix4.TransformPoint(point) : view;
}

// Averages the material over the position the sample already has and three sub-pixel slots. The
// caller must have set the sample's position, because the first evaluation uses it as it stands.
void TessellationContext::AverageMaterial(ShadeContext& shade, int x, int y) {
    ShadeSample& sample = shade.sample;
    sample.EvaluateMaterials();
    float sum[kAveragedValues];
    Gather(sample.attributes, sum);
    for (int slot : kSampleSubSlots) {
        PlaceSlot(renderInfo, shade, slot, static_cast<float>(x) + kSubSampleOffsets[slot][0],
                  static_cast<float>(y) + kSubSampleOffsets[slot][1]);
        // Turns the slot's stored position into world space, as the call writes through its
        // argument.
        sample.SetPosition(renderInfo, shade.samplePositions[slot]);
        sample.EvaluateMaterials();
        float values[kAveragedValues];
        Gather(sample.attributes, values);
        for (int i = 0; i < kAveragedValues; ++i)
            sum[i] += values[i];
    }
    // Four evaluations went into each sum, so a value of 1, 1, 0, 0 comes out as 0.5.
    for (float& value : sum)
        value *= 0.25f;
    // Attributes outside the 16 values stay as the last evaluation left them. Projection maps
    // follow the averaging, so they are applied once and not once per sub-sample.
    Scatter(sum, sample.attributes);
    sample.ApplyProjectionMaps(shadedModel_ ? shadedModel_->projectionMaps : nullptr);
}

// Outlines the covered part of a pixel as top left, bottom left, bottom right, top right. For mask
// 0x00183C00, row 1 is 0x3C with columns 2 to 5 and row 2 is 0x18 with columns 3 to 4, so the top
// edge runs from x + 0.286 to x + 0.714 at y + 0.333 and the bottom edge from x + 0.429 to x +
// 0.571 at y + 0.666.
void GetCoverageCorners(CoverageMask mask, int x, int y, Vec3 corners[4]) {
    int topRow = 0, bottomRow = 3;
    while (topRow < 3 && !MaskRow(mask, topRow))
        ++topRow;
    while (bottomRow > 0 && !MaskRow(mask, bottomRow))
        --bottomRow;
    const std::uint8_t topBits = MaskRow(mask, topRow), bottomBits = MaskRow(mask, bottomRow);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    corners[0] = Vec3(fx + kColumnOffsets[LeftmostColumn(topBits)], fy + kRowOffsets[topRow], 0);
    corners[1] =
        Vec3(fx + kColumnOffsets[LeftmostColumn(bottomBits)], fy + kRowOffsets[bottomRow], 0);
    corners[2] =
        Vec3(fx + kColumnOffsets[RightmostColumn(bottomBits)], fy + kRowOffsets[bottomRow], 0);
    corners[3] = Vec3(fx + kColumnOffsets[RightmostColumn(topBits)], fy + kRowOffsets[topRow], 0);
}

// Turns the coverage corners into triangle weights, from which map coordinates can be blended.
// shade.p and shade.q are kept, but viewRay is left aimed at the last corner.
void ComputeCornerWeights(const RenderInfo& context, ShadeContext& shade, int x, int y) {
    Vec3 corners[4];
    GetCoverageCorners(shade.mask, x, y, corners);
    for (int i = 0; i < 4; ++i) {
        Vec3 direction;
        float distance = 0;
        shade.AimViewRay(context, corners[i].x, corners[i].y, direction, distance);
        shade.IntersectViewRay(shade.cornerWeights[i][0], shade.cornerWeights[i][1]);
    }
}

// Answers 1 when sampledColor and mapAlpha hold a value for the caller to apply. Bump and
// displacement maps act on the normal right here and answer 0. A radius of -1 asks for a lookup at
// a point, done with radius 1.
int SampleImageMap(const RenderInfo& context, const Surface& map, const float points[4][2],
                   ShadeSample& sample, float radius) {
    ImageBuffer* image = map.image;
    int frame = 0;
    if (!image || !LookupFrame(context.time, frame))
        return 0;
    // The third point is the one used for point lookups; ApplyImageMapsAtPoint passes four equal
    // points, so there the choice makes no difference.
    const float u = points[2][0], v = points[2][1];
    if (map.mapType == kSampleMapBump || map.mapType == kMapDisplacement) {
        const float r = radius == -1.0f ? 1.0f : radius;
        if (!image->Sample(u, v, sample.sampledColor, sample.mapAlpha, r, frame, map.sequence))
            return 0;
        // The red component, as the single-value kinds read it.
        const float centre = sample.sampledColor.z;
        // A failed neighbour lookup counts as level with the centre, so it adds no tilt.
        auto differenceAt = [&](float su, float sv) {
            Vec3 colour(0, 0, 0);
            float alpha = 0;
            if (!image->Sample(su, sv, colour, alpha, r, frame, map.sequence))
                return 0.0f;
            return colour.z - centre;
        };
        const float dx = differenceAt(u - r, v);
        const float dy = differenceAt(u, v - r);
        if (dx == 0 && dy == 0)
            return 0;
        if (!sample.normal)
            return 0;
        // The normal leans away from rising values: with 0.6 at the centre, 0.4 one step back in u
        // and a map value of 0.5, dx is -0.2, the gradient -0.1, and the normal gains 0.1 in x
        // before any rotation by the segment.
        Vec3 gradient = Vec3(dx, dy, 0) * map.value;
        if (sample.segment)
            sample.segment->matrix5.RotateVector(gradient);
        *sample.normal -= gradient;
        sample.normal->Normalize();
        return 0;
    }
    if (map.mapType == kMapFractal)
        return 0;
    // A pixel covered in one sub-row, or in a wedge, gives corners without area, under which
    // an area lookup finds nothing: such a footprint is looked up at its own point.
    if (radius < 1 || TwiceSignedArea(points) == 0) {
        return image->Sample(u, v, sample.sampledColor, sample.mapAlpha,
                             radius == -1.0f ? 1.0f : radius, frame, map.sequence)
                   ? 1
                   : 0;
    }
    if (!image->SampleArea(points, sample.sampledColor, sample.mapAlpha, frame, map.sequence))
        return 0;
    // An area whose alpha comes out as 0 counts as a miss, so the caller takes the ApplyMissedMap
    // path.
    return sample.mapAlpha != 0 ? 1 : 0;
}

// Applies the maps at the single point given by shade.p and shade.q, which must be current. A
// camera image that covers the pixel replaces the maps altogether; otherwise they act on the
// sample in list order.
void ApplyImageMapsAtPoint(TessellationContext& tessellation, ShadeContext& shade, int x, int y) {
    ShadeSample& sample = shade.sample;
    if (tessellation.SampleCameraImage(x, y, tessellation.currentSegment, sample))
        return;
    for (PatchMapSample* node = tessellation.mapSamples; node; node = node->next) {
        const Vec2 point = MapPointAtWeights(*node, shade.p, shade.q);
        // The fourth entry keeps the looked-up point; the first three are the vertices'
        // coordinates and must stay as they are.
        node->coordinates[3] = point;
        const float points[4][2] = {
            {point.x, point.y}, {point.x, point.y}, {point.x, point.y}, {point.x, point.y}};
        if (SampleImageMap(tessellation.renderInfo, *node->imageMap, points, sample, -1.0f))
            sample.ApplyMapValue(*node->imageMap);
        else
            sample.ApplyMissedMap(node->imageMap->mapType);
    }
}

// Like ApplyImageMapsAtPoint, but looks maps up over the covered part of the pixel and does not
// ask for a camera image. shade.mask has to be set, since the corners come from it.
void TessellationContext::SampleImageMapsFiltered(ShadeContext& shade, int x, int y) {
    ShadeSample& sample = shade.sample;
    for (PatchMapSample* node = mapSamples; node; node = node->next) {
        ComputeCornerWeights(renderInfo, shade, x, y);
        float corners[4][2];
        for (int i = 0; i < 4; ++i) {
            const Vec2 point =
                MapPointAtWeights(*node, shade.cornerWeights[i][0], shade.cornerWeights[i][1]);
            corners[i][0] = point.x;
            corners[i][1] = point.y;
        }
        // The way round is read from the whole outline: corners clamped onto the triangle's
        // edges can fold its first three back against the rest.
        if (TwiceSignedArea(corners) > 0) {
            // Swapping the second and fourth corner reverses the way round while the first and
            // third stay put, so the point lookup at the third is unaffected.
            std::swap(corners[1][0], corners[3][0]);
            std::swap(corners[1][1], corners[3][1]);
        }
        // The edge from the first to the second corner, scaled by the node's ratio, decides the
        // kind of lookup: an edge of (3, 4) is 5 long and at ratio 0.1 gives 0.5, which is below 1
        // and leads to a point lookup.
        const float radius =
            std::hypot(corners[1][0] - corners[0][0], corners[1][1] - corners[0][1]) *
            node->sizeRatio;
        node->coordinates[3] = Vec2(corners[2][0], corners[2][1]);
        if (SampleImageMap(renderInfo, *node->imageMap, corners, sample, radius))
            sample.ApplyMapValue(*node->imageMap);
        else
            sample.ApplyMissedMap(node->imageMap->mapType);
    }
}
