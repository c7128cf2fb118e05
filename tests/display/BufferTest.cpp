// Display buffers: sizes, clearing a view, copies, blits, presents, text and depth.
#include "DisplayListSupport.h"
#include "TestDisplayDriver.h"
#include "display/D3DGABuffer.h"
#include "display/DeviceBitmap.h"
#include "display/DisplayWindow.h"
#include "display/GAObjectRef.h"
#include "foundation/String.h"
#include "images/ImageBuffer.h"
#include "render/SchemeBackground.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tests fill a picture with this value and look for it afterwards to find pixels nothing has
// touched. That works only while no colour drawn or cleared equals it.
constexpr std::uint32_t kMarker = 0x12345678;

// Views hand out the base type, while the tests need the picture and depth planes. The buffer must
// not be null, and one of another type throws std::bad_cast.
D3DGABuffer& Buffer(GABuffer* buffer) {
    return dynamic_cast<D3DGABuffer&>(*buffer);
}

// Sides below 50 come back as 50, so callers ask for at least that when they count pixels.
std::unique_ptr<D3DGABuffer> MakeBuffer(D3DGADriver& driver, int width, int height,
                                        std::uint32_t fill = kMarker) {
    auto buffer = std::make_unique<D3DGABuffer>(driver);
    // EXPECT rather than ASSERT, because a fatal assertion can stand only in a function returning
    // void. The flags false, true give a buffer with both a depth plane and a viewport.
    EXPECT_EQ(buffer->Create(width, height, false, true), 1);
    buffer->Picture().Fill(buffer->Picture().Bounds(), fill);
    return buffer;
}

// The caller owns the result. The bitmap is a local that ends with this call, so the buffer must
// hold its own pixels by the time it is returned.
GABuffer* BitmapBuffer(D3DGADriver& driver, int width, int height,
                       std::vector<std::uint32_t> pixels) {
    DeviceBitmap bitmap{width, height, std::move(pixels)};
    return driver.NewBitmapBuffer(&bitmap);
}

TEST(DisplayBuffer, SidesAreAtLeastFifty) {
    InstalledDisplayDriver display;
    D3DGABuffer buffer(display.Driver());
    struct Case {
        int width, height, madeWidth, madeHeight;
    };
    // One buffer is created again for each case, so every Create must replace the size before it.
    // 30 x 500 shows that each side is raised by itself: the width becomes 50 and the height stays
    // 500.
    for (const Case& c : {Case{10, 10, 50, 50}, Case{30, 500, 50, 500}, Case{640, 480, 640, 480}}) {
        ASSERT_EQ(buffer.Create(c.width, c.height, false, true), 1);
        EXPECT_EQ(buffer.Width(), c.madeWidth);
        EXPECT_EQ(buffer.Height(), c.madeHeight);
        EXPECT_EQ(buffer.Depth().Width(), c.madeWidth);
        // Reading the last row shows that the depth plane reaches the raised height and starts out
        // at 1.0, the value a clear also leaves.
        EXPECT_EQ(buffer.Depth().Row(c.madeHeight - 1)[0], 1.0f);
        EXPECT_TRUE(buffer.HasViewport());
    }
    // With the two flags turned round the buffer gets neither a depth plane nor a device.
    ASSERT_EQ(buffer.Create(60, 60, true, false), 1);
    EXPECT_FALSE(buffer.HasDepth());
    EXPECT_EQ(buffer.Device(), nullptr);
}

TEST(DisplayBuffer, ASizeThatCannotBeHadFailsAndTheBufferStaysUsable) {
    InstalledDisplayDriver display;
    D3DGABuffer buffer(display.Driver());
    // 100000 x 100000 is 10,000,000,000 pixels, more than 32 bits can count, so the size check
    // must not wrap round to something small.
    EXPECT_EQ(buffer.Create(100000, 100000, false, true), 0);
    // Searching backwards from position 0 can match only at the start, so this tests the first
    // line of the message and leaves the rest free.
    EXPECT_EQ(display.Driver().LastError().rfind("There was not enough video memory to create "
                                                 "the rendering surface.\n",
                                                 0),
              0u);
    EXPECT_FALSE(buffer.HasPicture());
    // With no picture, and even with no window, presenting is a success that does nothing here.
    EXPECT_EQ(buffer.Present({0, 0, 10, 10}, nullptr, 0, 0), 1);
    EXPECT_EQ(buffer.Create(60, 60, false, true), 1);
}

// Clears the view's buffer after marking every pixel; answers the pixels that were cleared.
std::vector<bool> ClearedPixels(RenderInfo& view, D3DGABuffer& buffer) {
    // Both planes get values a clear never leaves, so each cleared pixel shows. The background
    // colour must differ from the marker.
    buffer.Picture().Fill(buffer.Picture().Bounds(), kMarker);
    buffer.Depth().Fill(buffer.Depth().Bounds(), 0.5f);
    EXPECT_TRUE(view.ClearBuffer());
    std::vector<bool> cleared;
    for (int y = 0; y < buffer.Height(); ++y) {
        for (int x = 0; x < buffer.Width(); ++x) {
            const bool colour = buffer.Picture().Row(y)[x] != kMarker;
            // Colour and depth have to be cleared over the same pixels, so this helper suits only
            // views with depth buffering on.
            EXPECT_EQ(colour, buffer.Depth().Row(y)[x] == 1.0f) << x << "," << y;
            if (colour) {
                EXPECT_EQ(buffer.Picture().Row(y)[x], buffer.Background());
            }
            // Stored row by row: pixel (x, y) is at y * width + x, which the callers use to look
            // up single pixels.
            cleared.push_back(colour);
        }
    }
    return cleared;
}

TEST(DisplayBuffer, ClearsTheClearRectangleAndTheAxisCorner) {
    InstalledDisplayDriver display;
    ModelRenderInfo view;
    // The last column and row are included, so 0 to 99 by 0 to 79 makes a buffer of 100 x 80.
    ASSERT_TRUE(view.SetViewRect(0, 0, 99, 79));
    D3DGABuffer& buffer = Buffer(view.renderBuffer);
    const ColorBytes scheme = SchemeBackgroundColor();
    // Red lies in bits 16 to 23, green in 8 to 15 and blue in the lowest byte. The top byte stays
    // 0.
    EXPECT_EQ(buffer.Background(), std::uint32_t{scheme[0]} << 16 | scheme[1] << 8 | scheme[2]);

    // The whole view: one rectangle.
    view.presentedRect = {0, 99, 0, 79};
    std::vector<bool> cleared = ClearedPixels(view, buffer);
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), true), 100 * 80);

    // The upper right: that rectangle and the 60-pixel square at the lower left.
    view.presentedRect = {60, 150, -5, 20};
    cleared = ClearedPixels(view, buffer);
    // Captures the vector by reference, so it reads whatever the latest clear put there. 100 is
    // the width of the view.
    auto at = [&](int x, int y) { return cleared[y * 100 + x]; };
    // The rectangle is left, right, top, bottom with both ends included. Cut to the view, 60 to
    // 150 becomes 60 to 99, 40 columns, and -5 to 20 becomes 0 to 20, 21 rows. That gives 840
    // pixels plus 3600 in the corner, which does not overlap them.
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), true), 40 * 21 + 60 * 60);
    EXPECT_TRUE(at(60, 0) && at(99, 20));
    EXPECT_FALSE(at(59, 0) || at(60, 21));
    // The corner square covers columns 0 to 59 and rows 19 to 78. It ends one row above the
    // bottom, so row 79 stays marked.
    EXPECT_TRUE(at(0, 19) && at(59, 78));
    EXPECT_FALSE(at(0, 18) || at(0, 79) || at(60, 50));

    // Depth stays when depth buffering is off.
    display.Driver().RenderStateDefaults().depthBuffering = 0;
    view.presentedRect = {0, 99, 0, 79};
    buffer.Depth().Fill(buffer.Depth().Bounds(), 0.5f);
    EXPECT_TRUE(view.ClearBuffer());
    EXPECT_EQ(buffer.Depth().Row(5)[5], 0.5f);

    // A plain buffer has no viewport to clear.
    D3DGABuffer plain(display.Driver());
    ASSERT_EQ(plain.Create(50, 50, true, true), 1);
    // The third flag of Create was true, which leaves out the viewport, so the clear answers 0 and
    // sets the driver's error text.
    EXPECT_EQ(plain.Clear(&view), 0);
    EXPECT_EQ(display.Driver().LastError(), "Viewport clear failed.\nGeneric failure.");
}

// A view large enough that its clear is shared by the drawing threads: each count of threads
// clears exactly the rectangle, also when the rows do not divide evenly.
TEST(DisplayBuffer, ALargeClearSharedByThreadsClearsExactlyItsRectangle) {
    InstalledDisplayDriver display;
    ModelRenderInfo view;
    ASSERT_TRUE(view.SetViewRect(0, 0, 399, 299));
    D3DGABuffer& buffer = Buffer(view.renderBuffer);
    // One thread is the unshared case. 300 rows split evenly among 3 threads but not among 8, and
    // the 281 rows of the second rectangle split evenly among neither.
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        buffer.Device()->SetThreadCount(threads);
        view.presentedRect = {0, 399, 0, 299};
        std::vector<bool> cleared = ClearedPixels(view, buffer);
        EXPECT_EQ(std::count(cleared.begin(), cleared.end(), true), 400 * 300);
        view.presentedRect = {100, 399, 0, 280};
        cleared = ClearedPixels(view, buffer);
        // Columns 100 to 399 are 300 wide and rows 0 to 280 are 281 high. The corner square lies
        // left of column 100, so its 3600 pixels add in full.
        EXPECT_EQ(std::count(cleared.begin(), cleared.end(), true), 300 * 281 + 60 * 60);
        // Pixel (399, 281) is just under the rectangle, where a last share of rows that ran too
        // far would show.
        EXPECT_FALSE(cleared[281 * 400 + 399]);
    }
}

// The pixels and depths of a view's buffer that are not cleared, read through the const
// planes: the writable ones would count as drawing on the buffer.
int UnclearedPixelsOfView(const D3DGABuffer& buffer) {
    // A pixel counts once even when both its colour and its depth differ.
    int uncleared = 0;
    for (int y = 0; y < buffer.Height(); ++y)
        for (int x = 0; x < buffer.Width(); ++x)
            uncleared += buffer.Picture().Row(y)[x] != buffer.Background() ||
                         buffer.Depth().Row(y)[x] != 1.0f;
    return uncleared;
}

// A clear repeated with nothing drawn since may be left out; whatever drew in between, the
// clear still leaves the whole of its area cleared.
TEST(DisplayBuffer, AClearAfterAnyDrawingClearsAgain) {
    ListView view(100, 80);
    view.view.presentedRect = {0, 99, 0, 79};
    D3DGABuffer& buffer = view.Buffer();
    // The source differs from a cleared buffer in colour and in depth, so the copy and the blit
    // both leave something to be found.
    auto source = MakeBuffer(view.display.Driver(), 50, 50, 0xAABBCCDD);
    source->Depth().Fill(source->Depth().Bounds(), 0.25f);
    GAObjectRef red;
    SetPacked(red, 0xFFFF0000);
    const String text("AB");
    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    // The lambdas hold references to the locals above and must run before this test returns. Each
    // one draws by a different route into the buffer.
    const Case cases[] = {
        {"display list",
         [&] {
             auto list = view.NewList();
             list->BeginLines();
             list->DrawLineColored(Vec3(2, 2, -50), Vec3(60, 40, -50), &red);
             list->End();
             EXPECT_EQ(list->Execute(), 0);
         }},
        {"text", [&] { EXPECT_EQ(buffer.DrawText(30, 30, &text, &red, nullptr), 1); }},
        {"copy",
         [&] {
             EXPECT_EQ(buffer.CopyRect({0, 0, 10, 10}, source.get()), 1);
         }},
        {"blit",
         [&] {
             EXPECT_EQ(buffer.BlitImage({0, 0, 10, 10}, source.get(), {0, 0, 10, 10}, nullptr, 1),
                       1);
         }},
        {"written plane", [&] { buffer.Depth().Row(3)[3] = 0.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(view.view.ClearBuffer());
        // The second clear follows the first with nothing drawn, so it may be left out. The
        // drawing then starts from the state in which a wrongly remembered clear would do harm.
        ASSERT_TRUE(view.view.ClearBuffer());
        c.draw();
        // Without this check, a drawing that left no trace would let the last expectation pass
        // without proving anything.
        ASSERT_GT(UnclearedPixelsOfView(buffer), 0);
        ASSERT_TRUE(view.view.ClearBuffer());
        EXPECT_EQ(UnclearedPixelsOfView(buffer), 0);
    }
}

TEST(DisplayBuffer, CopyRectCopiesColourAndDepthInsideBoth) {
    InstalledDisplayDriver display;
    auto target = MakeBuffer(display.Driver(), 60, 50, 0);
    auto source = MakeBuffer(display.Driver(), 50, 80, 0xAABBCCDD);
    source->Depth().Fill(source->Depth().Bounds(), 0.25f);
    // The rectangle is left, top, right, bottom. The source ends at column 50 and the target at
    // row 50, so only columns 40 to 49 and rows 45 to 49 are copied.
    ASSERT_EQ(target->CopyRect({40, 45, 70, 100}, source.get()), 1);
    EXPECT_EQ(target->Picture().Row(45)[40], 0xAABBCCDDu);
    EXPECT_EQ(target->Depth().Row(49)[49], 0.25f);
    // Column 50 exists in the target but not in the source, so it keeps its 0. Row 44 in the next
    // line is just above the rectangle.
    EXPECT_EQ(target->Picture().Row(49)[50], 0u);
    EXPECT_EQ(target->Picture().Row(44)[45], 0u);
    D3DGABuffer plain(display.Driver());
    ASSERT_EQ(plain.Create(50, 50, true, false), 1);
    // The source was made without a depth plane, and the copy is refused.
    EXPECT_EQ(target->CopyRect({0, 0, 10, 10}, &plain), 0);
}

TEST(DisplayBuffer, BlitImageMirrorsKeysAndScreens) {
    InstalledDisplayDriver display;
    D3DGADriver& driver = display.Driver();
    auto target = MakeBuffer(driver, 50, 50);
    auto pixel = [&](int x, int y) { return target->Picture().Row(y)[x]; };
    // Four columns, two rows; the key (alpha 255) keys out 0x2, compared on colour alone.
    std::unique_ptr<GABuffer> picture(
        BitmapBuffer(driver, 4, 2, {0xA, 0x2, 0xC, 0x0, 0xE, 0xF, 0x10, 0x11}));
    GAObjectRef key;
    key.SetColorComponents(0, 0, 2, 0xFF);

    // Right and bottom are not included: 10 to 14 by 10 to 12 takes the 4 x 2 picture at its own
    // size.
    ASSERT_EQ(target->BlitImage({10, 10, 14, 12}, picture.get(), {0, 0, 4, 2}, &key, 1.0f), 1);
    EXPECT_EQ(pixel(10, 10), 0xAu);
    EXPECT_EQ(pixel(11, 10), kMarker);
    EXPECT_EQ(pixel(13, 10), 0x0u); // black lands at full opacity
    EXPECT_EQ(pixel(13, 11), 0x11u);

    // Reversed in x and y: mirrored both ways.
    ASSERT_EQ(target->BlitImage({24, 22, 20, 20}, picture.get(), {0, 0, 4, 2}, nullptr, 1.0f), 1);
    // The left edge 24 is greater than the right edge 20, and the top 22 greater than the bottom
    // 20. Pixel (20, 20) therefore shows the picture's last column and last row, 0x11, while (23,
    // 21) shows its first pixel, 0xA.
    EXPECT_EQ(pixel(20, 20), 0x11u);
    EXPECT_EQ(pixel(23, 20), 0xEu);
    EXPECT_EQ(pixel(23, 21), 0xAu);

    // Scaled twice as wide, half outside the buffer.
    ASSERT_EQ(target->BlitImage({44, 30, 52, 31}, picture.get(), {0, 0, 4, 1}, nullptr, 1.0f), 1);
    // Eight target columns share four source columns, so column x takes source column (x - 44) /
    // 2. Column 49 is the last inside the buffer and takes source column 2, 0xC. Cutting at the
    // edge must not change the scale.
    EXPECT_EQ(pixel(44, 30), 0xAu);
    EXPECT_EQ(pixel(45, 30), 0xAu);
    EXPECT_EQ(pixel(46, 30), 0x2u);
    EXPECT_EQ(pixel(49, 30), 0xCu);

    // A source rectangle outside the picture is refused.
    EXPECT_EQ(target->BlitImage({0, 0, 4, 2}, picture.get(), {1, 0, 5, 2}, nullptr, 1.0f), 0);
    std::unique_ptr<GABuffer> none(driver.NewBitmapBuffer(nullptr));
    // A buffer made from no bitmap has no picture to read, so the blit answers 0.
    EXPECT_EQ(target->BlitImage({0, 0, 4, 2}, none.get(), {0, 0, 4, 2}, nullptr, 1.0f), 0);
}

TEST(DisplayBuffer, BlitImageAtHalfOpacityLandsOnACheckerboard) {
    InstalledDisplayDriver display;
    auto target = MakeBuffer(display.Driver(), 50, 50);
    // White with one black pixel at (1, 0), where the checkerboard would let it land.
    std::vector<std::uint32_t> pixels(16, 0xFFFFFFFF);
    pixels[1] = 0xFF000000;
    std::unique_ptr<GABuffer> picture(BitmapBuffer(display.Driver(), 4, 4, pixels));
    GAObjectRef key; // empty: keys out 0
    ASSERT_EQ(target->BlitImage({20, 30, 24, 34}, picture.get(), {0, 0, 4, 4}, &key, 0.5f), 1);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Pixels land where x + y is odd, 8 of the 16. (1, 0) is one of them but is keyed out
            // as black, which leaves 7. The target corner (20, 30) has two even coordinates, so
            // the sum has the same parity whether counted from the buffer or from the picture.
            const bool lands = (x + y) % 2 == 1 && !(x == 1 && y == 0);
            EXPECT_EQ(target->Picture().Row(30 + y)[20 + x], lands ? 0xFFFFFFFFu : kMarker)
                << x << "," << y;
        }
    }
}

TEST(DisplayBuffer, AnImagesBackgroundKeysOutItsDisplayBitmap) {
    InstalledDisplayDriver display;
    auto target = MakeBuffer(display.Driver(), 50, 50);
    // Red, then the background colour 0x00BBGGRR = (10, 20, 30), whose alpha byte is 0 while
    // the bitmap's pixels are opaque.
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(2, 1, 3, nullptr));
    const std::uint8_t reds[2] = {255, 10}, greens[2] = {0, 20}, blues[2] = {0, 30};
    // The image keeps each channel in a row of its own, so the two pixels are written as two reds,
    // two greens and two blues.
    std::memcpy(image.Row(0, 0), reds, 2);
    std::memcpy(image.Row(0, 1), greens, 2);
    std::memcpy(image.Row(0, 2), blues, 2);
    image.backgroundColor = 0x001E140A;
    std::unique_ptr<DeviceBitmap> bitmap(image.MakeDisplayBitmap(false));
    ASSERT_NE(bitmap, nullptr);
    std::unique_ptr<GABuffer> picture(display.Driver().NewBitmapBuffer(bitmap.get()));
    GAObjectRef key;
    // In memory the low byte comes first on a little-endian machine: 0x0A, 0x14, 0x1E, 0, which
    // are red 10, green 20, blue 30 and alpha 0, the order SetColorBytes takes.
    key.SetColorBytes(reinterpret_cast<const std::uint8_t*>(&image.backgroundColor));
    ASSERT_EQ(target->BlitImage({5, 5, 7, 6}, picture.get(), {0, 0, 2, 1}, &key, 1.0f), 1);
    // The top byte is masked off because only the colour matters here.
    EXPECT_EQ(target->Picture().Row(5)[5] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(target->Picture().Row(5)[6], kMarker);
}

// What one ShowPixels call handed over, with the rows packed together so that pixels.size() is
// width * height.
struct ShownPixels {
    int x, y, width, height;
    std::vector<std::uint32_t> pixels;
};

// Stands in for a real window: it reports a fixed client size and keeps a copy of every picture
// shown, so tests can look at it after Present has returned.
class RecordingWindow : public DisplayWindow {
public:
    RecordingWindow(int width, int height) : width_(width), height_(height) {}
    int ClientWidth() const override { return width_; }
    int ClientHeight() const override { return height_; }
    void ShowPixels(int x, int y, int width, int height, const std::uint32_t* pixels,
                    int stride) override {
        ShownPixels shown{x, y, width, height, {}};
        // The stride counts pixels, not bytes, as it is added to a pointer to 32-bit values. Only
        // the first width values of each row belong to the rectangle.
        for (int row = 0; row < height; ++row)
            shown.pixels.insert(shown.pixels.end(), pixels + row * stride,
                                pixels + row * stride + width);
        calls.push_back(std::move(shown));
    }

    std::vector<ShownPixels> calls;

private:
    int width_, height_;
};

// Each pixel holds y * 1000 + x. As x stays below 60, the number names its place: 6005 is column
// 5, row 6.
std::unique_ptr<D3DGABuffer> NumberedBuffer(D3DGADriver& driver) {
    auto buffer = MakeBuffer(driver, 60, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            buffer->Picture().Row(y)[x] = static_cast<std::uint32_t>(y * 1000 + x);
    return buffer;
}

TEST(DisplayBuffer, PresentHandsTheWindowItsRectangleAtItsOffset) {
    InstalledDisplayDriver display;
    auto buffer = NumberedBuffer(display.Driver());
    RecordingWindow window(200, 100);
    ASSERT_EQ(buffer->Present({5, 6, 15, 20}, &window, 30, 40), 1);
    ASSERT_EQ(window.calls.size(), 1u);
    const ShownPixels& shown = window.calls[0];
    // 5 + 30 gives 35 and 6 + 40 gives 46. The right and bottom edges are not included, so the
    // last pixel shown is (14, 19), numbered 19014.
    EXPECT_EQ(shown.x, 35);
    EXPECT_EQ(shown.y, 46);
    EXPECT_EQ(shown.width, 10);
    EXPECT_EQ(shown.height, 14);
    EXPECT_EQ(shown.pixels.front(), 6005u);
    EXPECT_EQ(shown.pixels.back(), 19014u);

    // Cut to the buffer and to the client area; offsets are 16-bit unsigned.
    window.calls.clear();
    ASSERT_EQ(buffer->Present({40, 40, 70, 60}, &window, 150, 0), 1);
    ASSERT_EQ(window.calls.size(), 1u);
    // The buffer ends at column 60, which leaves columns 40 to 59. At offset 150 they start at
    // 190, and the client width of 200 leaves room for 10 of them. The rows are cut from 20 to 10
    // by the buffer's height of 50.
    EXPECT_EQ(window.calls[0].x, 190);
    EXPECT_EQ(window.calls[0].width, 10);
    EXPECT_EQ(window.calls[0].height, 10);
    EXPECT_EQ(window.calls[0].pixels.front(), 40040u);
    window.calls.clear();
    // -1 becomes 65535, far to the right of the client area. Nothing is shown, yet the call still
    // counts as a success.
    ASSERT_EQ(buffer->Present({0, 0, 10, 10}, &window, -1, 0), 1);
    EXPECT_TRUE(window.calls.empty());

    // Scaled to a destination twice as large.
    ASSERT_EQ(buffer->PresentRect({10, 10, 12, 11}, &window, {0, 0, 4, 2}), 1);
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0].pixels,
              (std::vector<std::uint32_t>{10010, 10010, 10011, 10011, 10010, 10010, 10011, 10011}));
    // The source reaches column 65 of a buffer 60 wide. Present would cut it, but the scaled form
    // refuses it.
    EXPECT_EQ(buffer->PresentRect({55, 0, 65, 10}, &window, {0, 0, 10, 10}), 0);
}

TEST(DisplayBuffer, DrawTextWidensTheDirtyRectangle) {
    InstalledDisplayDriver display;
    ModelRenderInfo view;
    ASSERT_TRUE(view.SetViewRect(0, 0, 199, 99));
    D3DGABuffer& buffer = Buffer(view.renderBuffer);
    buffer.Picture().Fill(buffer.Picture().Bounds(), 0);
    // An inside-out rectangle stands for nothing drawn yet: any real edge is below 32000 and above
    // -32000, so the first text sets all four sides.
    view.dirtyRect = {32000, -32000, 32000, -32000};
    GAObjectRef red;
    red.SetColorComponents(255, 0, 0, 255);
    const String text("AB");
    ASSERT_EQ(buffer.DrawText(100, 40, &text, &red, &view), 1);
    // The text is centred on (100, 40): 12 columns from 94 up to but not including 106, and 13
    // rows from 34 up to 47.
    EXPECT_EQ(view.dirtyRect.left, 94);
    EXPECT_EQ(view.dirtyRect.right, 106);
    EXPECT_EQ(view.dirtyRect.top, 34);
    EXPECT_EQ(view.dirtyRect.bottom, 47);
    int inked = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const std::uint32_t pixel = buffer.Picture().Row(y)[x];
            if (pixel == 0)
                continue;
            // The picture gets the colour with a top byte of 0, although the handle's alpha is
            // 255.
            EXPECT_EQ(pixel, 0x00FF0000u);
            EXPECT_TRUE(x >= 94 && x < 106 && y >= 34 && y < 47) << x << "," << y;
            ++inked;
        }
    }
    // Checking only where the ink lies would also pass with hardly any ink, so a minimum is asked
    // for.
    EXPECT_GT(inked, 20);

    // Text at the edge is cut; an empty text draws nothing.
    const String edge("edge");
    EXPECT_EQ(buffer.DrawText(0, 0, &edge, &red, nullptr), 1);
    // Text drawn at (10, 10) would move the left edge below 94, so an unchanged edge shows that
    // neither the empty nor the null text touched the rectangle.
    const WindowRect before = view.dirtyRect;
    const String empty("");
    EXPECT_EQ(buffer.DrawText(10, 10, &empty, &red, &view), 1);
    EXPECT_EQ(buffer.DrawText(10, 10, nullptr, &red, &view), 1);
    EXPECT_EQ(view.dirtyRect.left, before.left);
    D3DGABuffer none(display.Driver());
    // This buffer was never created, so there is no picture to write on.
    EXPECT_EQ(none.DrawText(10, 10, &text, &red, nullptr), 0);
}

TEST(DisplayBuffer, ReadDepthGivesTheViewDepthDrawn) {
    InstalledDisplayDriver display;
    ModelRenderInfo view;
    ASSERT_TRUE(view.SetViewRect(0, 0, 63, 63));
    view.depthUpperBound = -2.0f;
    view.depthSpan = -50.0f;
    D3DGABuffer& buffer = Buffer(view.renderBuffer);
    const float drawn = -27.0f;
    // What a vertex at that depth stores: (z - upper bound) / span.
    buffer.Depth().Row(4)[3] = (drawn - view.depthUpperBound) / view.depthSpan;
    // The stored value is (-27 + 2) / -50 = 0.5, and reading reverses it: 0.5 * -50 - 2 = -27.
    EXPECT_FLOAT_EQ(buffer.ReadDepth(&view, 3, 4), drawn);
    // Columns run from 0 to 63, so 64 and -1 are the nearest ones outside. Outside the buffer, and
    // below without a depth plane, the answer is 0.
    EXPECT_EQ(buffer.ReadDepth(&view, 64, 4), 0.0f);
    EXPECT_EQ(buffer.ReadDepth(&view, -1, 4), 0.0f);
    ASSERT_EQ(buffer.Create(64, 64, false, false), 1);
    EXPECT_EQ(buffer.ReadDepth(&view, 3, 4), 0.0f);
}

} // namespace
