// Displaced patches for the ray-tracer tests: a 4 x 4 image of chosen reds, a displacement or
// fractal decal over it, and entries that lay the whole image over each patch of a model.
#pragma once

#include "RayTestSupport.h"

#include "images/ImageBuffer.h"
#include "images/Surface.h"
#include "model/SegmentCache.h"
#include "render/ray/FractalPatchBound.h"

#include <functional>
#include <memory>

// A 4 x 4 image whose red at pixel (x, y) is `red(x, y)`, opaque, blue and green 0.
struct RedImage {
    explicit RedImage(const std::function<std::uint8_t(int, int)>& red) {
        EXPECT_TRUE(image.Allocate(4, 4, 4, nullptr));
        image.frame = -1;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                image.Row(y, 0)[x] = red(x, y);
                image.Row(y, 1)[x] = 0;
                image.Row(y, 2)[x] = 0;
                image.Row(y, 3)[x] = 255;
            }
    }
    ImageBuffer image;
};

// A decal of `type` (kMapDisplacement or kMapFractal) with `value` over a 4 x 4 image, laid on
// patches; its entries leave the patches again when it goes.
struct DisplacementDecal {
    DisplacementDecal(std::uint8_t type, float value,
                      const std::function<std::uint8_t(int, int)>& red)
        : pixels(red) {
        map.mapType = type;
        map.value = value;
        map.image = &pixels.image;
    }
    ~DisplacementDecal() {
        for (::Patch* patch : patches) {
            patch->entries = nullptr;
            patch->flags &= ~(kPatchDisplaced | kPatchFractal);
        }
        for (SurfacePatchEntry* entry : entries)
            delete entry;
    }

    // The patch's boundary over the image from (left, top), `span` pixels each way; a
    // three-sided patch's collapsed corner maps where its corner 0 does.
    void LayOn(::Patch& patch, float left = 0, float top = 0, float span = 3) {
        auto* entry = new SurfacePatchEntry{};
        const int rows[12] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3};
        const int columns[12] = {0, 1, 2, 3, 0, 3, 0, 3, 0, 1, 2, 3};
        for (int i = 0; i < 12; ++i)
            entry->mapping[i] = {left + span * float(columns[i]) / 3,
                                 top + span * float(rows[i]) / 3, 0};
        if (patch.IsThreeSided())
            entry->mapping[8] = entry->mapping[0];
        entry->ownerMap = &map;
        patch.entries = entry;
        patch.flags |= kPatchDisplaced;
        if (map.mapType == kMapFractal)
            patch.flags |= kPatchFractal;
        entries.push_back(entry);
        patches.push_back(&patch);
    }
    void LayOnEvery(FigureCache& model) {
        for (std::int32_t i = 0; i < model.patches.count; ++i)
            LayOn(*model.GetPatch(i));
    }

    RedImage pixels;
    Surface map;
    std::vector<SurfacePatchEntry*> entries;
    std::vector<::Patch*> patches;
};

// The displacement factor of the figure's first segment (0 until something sets it).
inline float& DisplacementFactorOf(Figure& figure) {
    return figure.GetFirstSegment()->GetSegmentCache()->displacementFactor;
}
