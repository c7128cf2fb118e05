// The device's packed colours.
#include "display/D3DColor.h"

#include "display/GAObjectRef.h"

#include <cmath>
#include <new>

// Makes heap colours from a handle, three floats or four bytes, each factory giving null when the
// allocation fails, and passes channel values through one masked byte store.
D3DColor* D3DColor::FromHandle(const GAObjectRef* source) {
    if (!source || source->IsEmpty())
        return nullptr;
    return new (std::nothrow) D3DColor(PackedColorOf(source));
}

D3DColor* D3DColor::FromVector(const float* values) {
    D3DColor* color = new (std::nothrow) D3DColor;
    if (color)
        color->SetRGBA(LowByteOf(values[2]), LowByteOf(values[1]), LowByteOf(values[0]), 255);
    return color;
}

D3DColor* D3DColor::FromBytes(const unsigned char* bytes) {
    D3DColor* color = new (std::nothrow) D3DColor;
    if (color)
        color->SetRGBA(bytes[0], bytes[1], bytes[2], bytes[3]);
    return color;
}

void D3DColor::SetRGBA(int red, int green, int blue, int alpha) {
    SetByte(2, red);
    SetByte(1, green);
    SetByte(0, blue);
    SetByte(3, alpha);
}

void D3DColor::SetByte(int index, int value) {
    const int shift = 8 * index;
    // The old byte is cleared before the new one is merged, and the mask drops higher bits: 0x1FF
    // at index 1 sets bits 8 to 15 to 0xFF.
    packed_ = (packed_ & ~(std::uint32_t{0xFF} << shift)) |
              (static_cast<std::uint32_t>(value) & 0xFF) << shift;
}
