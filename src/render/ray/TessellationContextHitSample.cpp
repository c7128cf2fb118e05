// The shading sample of a ray hit: the owner segment's attributes, its materials and the decals
// of the hit patch, and the sample pixel that rotoscope coordinates are measured from.
#include "choreography/Camera.h"
#include "images/ImageBuffer.h"
#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Surface.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "render/PatchBounds.h"
#include "render/RenderInfo.h"
#include "render/ShadeSample.h"
#include "render/TessellationContext.h"
#include "render/ray/ProjectionMapLookup.h"
#include "render/ray/Quadrangle.h"
#include "render/ray/RayMapLookup.h"

#include <algorithm>
#include <cmath>

void TessellationContext::SetSamplePixel(std::int16_t x, std::int16_t y) {
    rayQuery.samplePixelX = x;
    rayQuery.samplePixelY = y;
}

namespace {

// Render flag of a placed model whose surface shows the camera's rotoscope.
constexpr std::uint32_t kRenderFrontProjectionTarget = 0x01;

// The render context's camera's rotoscope with a rectangle to measure in; an empty one counts
// as none.
const Rotoscope* PlacedRotoscope(const RenderInfo& context) {
    const Camera* camera = context.camera;
    const auto* rotoscope = camera ? dynamic_cast<const Rotoscope*>(camera->rotoscope) : nullptr;
    if (!rotoscope || rotoscope->screenRect.width <= 0 || rotoscope->screenRect.height <= 0)
        return nullptr;
    return rotoscope;
}

} // namespace

bool TessellationContext::SampleCameraImage(int x, int y, const Segment* segment,
                                            ShadeSample& sample) const {
    // The cheap question first: most scenes have no rotoscope, and this runs for every pixel.
    // One whose image is missing leaves the targets their own maps.
    const Rotoscope* rotoscope = PlacedRotoscope(renderInfo);
    if (!rotoscope || IsImageMissing(rotoscope->image))
        return false;
    const auto* figure = segment ? dynamic_cast<const Figure*>(segment->owner) : nullptr;
    if (!figure || !(figure->renderFlags & kRenderFrontProjectionTarget))
        return false;
    if (CameraImageAt(x, y, sample.sampledColor, sample.mapAlpha))
        sample.ApplyMapEffect(kMapColor, 1.0f, false);
    return true;
}

bool TessellationContext::CameraImageAt(int x, int y, Vec3& color, float& alpha) const {
    const Rotoscope* rotoscope = PlacedRotoscope(renderInfo);
    int time = 0;
    if (!rotoscope || !rotoscope->image || !LookupFrame(renderInfo.time, time))
        return false;
    // Preview and final render read the image at the same pixel: the start of the image
    // column and row that the window pixel falls in.
    const ScreenRect& r = rotoscope->screenRect;
    ImageBuffer& image = *rotoscope->image;
    const float u = std::trunc(float(x - r.left) / float(r.width) * float(image.width));
    const float v = std::trunc(float(y - r.top) / float(r.height) * float(image.height));
    return image.Sample(u, v, color, alpha, 1.0f, time, rotoscope->sequence);
}

float TessellationContext::RotoscopeU() const {
    const Rotoscope* rotoscope = PlacedRotoscope(renderInfo);
    if (!rotoscope)
        return 1.0f;
    const ScreenRect& r = rotoscope->screenRect;
    return float(renderInfo.windowCenterX + rayQuery.samplePixelX - r.left) / float(r.width);
}

float TessellationContext::RotoscopeV() const {
    const Rotoscope* rotoscope = PlacedRotoscope(renderInfo);
    if (!rotoscope)
        return 1.0f;
    // The sample pixel's y counts upwards from the centre; the rectangle's rows downwards.
    const ScreenRect& r = rotoscope->screenRect;
    return float(renderInfo.windowCenterY - rayQuery.samplePixelY - r.top) / float(r.height);
}

void TessellationContext::PrepareHitSample(ShadeSample& sample, const RayHit& hit) {
    auto* segment = dynamic_cast<Segment*>(hit.owner);
    SegmentCache* definition = segment ? segment->GetSegmentCache() : nullptr;
    FigureCache* model = definition ? definition->GetModel() : nullptr;
    if (!segment || !model)
        return;
    bool onLeaf = hit.object && hit.object->IsLeaf();
    Patch* patch = hit.geometry ? hit.geometry->patch : nullptr;
    sample.segment = segment;
    sample.baseAttributes = &model->surfaceAttributes;
    if (onLeaf && patch && patch->groupAttributes)
        sample.baseAttributes = patch->groupAttributes;

    sample.worldPosition = hit.point;
    sample.objectPosition = segment->matrix4.TransformPoint(hit.point);
    sample.rotoscopeU = RotoscopeU();
    sample.rotoscopeV = RotoscopeV();

    sample.EvaluateMaterials();
    int frame = 0;
    const bool frameFits = LookupFrame(sample.frame, frame);
    sample.ApplyProjectionMaps(model->projectionMaps);

    if (SampleCameraImage(renderInfo.windowCenterX + rayQuery.samplePixelX,
                          renderInfo.windowCenterY - rayQuery.samplePixelY, segment, sample)) {
        sample.FinishAttributes();
        return;
    }

    if (onLeaf && patch && model->firstSurface && sample.normal && frameFits) {
        for (SurfacePatchEntry* entry = patch->entries; entry; entry = entry->next) {
            if (!entry->ownerMap || IsImageMissing(entry->ownerMap->image))
                continue;
            if (SampleDecalAtHit(*entry, sample.sampledColor, segment->matrix3, sample.mapAlpha,
                                 hit, *sample.normal, sample.footprint, frame))
                sample.ApplyMapValue(*entry->ownerMap);
            else
                sample.ApplyMissedMap(entry->ownerMap->mapType);
        }
    }
    sample.FinishAttributes();
}

void TessellationContext::MotionVectorAtSample(Vec3& out) const {
    const RayHit& hit = rayQuery.primaryHit;
    out = Vec3(0, 0, 0);
    if (!hit.owner || hit.owner->GetType() != kRenderTypeSegment || !hit.object ||
        !hit.object->IsLeaf() || !hit.geometry || !hit.geometry->patch)
        return;
    Patch& patch = *hit.geometry->patch;
    Vec3 a(0, 0, 0), b(0, 0, 0), c(0, 0, 0);
    renderInfo.GetMotionVector(a, *patch.corners[0]);
    renderInfo.GetMotionVector(b, *patch.corners[1]);
    renderInfo.GetMotionVector(c, *patch.corners[2]);
    Vec3 p[4] = {a, b, c, Vec3(0, 0, 0)};
    if (!patch.IsThreeSided()) {
        renderInfo.GetMotionVector(p[3], *patch.corners[3]);
    } else {
        // Three four-sided pieces meet at the centre; the hit quadrangle's s range says which
        // one holds the hit: [0, 1], [1, 2] or [2, 3].
        auto middle = [](const Vec3& x, const Vec3& y) { return (x + y) * 0.5f; };
        const Vec3 centre = (a + b + c) * 0.33333334f;
        const Vec3 ab = middle(a, b), bc = middle(b, c), ac = middle(a, c);
        const auto& quad = static_cast<const Quadrangle&>(*hit.object);
        const float s = (quad.u0 + quad.u1) * 0.5f;
        const int piece = std::clamp(static_cast<int>(std::floor(s)), 0, 2);
        const Vec3 pieces[3][4] = {{a, ab, centre, ac}, {b, bc, centre, ab}, {c, ac, centre, bc}};
        std::copy(pieces[piece], pieces[piece] + 4, p);
    }
    const float rest = 1 - hit.a - hit.b;
    if (hit.triangle != 0)
        out = p[0] * rest + p[1] * hit.a + p[3] * hit.b;
    else
        out = p[2] * rest + p[3] * hit.a + p[1] * hit.b;
}
