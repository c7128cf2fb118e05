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

// The flags of a process-vertices item, from the vertex mode of a node (0, 1, 2).
enum ProcessVerticesFlag : std::uint32_t {
    kProcessTransformLight = 0,
    kProcessTransform = 1,
    kProcessCopy = 2,
};

// One vertex of an execute buffer: sx, sy, sz, rhw (floats), colour, specular (0xAARRGGBB
// words), tu, tv (floats).
constexpr int kVertexBytes = 32;
constexpr int kVertexColorOffset = 16;
constexpr int kVertexTextureOffset = 24;
// Items of the primitive instructions: a point item is (count, first vertex), a line two vertex
// indices, a triangle three indices and a flags word, all 16-bit; a process-vertices item is
// (flags 32, start 16, destination 16, count 32, reserved 32).
constexpr int kPointItemBytes = 4;
constexpr int kLineItemBytes = 4;
constexpr int kTriangleItemBytes = 8;
constexpr int kProcessVerticesItemBytes = 16;

// Bytes of the execute buffer of a display-list node of `capacity` vertices: the vertex area,
// then room for the opening states, the process-vertices instruction, an alignment pad and the
// primitives of that many vertices, and the exit.
constexpr int ExecuteBufferBytes(int capacity) {
    return kVertexBytes * capacity + 4 + 24 + 4 + 16 + 4 + (12 * capacity) / 3 + 4 +
           (8 * capacity) / 3 + 4;
}
