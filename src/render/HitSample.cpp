// The shading sample of a ray hit: the owner segment's attributes, its materials and the decals
// of the hit patch, and the sample pixel that rotoscope coordinates are measured from.
#include "images/Surface.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "render/PatchBounds.h"
#include "render/Quadrangle.h"
#include "render/RayMapLookup.h"
#include "render/RenderInfo.h"
#include "render/ShadeSample.h"
#include "render/TessellationContext.h"

#include <algorithm>
#include <cmath>

// Gathers what shading needs at a ray hit. PrepareHitSample fills the sample in a fixed order:
// attributes and positions, then materials, then decals, then the finishing step.
// MotionVectorAtSample blends the motion of the hit patch's corners; it takes no hit but reads
// rayQuery.primaryHit, which must be set before the call. SetSamplePixel stores its pixel in the
// same rayQuery, while both rotoscope coordinates are the constant 1.
void TessellationContext::SetSamplePixel(std::int16_t x, std::int16_t y) {
    rayQuery.samplePixelX = x;
    rayQuery.samplePixelY = y;
}

float TessellationContext::RotoscopeU() const {
    // No rotoscope rectangle is known to the renderer yet: every point lies at its far edge.
    return 1.0f;
}

float TessellationContext::RotoscopeV() const {
    return 1.0f;
}

// Without a segment or a model the sample is left untouched: not even FinishAttributes runs for
// it.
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
    // Group attributes of the hit patch take the place of the model's, but only when the hit
    // object is a leaf.
    if (onLeaf && patch && patch->groupAttributes)
        sample.baseAttributes = patch->groupAttributes;

    sample.worldPosition = hit.point;
    sample.objectPosition = segment->matrix4.TransformPoint(hit.point);
    sample.rotoscopeU = RotoscopeU();
    sample.rotoscopeV = RotoscopeV();

    sample.EvaluateMaterials();

    int frame = 0;
    // The loop dereferences sample.normal, hence its test here; when no frame is found, the decals
    // are passed over and only the materials count.
    if (onLeaf && patch && model->firstSurface && sample.normal &&
        LookupFrame(sample.frame, frame)) {
        for (SurfacePatchEntry* entry = patch->entries; entry; entry = entry->next) {
            if (!entry->ownerMap)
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
        // A quadrangle spanning s from 1 to 1.5 has its middle at 1.25, so piece 1, the one at
        // corner b, is taken. The clamp keeps the index inside the table.
        const int piece = std::clamp(static_cast<int>(std::floor(s)), 0, 2);
        const Vec3 pieces[3][4] = {{a, ab, centre, ac}, {b, bc, centre, ab}, {c, ac, centre, bc}};
        std::copy(pieces[piece], pieces[piece] + 4, p);
    }
    const float rest = 1 - hit.a - hit.b;
    // The two triangles share the diagonal from p[1] to p[3]. With hit.a = 0.5 and hit.b = 0.25, a
    // nonzero triangle gives a quarter of p[0], half of p[1] and a quarter of p[3].
    if (hit.triangle != 0)
        out = p[0] * rest + p[1] * hit.a + p[3] * hit.b;
    else
        out = p[2] * rest + p[3] * hit.a + p[1] * hit.b;
}
