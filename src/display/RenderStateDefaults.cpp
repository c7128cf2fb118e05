// The instruction block that gives a new render buffer the driver's default states.
#include "display/RenderStateDefaults.h"

#include "display/ExecuteFormat.h"

#include <cstring>

namespace {

// Builds the instruction block a new render buffer executes, as a header giving opcode, item size
// and count, followed by that many state and value pairs. The writer only moves forward through
// the caller's array and checks no bounds, so headers and states must be written in block order
// and fit its size.
class BlockWriter {
public:
    explicit BlockWriter(std::uint8_t* out) : out_(out) {}

    void Header(std::uint8_t opcode, std::uint8_t itemSize, std::uint16_t count) {
        out_[0] = opcode;
        out_[1] = itemSize;
        out_[2] = static_cast<std::uint8_t>(count);
        out_[3] = static_cast<std::uint8_t>(count >> 8);
        out_ += kInstructionHeaderBytes;
    }
    void State(std::uint32_t state, std::uint32_t value) {
        Word(state);
        Word(value);
    }

private:
    void Word(std::uint32_t value) {
        // Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            *out_++ = static_cast<std::uint8_t>(value >> (8 * i));
    }

    std::uint8_t* out_;
};

std::uint32_t Bits(float value) {
    std::uint32_t bits;
    // Copies the float's bit pattern instead of converting its value, so 6.0f becomes 0x40C00000.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::uint32_t Word(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

} // namespace

void WriteRenderStateBlock(const D3DRenderStateDefaults& defaults, bool deviceHasDepth,
                           std::uint8_t (&block)[kRenderStateBlockBytes]) {
    std::memset(block, 0, sizeof block);
    BlockWriter writer(block);
    // The count must match the State calls that follow. In all, 17 states of 8 bytes and three
    // 4-byte headers make 136 + 12 = 148 bytes.
    writer.Header(kOpStateRender, kStateItemBytes, 14);
    writer.State(kStateShadeMode, Word(defaults.shadeMode));
    writer.State(kStateTexturePerspective, Word(defaults.perspectiveTexturing));
    writer.State(kStateDepthEnable, defaults.depthBuffering && deviceHasDepth ? 1 : 0);
    writer.State(kStateDepthWrite, Word(defaults.depthBuffering));
    writer.State(kStateDepthFunction, kCompareLessEqual);
    writer.State(kStateTextureMag, Word(defaults.textureFilter));
    writer.State(kStateTextureMin, Word(defaults.textureFilter));
    writer.State(kStateTextureBlend, Word(defaults.textureBlend));
    writer.State(kStateFillMode, Word(defaults.fillMode));
    writer.State(kStateDither, Word(defaults.dithering));
    writer.State(kStateSpecular, Word(defaults.specular));
    writer.State(kStateAntiAlias, Word(defaults.antiAliasing));
    writer.State(kStateFogEnable, Word(defaults.fog));
    writer.State(kStateFogColor, defaults.fogColor);
    writer.Header(kOpStateLight, kStateItemBytes, 3);
    writer.State(kLightStateFogMode, defaults.fog ? Word(defaults.fogMode) : 0);
    writer.State(kLightStateFogStart, Bits(defaults.fogStart));
    writer.State(kLightStateFogEnd, Bits(defaults.fogEnd));
    writer.Header(kOpExit, 0, 0);
}
