// The model view's render modes and Create Icon in the real window off screen, on a copy of
// examples/Box.mdl: renders of the whole view and of dragged regions, Escape during a render that
// a hook holds, the progressive preview, the view's menu on an Alt right click, and the icon's
// transparency and its round trip through the model file.
#include "ModelWindowFixture.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/IconImage.h"
#include "foundation/MemoryPool.h"
#include "framework/CMenu.h"
#include "images/DibBlock.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "modeler/ModelIcon.h"
#include "modeler/RegionRender.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "render/RenderInfo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Drives the model window with scripted buttons and keys, and judges a render by comparing copies
// of the window's picture and by counting calls of the presented hook. Tests take a picture first,
// act, then take another, redrawing in between where an earlier render would spoil the comparison.
// The hooks and the popup runner are shared beyond one test, so TearDown resets them. The icon
// tests read the mask and colours directly, compare the section in saved files, and convert a
// hand-made bitmap without any window.
std::string FileBytesOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// From "[ICON]" to its end label.
std::string IconSectionOf(const std::string& file) {
    // The end label is left out of the result. A missing label gives an empty string, so a caller
    // must rule that out before comparing two sections, or two missing ones would match.
    const std::size_t start = file.find("[ICON]");
    const std::size_t end = file.find("[ENDICON]");
    if (start == std::string::npos || end == std::string::npos)
        return {};
    return file.substr(start, end - start);
}

bool MaskBit(const IconImage& icon, int x, int y) {
    // One bit per pixel, the leftmost in the highest bit: x = 10 lies in byte 1 of its row under
    // 0x80 >> 2, which is 0x20. A set bit means transparent.
    return (icon.mask[y * IconImage::kMaskRowBytes + x / 8] & (0x80 >> (x % 8))) != 0;
}

class RenderModesView : public ModelWindowFixture {
protected:
    void SetUp() override {
        CopyExamples();
        StartProgram((folder.Path() / "Box.mdl").string());
        ASSERT_NO_FATAL_FAILURE(FindModelWindow());
        GetRegionRenderHooks().presented = [this] { ++presents; };
    }
    void TearDown() override {
        // The hooks capture the fixture or a test's locals, so they are cleared before those go
        // away.
        GetRegionRenderHooks() = {};
        CMenu::SetPopupRunner(nullptr);
        ModelWindowFixture::TearDown();
    }
    QImage Picture() {
        // Handles queued repaints first; the deep copy then keeps its pixels when the window is
        // drawn on later.
        QApplication::processEvents();
        return window->Surface().copy();
    }
    void Redraw() {
        view->DrawNow();
        QApplication::processEvents();
    }
    void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        window->setFocus();
        QApplication::processEvents();
        QTest::keyClick(window, Qt::Key(key), modifiers);
    }
    void LeftClick(QPoint at) {
        // The scripted state changes before each event, so code that asks the host during the
        // press finds the left button down, and during the release finds it up.
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    }
    // With equal points no move is sent, which makes a plain right click. Alt stays down through
    // the release and is let go afterwards.
    void RightDrag(QPoint from, QPoint to, bool alt = false) {
        host.ScriptKeyState(false, false, alt, false, true);
        QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, from);
        if (to != from)
            QTest::mouseMove(window, to);
        host.ScriptKeyState(false, false, alt, false, false);
        QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, to);
        host.ScriptKeyState(false, false, false, false, false);
    }
    // Pixels of `a` and `b` that differ inside `inside` (and, when asked, outside it).
    static int Differences(const QImage& a, const QImage& b, const QRect& inside, bool outside) {
        // When outside is true, just the pixels outside the rectangle count, not both sets. The
        // second picture must be at least as large as the first.
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (inside.contains(x, y) != outside && a.pixel(x, y) != b.pixel(x, y))
                    ++count;
        return count;
    }

    // Counts renders presented at their end; a progressive render leaves it unchanged.
    int presents = 0;
};

TEST_F(RenderModesView, QAndAClickRenderTheViewAndRegionsRenderAlikeDraggedEitherWay) {
    const QImage drawn = Picture();
    PressKey(Qt::Key_Q);
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeRender);
    LeftClick(QPoint(320, 240));
    EXPECT_EQ(presents, 1);
    EXPECT_GT(Differences(drawn, Picture(), window->rect(), false), 1000);
    // The mode outlasts the render, so the region drags below need no second Q.
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeRender);

    // Both corners belong to a QRect built from two points, so this is 241 by 241 pixels and
    // bottomRight() gives back (440, 360).
    const QRect region(QPoint(200, 120), QPoint(440, 360));
    // Clears the whole-view render away, which would otherwise show up as differences outside the
    // region.
    Redraw();
    RightDrag(region.bottomRight(), region.topLeft());
    const QImage upward = Picture();
    EXPECT_EQ(presents, 2);
    EXPECT_GT(Differences(drawn, upward, region, false), 100);
    EXPECT_EQ(Differences(drawn, upward, region, true), 0);
    Redraw();
    RightDrag(region.topLeft(), region.bottomRight());
    // The same pixels, but for the render's dithering.
    const QImage downward = Picture();
    int apart = 0;
    for (int y = 0; y < downward.height(); ++y)
        for (int x = 0; x < downward.width(); ++x) {
            const QRgb a = downward.pixel(x, y), b = upward.pixel(x, y);
            // A pixel counts once if any channel is more than 8 apart: 120 against 128 passes, 120
            // against 129 does not.
            apart += std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 ||
                     std::abs(qBlue(a) - qBlue(b)) > 8;
        }
    EXPECT_EQ(apart, 0);

    // An Alt right click without a drag opens the view's menu and renders nothing.
    int menus = 0;
    // Stands in for the real popup, which would wait for a choice; null means nothing was picked.
    CMenu::SetPopupRunner([&](QMenu&, QPoint) -> QAction* {
        ++menus;
        return nullptr;
    });
    RightDrag(QPoint(100, 100), QPoint(100, 100), true);
    EXPECT_EQ(menus, 1);
    // One whole view and two regions make 3; a render from the Alt click would make it 4.
    EXPECT_EQ(presents, 3);
}

TEST_F(RenderModesView, EscapeStopsAHeldRenderAndLeavesTheViewAsItWas) {
    // Atomic, so the hook can set it from whichever thread the render runs on.
    std::atomic<bool> sawAbort{false};
    GetRegionRenderHooks().beforeRender = [&](RenderInfo& context) {
        // Holds the render until the abort flag is seen. The 20 second limit turns an Escape that
        // never arrives into a failed check instead of a hang.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!context.HasFlag(kRenderAbort) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sawAbort = context.HasFlag(kRenderAbort);
    };
    view->HandleCommand(33057);
    const QImage drawn = Picture();
    // Posted after Picture(), which handles queued events and would use the key up before the
    // render began. It then waits in the queue until events are handled during the click's render.
    // Qt owns the posted event and deletes it.
    QCoreApplication::postEvent(window,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    LeftClick(QPoint(320, 240));
    EXPECT_TRUE(sawAbort);
    EXPECT_EQ(presents, 0);
    EXPECT_EQ(Picture(), drawn);
}

TEST_F(RenderModesView, AProgressiveRegionPaintsAsItGoesAndIsNotPresentedAgain) {
    const QImage drawn = Picture();
    PressKey(Qt::Key_Q, Qt::ShiftModifier);
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeProgressiveRender);
    const QRect region(QPoint(200, 120), QPoint(440, 360));
    RightDrag(region.topLeft(), region.bottomRight());
    // The region's pixels change although nothing is presented: the preview has already painted
    // them into the window.
    EXPECT_EQ(presents, 0);
    const QImage painted = Picture();
    EXPECT_GT(Differences(drawn, painted, region, false), 100);
    EXPECT_EQ(Differences(drawn, painted, region, true), 0);
}

TEST_F(RenderModesView, CreateIconMakesTheWhiteTransparentMarksTheModelAndRoundTrips) {
    // Cleared first, so that the mark checked below comes from the command.
    model->ClearModified();
    view->HandleCommand(33500);
    ASSERT_NE(model->icon, nullptr);
    EXPECT_TRUE(model->IsModified());
    const IconImage& icon = *model->icon;
    // The background is white, so transparent; the box is not.
    int opaque = 0;
    for (int y = 0; y < IconImage::kSize; ++y)
        for (int x = 0; x < IconImage::kSize; ++x)
            opaque += !MaskBit(icon, x, y);
    EXPECT_TRUE(MaskBit(icon, 0, 0) && MaskBit(icon, 31, 31));
    EXPECT_GT(opaque, 20);
    // Together the two bounds require both some box and some background among the 1024 pixels.
    EXPECT_LT(opaque, 32 * 32);
    for (int y = 0; y < IconImage::kSize; ++y)
        for (int x = 0; x < IconImage::kSize; ++x)
            if (MaskBit(icon, x, y)) {
                // Three bytes per pixel; their OR is 0 only if each of them is 0, so transparent
                // pixels must be black.
                const std::uint8_t* colour = icon.colors + y * IconImage::kColorRowBytes + x * 3;
                EXPECT_EQ(colour[0] | colour[1] | colour[2], 0) << x << "," << y;
            }

    // Saved and read back into another model, the section is written again byte for byte.
    ASSERT_TRUE(model->SaveFile());
    const std::string saved = FileBytesOf(folder.Path() / "Box.mdl");
    // Two missing sections would compare equal below, so the first must be shown to exist.
    ASSERT_FALSE(IconSectionOf(saved).empty());
    std::filesystem::copy(folder.Path() / "Box.mdl", folder.Path() / "Again.mdl");
    String again((folder.Path() / "Again.mdl").string().c_str());
    FigureCache* reread =
        FindOrLoadModelFile(again, GetCurrentProject()->GetObjectsFolder(), false);
    ASSERT_NE(reread, nullptr);
    ASSERT_NE(reread->icon, nullptr);
    reread->SetModified();
    ASSERT_TRUE(reread->SaveFile());
    EXPECT_EQ(IconSectionOf(FileBytesOf(folder.Path() / "Again.mdl")), IconSectionOf(saved));

    // A render that cannot start leaves no icon, and the model is marked all the same.
    model->ClearModified();
    // Makes the next allocation fail; the count goes back to 0 after the command so that later
    // allocations succeed.
    FailNextGeneralAllocs(1);
    view->HandleCommand(33500);
    FailNextGeneralAllocs(0);
    // The model still had the icon made earlier, so null shows that a failed render drops the old
    // one too.
    EXPECT_EQ(model->icon, nullptr);
    EXPECT_TRUE(model->IsModified());
}

TEST(ModelIconPixels, PureWhiteBecomesTransparentBlackAndOtherColoursStay) {
    DibBlock* picture = AllocDib24(32, 32);
    ASSERT_NE(picture, nullptr);
    std::memset(picture->Pixels(), 255, picture->RowBytes() * 32);
    // A near-white pixel at the top left and a grey one at the bottom right.
    picture->TopDownRow(0)[2] = 254;
    std::memset(picture->TopDownRow(31) + 31 * 3, 128, 3);
    IconImage icon;
    IconFromPicture(*picture, icon);
    // Freed before the checks, so the icon must hold its own copy of the pixels.
    FreeDib(picture);
    EXPECT_FALSE(MaskBit(icon, 0, 0));
    EXPECT_EQ(icon.colors[2], 254);
    EXPECT_FALSE(MaskBit(icon, 31, 31));
    // The last pixel starts 93 bytes into row 31; icon rows run from the top down, as TopDownRow
    // does.
    EXPECT_EQ(icon.colors[31 * IconImage::kColorRowBytes + 31 * 3], 128);
    // The white neighbours of the two changed pixels are transparent, so the opaque bits sit at
    // exactly the right places.
    EXPECT_TRUE(MaskBit(icon, 1, 0));
    EXPECT_TRUE(MaskBit(icon, 30, 31));
    EXPECT_EQ(icon.colors[3] | icon.colors[4] | icon.colors[5], 0);
}

} // namespace
