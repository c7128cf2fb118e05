// The render states every new render buffer starts with, as the driver keeps them and the
// Rendering options change them.
#pragma once

#include <cstddef>
#include <cstdint>

struct D3DRenderStateDefaults {
    std::int32_t depthBuffering = 1; // also whether Clear clears depth
    std::int32_t perspectiveTexturing = 0;
    std::int32_t shadeMode = 2;     // Gouraud
    std::int32_t textureFilter = 1; // nearest
    std::int32_t textureBlend = 2;  // modulate
    std::int32_t fillMode = 3;      // solid
    std::int32_t dithering = 0;
    std::int32_t specular = 1;
    std::int32_t antiAliasing = 0;
    std::int32_t fog = 0;
    std::uint32_t fogColor = 0;
    std::int32_t fogMode = 3; // linear
    float fogStart = 6.0f;
    float fogEnd = 11.0f;
    // Kept for the Rendering options; nothing draws with it.
    std::int32_t decal = 0;
};

// The size of the block a new buffer executes.
constexpr std::size_t kRenderStateBlockBytes = 148;

// Writes the block: 14 render states, 3 light states, exit. Depth testing is on only when the
// defaults ask for depth buffering and the device has a depth buffer; the fog mode is 0 while
// fog is off.
void WriteRenderStateBlock(const D3DRenderStateDefaults& defaults, bool deviceHasDepth,
                           std::uint8_t (&block)[kRenderStateBlockBytes]);
