// The golden pictures of display lists, pixel for pixel, drawn by one thread and by several.
// VESK_WRITE_DISPLAY_GOLDEN=1 writes them instead (tests/data/display/make_golden.sh).
#include "GoldenPictures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::string GoldenPath(const std::string& name) {
    return TestDataPath("display/" + name + ".ppm").string();
}

// Draws all cells into one buffer, each through a display list of its own that is executed before
// the next cell begins. The pixels come back row by row without gaps, which Ppm() relies on to
// work out the height.
std::vector<std::uint32_t> Draw(const GoldenPicture& picture, int threads) {
    // Rounds up, so a last row that is only partly filled still counts: 7 cells in 3 columns give
    // (7 + 2) / 3 = 3 rows.
    const int rows =
        static_cast<int>((picture.cells.size() + picture.columns - 1) / picture.columns);
    ListView view(picture.columns * kCell, rows * kCell);
    view.Buffer().Device()->SetThreadCount(threads);
    view.Buffer().Device()->SetBandedRunVertices(0);
    for (std::size_t i = 0; i < picture.cells.size(); ++i) {
        const int left = static_cast<int>(i % picture.columns) * kCell;
        const int top = static_cast<int>(i / picture.columns) * kCell;
        // All cells share this view, so the values are set again for each one and nothing a cell
        // changed among them carries over.
        RenderInfo& r = view.view;
        r.clipLeft = static_cast<std::int16_t>(left + kCellMargin);
        // The clip bounds are inclusive, hence the - 1 on the right and at the bottom.
        r.clipRight = static_cast<std::int16_t>(left + kCell - 1 - kCellMargin);
        r.clipTop = static_cast<std::int16_t>(top + kCellMargin);
        r.clipBottom = static_cast<std::int16_t>(top + kCell - 1 - kCellMargin);
        r.windowCenterX = static_cast<std::int16_t>(left + kCell / 2);
        r.windowCenterY = static_cast<std::int16_t>(top + kCell / 2);
        r.viewTransform = nullptr;
        r.focalFactor = 0;
        r.SetScale(1);
        // gCell is global and holds the origin of the current cell, so it has to be set before the
        // cell is drawn.
        gCell = {static_cast<float>(left), static_cast<float>(top)};
        auto list = view.NewList();
        picture.cells[i].draw(view, *list);
        list->End();
        EXPECT_EQ(list->Execute(), 0) << picture.cells[i].what;
    }
    const auto& plane = view.Buffer().Picture();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < plane.Height(); ++y)
        pixels.insert(pixels.end(), plane.Row(y), plane.Row(y) + plane.Width());
    return pixels;
}

// Builds a binary PPM with three bytes for each pixel, red first. The casts keep the low byte and
// alpha is dropped: 0xFF102030 is written as 10 20 30.
std::string Ppm(const GoldenPicture& picture, const std::vector<std::uint32_t>& pixels) {
    const int width = picture.columns * kCell;
    std::ostringstream out;
    out << "P6\n" << width << " " << pixels.size() / width << "\n255\n";
    for (std::uint32_t pixel : pixels)
        out << static_cast<char>(pixel >> 16) << static_cast<char>(pixel >> 8)
            << static_cast<char>(pixel);
    return out.str();
}

TEST(GoldenPictures, EveryPictureIsExactWithOneThreadAndWithSeveral) {
    // Only the presence of the variable counts, so even a value of 0 turns writing on.
    const bool write = std::getenv("VESK_WRITE_DISPLAY_GOLDEN") != nullptr;
    for (const GoldenPicture& picture : GoldenPictures()) {
        // The picture of one thread is the reference for the others, and the only one that is
        // compared with the file or written to it.
        const auto one = Draw(picture, 1);
        EXPECT_EQ(Draw(picture, 3), one) << picture.name;
        EXPECT_EQ(Draw(picture, 8), one) << picture.name;
        const std::string drawn = Ppm(picture, one);
        if (write) {
            std::ofstream(GoldenPath(picture.name), std::ios::binary) << drawn;
            continue;
        }
        std::ifstream file(GoldenPath(picture.name), std::ios::binary);
        ASSERT_TRUE(file) << GoldenPath(picture.name);
        const std::string golden((std::istreambuf_iterator<char>(file)),
                                 std::istreambuf_iterator<char>());
        // Compared inside EXPECT_TRUE so that a mismatch prints the name and not the bytes of both
        // pictures.
        EXPECT_TRUE(golden == drawn) << picture.name << " differs from its golden picture";
    }
}

} // namespace
