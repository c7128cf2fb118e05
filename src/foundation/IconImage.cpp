// The thumbnail's mask: black is the transparent colour of every stored icon.
#include "foundation/IconImage.h"

void IconImage::BuildMask() {
    for (int row = 0; row < kSize; ++row) {
        for (int byte = 0; byte < kMaskRowBytes; ++byte) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const std::uint8_t* pixel = colors + row * kColorRowBytes + (byte * 8 + bit) * 3;
                if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0)
                    bits |= static_cast<std::uint8_t>(0x80 >> bit);
            }
            mask[row * kMaskRowBytes + byte] = bits;
        }
    }
}
