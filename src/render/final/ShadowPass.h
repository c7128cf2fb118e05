// The render context of the shadow pass: the scene seen from each light in turn.
#pragma once

#include "render/RenderInfo.h"

class ShadowRenderInfo : public RenderInfo {
public:
    std::int16_t GetDocumentKind() const override { return kDocumentShadowOrPolygons; }
    bool IsShadowPass() const override { return true; }
    // Draws the maps of every light of the main context's scene that uses one, and releases
    // the tiles of those that do not; kRenderDrawn, kRenderFailed when a tessellation context
    // cannot be had, else the walk's first non-zero answer (kRenderStopped on abort). A light
    // whose tile table cannot be had is passed over.
    int RenderShadowMaps(RenderInfo& main, Bone* top, int drawFlag, RenderKind kind);
};
