// The instruction stream that the software device executes: every instruction is a 4-byte
// header (opcode byte, size of one item, 16-bit little-endian item count) followed by its items.
// State items are pairs of 32-bit words (state number, value).
#pragma once

#include <cstdint>

enum ExecuteOpcode : std::uint8_t {
    kOpPoint = 1,
    kOpLine = 2,
    kOpTriangle = 3,
    kOpStateLight = 7,
    kOpStateRender = 8,
    kOpProcessVertices = 9,
    kOpExit = 11,
};

enum RenderStateNumber : std::uint32_t {
    kStateTextureHandle = 1,
    kStateAntiAlias = 2,
    kStateTexturePerspective = 4,
    kStateDepthEnable = 7,
    kStateFillMode = 8,
    kStateShadeMode = 9,
    kStateDepthWrite = 14,
    kStateTextureMag = 17,
    kStateTextureMin = 18,
    kStateTextureBlend = 21,
    kStateDepthFunction = 23,
    kStateDither = 26,
    kStateFogEnable = 28,
    kStateSpecular = 29,
    kStateFogColor = 34,
};

enum LightStateNumber : std::uint32_t {
    kLightStateFogMode = 4,
    kLightStateFogStart = 5,
    kLightStateFogEnd = 6,
};

// Depth test: a pixel is drawn when its depth is less than or equal to the stored one.
constexpr std::uint32_t kCompareLessEqual = 4;

constexpr int kInstructionHeaderBytes = 4;
constexpr int kStateItemBytes = 8;
