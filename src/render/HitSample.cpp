// The shading sample of a ray hit: the owner segment's attributes, its materials and the decals
// of the hit patch, and the sample pixel that rotoscope coordinates are measured from.
#include "images/Surface.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "render/PatchBounds.h"
#include "render/RayMapLookup.h"
#include "render/RenderInfo.h"
#include "render/ShadeSample.h"
#include "render/TessellationContext.h"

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
