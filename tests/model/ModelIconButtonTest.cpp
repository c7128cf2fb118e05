// The model page's icon button: the model's own icon, or the program's when it has none.
#include "foundation/IconButton.h"
#include "foundation/IconImage.h"
#include "model/FigureCache.h"
#include "platform/DrawingTarget.h"
#include "platform/PropertyDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Keeps the last picture blitted, as the control would show it.
class IconButtonCanvas : public DrawingTarget {
public:
    // Copies width times height pixels, taking the rows as packed with no gap between them. Each
    // call replaces the picture before it, so after several blits only the final one can be
    // examined.
    bool Blit(int x, int y, int width, int height, const std::uint32_t* picture, int,
              int) override {
        lastX = x;
        lastY = y;
        last.assign(picture, picture + static_cast<std::size_t>(width) * height);
        ++blits;
        return true;
    }
    void DrawText(int, int, const std::string&) override {}
    void DrawSunkenEdge(const DrawRect&) override { ++edges; }

    std::vector<std::uint32_t> last;
    int lastX = 0, lastY = 0, blits = 0, edges = 0;
};

std::vector<std::uint32_t> DrawModelIconButton(FigureCache& model, IconButtonCanvas& canvas) {
    OwnerDrawItem item;
    item.controlId = 1414;
    // Left, top, right, bottom: 64 wide and 40 high, with its centre at (42, 40).
    item.rect = {10, 20, 74, 60};
    item.target = &canvas;
    model.DrawPanelItem(1414, &item);
    return canvas.last;
}

} // namespace

TEST(ModelIconButton, AModelWithoutAnIconShowsTheProgramsAndOneWithAnIconItsOwn) {
    FigureCache model;
    IconButtonCanvas canvas;
    const std::vector<std::uint32_t> shown = DrawModelIconButton(model, canvas);
    // The background fills the rectangle first and the icon goes over it, so the last picture and
    // position are the icon's.
    EXPECT_EQ(canvas.blits, 2);
    EXPECT_EQ(canvas.edges, 1);
    // The 32-pixel icon is centred: x is 10 + 32 - 16 = 26 and y is 20 + 20 - 16 = 24.
    EXPECT_EQ(canvas.lastX, 10 + 32 - 16);
    EXPECT_EQ(canvas.lastY, 20 + 20 - 16);
    EXPECT_EQ(shown, IconButtonPixels(ProgramIcon()));
    EXPECT_EQ(shown.front(), 0xffffffffu) << "the corner outside the disc is transparent";
    EXPECT_NE(shown[16 * 32 + 16], 0xffffffffu) << "the middle of the disc is drawn";

    model.icon = std::make_unique<IconImage>();
    model.icon->colors[0] = 0x40; // blue of the top-left pixel
    // Called after the colour is set, since the mask depends on which pixels are black.
    model.icon->BuildMask();
    const std::vector<std::uint32_t> own = DrawModelIconButton(model, canvas);
    EXPECT_EQ(own.front(), 0xff000040u);
    EXPECT_EQ(own[1], 0xffffffffu) << "black is transparent";
}

TEST(ModelIconButton, NoIconAndAnEmptyRectangleDrawOnlyWhatTheyMay) {
    IconButtonCanvas canvas;
    DrawIconButton(canvas, {0, 0, 40, 40}, nullptr);
    EXPECT_EQ(canvas.blits, 1);
    EXPECT_EQ(canvas.edges, 1);
    // Without an icon the single blit is the background, 40 * 40 = 1600 pixels.
    EXPECT_EQ(canvas.last.size(), 1600u);
    // Left equals right, so the width is zero and the blit count stays at 1 even with an icon
    // given.
    DrawIconButton(canvas, {5, 5, 5, 40}, &ProgramIcon());
    EXPECT_EQ(canvas.blits, 1);
}
