// The render context that a view or an output hands to the renderer and to the objects'
// drawing code.
#pragma once

#include "foundation/ModeContainer.h"

#include <cstdint>

// Bit of RenderInfo::flags: each control point's previous projected position is kept, back
// in view space, before the new one is computed.
constexpr std::uint32_t kRenderStorePreviousPositions = 0x80;

class RenderInfo {
public:
    // 0 for a parallel projection; otherwise the perspective divisor (negative in views that
    // look down -Z, so that points in front of the eye have z at or below -0.99).
    float focalFactor = 0;
    // Window units per view unit along x and y.
    float horizontalScale = 1;
    float verticalScale = 1;
    // View-space offsets added before scaling.
    float panX = 0;
    float panY = 0;
    // Window position of the view-space origin: half the view's width and height.
    std::int16_t windowCenterX = 0;
    std::int16_t windowCenterY = 0;
    std::uint32_t flags = 0;
    // Which layer of a model the view edits.
    ViewModeContainer viewMode;
};
