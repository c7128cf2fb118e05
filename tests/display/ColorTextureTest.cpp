// The device's packed colours, the colour handle and textures.
#include "TestDisplayDriver.h"
#include "display/D3DColor.h"
#include "display/D3DGATexture.h"
#include "display/GAObjectRef.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A null colour gives a value that none of the cases expects, so a factory that fails shows up as
// a mismatch instead of a crash.
std::uint32_t Packed(const GANativeColor* color) {
    return color ? PackedColor(*color) : 0xDEADBEEF;
}

TEST(DisplayColor, FactoriesPackBlueGreenRedAlpha) {
    InstalledDisplayDriver display;
    D3DGADriver& driver = display.Driver();
    const unsigned char bytes[4] = {10, 20, 30, 40};
    std::unique_ptr<GANativeColor> fromBytes(driver.NewColorBytes(bytes));
    // 40 is 0x28 and becomes the alpha in the top byte, followed by red 0x0A, green 0x14 and blue
    // 0x1E.
    EXPECT_EQ(Packed(fromBytes.get()), 0x280A141Eu);
    EXPECT_EQ(fromBytes->GetRed(), 10);
    EXPECT_EQ(fromBytes->GetAlpha(), 40);

    // The first float lands in the lowest byte and the third in bits 16 to 23, the reverse of the
    // byte factory. 300 keeps 300 - 256 = 44, 0x2C, and -1.5 is cut to -1, whose low byte is 0xFF.
    struct Case {
        float values[3];
        std::uint32_t packed;
    };
    // Floats are on the 0 to 255 scale already: truncated, low byte kept, alpha 255.
    const Case cases[] = {{{10.4f, 20.9f, 300.0f}, 0xFF2C140Au},
                          {{255.9f, 0, 0}, 0xFF0000FFu},
                          {{-1.5f, 0, 0}, 0xFF0000FFu},
                          {{1e20f, 0, 0}, 0xFF000000u}};
    for (const Case& c : cases) {
        std::unique_ptr<GANativeColor> color(driver.NewColorFromVector(c.values));
        EXPECT_EQ(Packed(color.get()), c.packed) << c.values[0] << " " << c.values[2];
    }
    std::unique_ptr<GANativeColor> black(driver.NewDefaultColor());
    EXPECT_EQ(Packed(black.get()), 0u);
    // Each part keeps its low byte: 0xFF, 0x02, 0x03, and 0x04 for the alpha. Setting green
    // afterwards must leave the other three alone.
    black->SetRGBA(0x1FF, 0x102, 0x203, 0x304);
    EXPECT_EQ(Packed(black.get()), 0x04FF0203u);
    black->SetGreen(0x7F);
    EXPECT_EQ(Packed(black.get()), 0x04FF7F03u);
}

int destroyedColors = 0;

// Counts its destructions in the global above, which a test must set to 0 before using it.
class CountedColor : public D3DColor {
public:
    ~CountedColor() override { ++destroyedColors; }
};

TEST(DisplayColor, HandlesOwnTheirColour) {
    InstalledDisplayDriver display;
    destroyedColors = 0;
    // The handle takes the colour over. Setting new bytes replaces it, and the old one must be
    // destroyed exactly once.
    GAObjectRef handle(new CountedColor);
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    handle.SetColorBytes(bytes);
    EXPECT_EQ(destroyedColors, 1);
    EXPECT_EQ(PackedColorOf(&handle), 0x04010203u);

    // A copy of itself keeps the colour; copies chain.
    handle.CopyColor(handle);
    EXPECT_EQ(PackedColorOf(&handle), 0x04010203u);
    GAObjectRef a, b, c;
    // CopyColor answers something the next call can copy from, so c is filled first, then b, then
    // a. Each ends with a colour object of its own, as the handles would otherwise destroy it
    // twice.
    a.CopyColor(b.CopyColor(c.CopyColor(handle)));
    EXPECT_EQ(PackedColorOf(&a), 0x04010203u);
    EXPECT_NE(a.Get(), handle.Get());

    // An empty source gives an empty handle, drawn as 0.
    GAObjectRef empty;
    a.CopyColor(empty);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(PackedColorOf(&a), 0u);
    EXPECT_EQ(PackedColorOf(nullptr), 0u);

    a.SetColorComponents(300, 20, 30, 255);
    EXPECT_EQ(PackedColorOf(&a), 0xFF2C141Eu);
}

// No driver is installed here, and a handle needs one to make its colour. The test relies on
// drivers of earlier tests being gone.
TEST(DisplayColor, WithoutADriverHandlesStayEmpty) {
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    GAObjectRef handle;
    handle.SetColorBytes(bytes);
    EXPECT_TRUE(handle.IsEmpty());
}

TEST(DisplayTexture, TexelsRoundToBytes) {
    D3DGATexture texture;
    ASSERT_EQ(texture.Create(2, 1, 0), 1);
    const float first[3] = {1.0f, 0.5f, 0.0f};
    const float second[3] = {0.0f, 0.0f, 1.0f};
    const float opaque = 1.0f, clear = 0.0f;
    texture.AppendTexel(first, &opaque);
    texture.AppendTexel(second, &clear);
    // A third texel has no room and is dropped.
    texture.AppendTexel(first, &opaque);
    // Finished as type 2 yet found as type 1 below: the type does not pick a separate slot in this
    // class.
    texture.Finish(2);
    const TextureImage* image = texture.TextureOfType(1);
    ASSERT_NE(image, nullptr);
    // 0.5 * 255 is 127.5 and rounds up to 0x80. The first component goes in the lowest byte, and
    // the alpha in the top one.
    EXPECT_EQ(image->texels[0], 0xFF0080FFu);
    EXPECT_EQ(image->texels[1], 0x00FF0000u);
    EXPECT_FALSE(texture.IsUnderConstruction());
    EXPECT_EQ(texture.Create(0, 5, 0), 0);
    EXPECT_EQ(texture.Create(100000, 100000, 0), 0);
}

TEST(DisplayTexture, ThreeSlotsByType) {
    D3DGA3PTexture texture;
    const float color[3] = {0, 0, 0};
    const float alpha = 1.0f;
    for (int type = 1; type <= 3; ++type) {
        ASSERT_EQ(texture.Create(1, 1, 0), 1);
        // type / 255 rounds back to the type number in the lowest byte, so each texel tells which
        // slot it was made for.
        const float shade[3] = {type / 255.0f, 0, 0};
        texture.AppendTexel(shade, &alpha);
        texture.Finish(type);
    }
    EXPECT_EQ(texture.TextureOfType(1)->texels[0], 0xFF000001u);
    // Types 1 and 4 read the same slot, although finishing as type 4 does not fill it.
    EXPECT_EQ(texture.TextureOfType(4), texture.TextureOfType(1));
    EXPECT_EQ(texture.TextureOfType(2)->texels[0], 0xFF000002u);
    EXPECT_EQ(texture.TextureOfType(3)->texels[0], 0xFF000003u);

    // Type 4 ends the construction and makes no texture; the slots keep theirs.
    ASSERT_EQ(texture.Create(1, 1, 0), 1);
    texture.AppendTexel(color, &alpha);
    texture.Finish(4);
    EXPECT_FALSE(texture.IsUnderConstruction());
    EXPECT_EQ(texture.TextureOfType(1)->texels[0], 0xFF000001u);
    EXPECT_EQ(texture.TextureOfType(5), nullptr);
}

} // namespace
