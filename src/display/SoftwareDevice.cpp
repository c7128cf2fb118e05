// Running the state instructions of an instruction stream.
#include "display/SoftwareDevice.h"

#include "display/ExecuteFormat.h"

namespace {

std::uint32_t ReadWord(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

template <std::size_t N>
bool SetStates(std::array<std::uint32_t, N>& states, const std::uint8_t* items, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t state = ReadWord(items + i * kStateItemBytes);
        if (state >= N)
            return false;
        states[state] = ReadWord(items + i * kStateItemBytes + 4);
    }
    return true;
}

} // namespace

DeviceResult SoftwareDevice::Execute(const std::uint8_t* instructions, std::size_t length) {
    std::size_t at = 0;
    while (at + kInstructionHeaderBytes <= length) {
        const std::uint8_t opcode = instructions[at];
        const std::size_t itemSize = instructions[at + 1];
        const std::size_t count = instructions[at + 2] | instructions[at + 3] << 8;
        at += kInstructionHeaderBytes;
        if (opcode == kOpExit)
            return kDeviceOk;
        const std::size_t itemBytes = itemSize * count;
        if (itemBytes > length - at)
            return kDeviceExecuteFailed;
        const std::uint8_t* items = instructions + at;
        at += itemBytes;
        bool done = false;
        if (opcode == kOpStateRender && itemSize == kStateItemBytes)
            done = SetStates(renderStates_, items, count);
        else if (opcode == kOpStateLight && itemSize == kStateItemBytes)
            done = SetStates(lightStates_, items, count);
        if (!done)
            return kDeviceExecuteFailed;
    }
    return kDeviceExecuteFailed;
}

std::uint32_t SoftwareDevice::RenderState(std::uint32_t state) const {
    return state < kRenderStates ? renderStates_[state] : 0;
}

std::uint32_t SoftwareDevice::LightState(std::uint32_t state) const {
    return state < kLightStates ? lightStates_[state] : 0;
}
