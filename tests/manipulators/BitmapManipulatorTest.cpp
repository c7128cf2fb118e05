// The handles of a placed image in a view of its kind: which handle a point finds, the corner,
// edge and inside drags with and without Shift, the arrow keys, another kind's rotoscope, and
// corners from a file that are huge, inverted or no numbers.
#include "ManipulatorViewFixture.h"
#include "PlainObject.h"

#include "app/CommandModeContainer.h"
#include "app/VeskApp.h"
#include "images/ImageBuffer.h"
#include "images/Rotoscope.h"
#include "manipulators/BitmapManipulator.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/OpenDocuments.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The document that edits the rotoscope's owner.
class OwnerDocument : public CVeskDoc {
public:
    explicit OwnerDocument(VeskObject* owner) : owner_(owner) { rootObject = owner; }
    bool IsDocumentOf(const VeskObject* object) override { return object == owner_; }

private:
    VeskObject* owner_;
};

class BitmapManipulatorTest : public ManipulatorViewFixture {
protected:
    void SetUp() override {
        ManipulatorViewFixture::SetUp();
        GetApp().CommandMode.SetMode(kCommandModeEdit);
        owner.SetName("Owner");
        rotoscope = new Rotoscope;
        owner.AddChildQuiet(rotoscope);
        image.width = 40;
        image.height = 20;
        rotoscope->image = &image;
        // Its image is not what these tests look at.
        rotoscope->rotoscopeFlags &= ~kRotoscopeVisible;
        // The window rectangle (80, 80) to (120, 110).
        SetCorners(-20, 20, 20, -10);
        document = new OwnerDocument(&owner);
        document->AddView(view.get());
        GetOpenDocuments().Add(document);
    }
    void TearDown() override {
        view->SetManipulator(nullptr);
        document->RemoveView(view.get());
        GetOpenDocuments().Remove(document);
        delete document;
        rotoscope->image = nullptr;
        delete rotoscope;
        ManipulatorViewFixture::TearDown();
    }
    void SetCorners(float x0, float y0, float x1, float y1) {
        rotoscope->cornerA.x = x0;
        rotoscope->cornerA.y = y0;
        rotoscope->cornerB.x = x1;
        rotoscope->cornerB.y = y1;
    }
    BitmapManipulator* Select() {
        view->OnObjectSelected(rotoscope);
        return dynamic_cast<BitmapManipulator*>(view->HeadManipulator());
    }
    int HandleAt(int x, int y) {
        BitmapManipulator* manipulator = Select();
        HitBox* hit = manipulator ? manipulator->HitTest(x, y, 0) : nullptr;
        return hit ? int(hit - manipulator->handles.data()) : -1;
    }
    // A drag with the left button through the view's own handlers.
    void Drag(int fromX, int fromY, int toX, int toY, bool shift) {
        host->SetKeyState(shift, false);
        host->SetAltAndButtons(false, true, false);
        view->OnLeftButtonDown(fromX, fromY);
        view->OnMouseMove((fromX + toX) / 2, (fromY + toY) / 2);
        view->OnMouseMove(toX, toY);
        host->SetAltAndButtons(false, false, false);
        view->OnLeftButtonUp(toX, toY);
        host->SetKeyState(false, false);
    }
    void ExpectCorners(float x0, float y0, float x1, float y1, const char* what) {
        EXPECT_FLOAT_EQ(rotoscope->cornerA.x, x0) << what;
        EXPECT_FLOAT_EQ(rotoscope->cornerA.y, y0) << what;
        EXPECT_FLOAT_EQ(rotoscope->cornerB.x, x1) << what;
        EXPECT_FLOAT_EQ(rotoscope->cornerB.y, y1) << what;
    }

    PlainObject owner;
    Rotoscope* rotoscope = nullptr; // the owner's child, deleted by the test
    ImageBuffer image;
    OwnerDocument* document = nullptr;
};

TEST_F(BitmapManipulatorTest, APointFindsTheFirstHandleWithinTheSizeElseTheStrictInside) {
    struct Case {
        const char* what;
        int x, y;
        int expected;
    };
    const Case cases[] = {
        {"corner 0", 80, 80, 0},
        {"corner 1 by the size", 123, 77, 1},
        {"corner 2", 120, 110, 2},
        {"corner 3", 80, 110, 3},
        {"left middle", 81, 95, 4},
        {"right middle", 120, 95, 5},
        {"top middle", 100, 80, 6},
        {"bottom middle", 100, 112, 7},
        {"inside", 90, 90, 8},
        {"the top border is not inside", 90, 80, -1},
        {"the right border neither", 120, 103, -1},
        {"outside", 60, 60, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandleAt(c.x, c.y), c.expected) << c.what;
    // A rectangle smaller than the handles: every handle covers the point; the lowest wins.
    SetCorners(0, 0, 2, -2);
    EXPECT_EQ(HandleAt(101, 101), 0);
}

TEST_F(BitmapManipulatorTest, ShiftKeepsTheImagesProportionsFromTheDraggedCorner) {
    struct Case {
        const char* what;
        int index;
        float in[4];
        float out[4];
    };
    // The image is 2 wide for 1 high; view y runs up, so (x0, y0) is the upper left corner.
    const Case cases[] = {
        {"too high: the width grows", 2, {0, 0, 10, -10}, {0, 0, 20, -10}},
        {"too wide: the height grows", 2, {0, 0, 40, -10}, {0, 0, 40, -20}},
        {"corner 0 moves, not corner 2", 0, {-5, 5, 10, -10}, {-20, 5, 10, -10}},
        {"corner 1", 1, {0, 5, 8, -10}, {0, 5, 30, -10}},
        {"corner 3", 3, {-40, 0, 10, -5}, {-40, 0, 10, -25}},
        {"across the opposite corner: stays mirrored", 2, {0, 0, -10, 10}, {0, 0, -20, 10}},
        {"across in x only", 2, {0, 0, -10, -10}, {0, 0, -20, -10}},
    };
    for (const Case& c : cases) {
        float corners[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        KeepImageProportions(c.index, 4, 2, corners);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(corners[i], c.out[i]) << c.what << " " << i;
    }
    for (auto [width, height] : {std::pair{0, 2}, std::pair{4, 0}}) {
        float corners[4] = {0, 0, 10, -10};
        KeepImageProportions(2, width, height, corners);
        EXPECT_EQ(corners[2], 10) << "an image without area leaves the corners as dragged";
        EXPECT_EQ(corners[3], -10);
    }
}

TEST_F(BitmapManipulatorTest, DragsResizeFromCornersAndEdgesAndMoveFromInside) {
    ASSERT_NE(Select(), nullptr);
    Drag(120, 110, 130, 130, false);
    ExpectCorners(-20, 20, 30, -30, "corner 2 under the mouse");
    EXPECT_TRUE(rotoscope->IsModified());
    Drag(80, 105, 70, 60, true);
    ExpectCorners(-30, 20, 30, -30, "Shift with an edge handle: only x");
    Drag(100, 100, 105, 90, false);
    ExpectCorners(-25, 30, 35, -20, "inside: the whole by the travel");
    // With Shift corner 2 to (140, 121): 65 x 51 is too high for 2:1, so it gets 102 wide.
    Drag(135, 120, 140, 121, true);
    ExpectCorners(-25, 30, 77, -21, "Shift with a corner");
    EXPECT_EQ(CVeskView::GrabbedHandle(), nullptr);
}

TEST_F(BitmapManipulatorTest, ArrowsMoveTheWholeByOnePixelAndShiftResizesFromTheSecondCorner) {
    Context().SetScale(2);
    ASSERT_NE(Select(), nullptr);
    EXPECT_TRUE(view->HandleCommand(kCommandMoveUp));
    ExpectCorners(-20, 20.5f, 20, -9.5f, "up");
    view->HandleCommand(kCommandMoveLeft);
    ExpectCorners(-20.5f, 20.5f, 19.5f, -9.5f, "left");
    host->SetKeyState(true, false);
    view->HandleCommand(kCommandMoveRight);
    view->HandleCommand(kCommandMoveDown);
    host->SetKeyState(false, false);
    ExpectCorners(-20.5f, 20.5f, 20, -10, "Shift: the second corner only");
}

TEST_F(BitmapManipulatorTest, AnotherKindsRotoscopeIsNeverShownOrHit) {
    rotoscope->viewKind = 2;
    EXPECT_EQ(Select(), nullptr) << "no manipulator for it";
    // Made all the same, it neither hits nor draws.
    BitmapManipulator manipulator(rotoscope, view.get());
    EXPECT_EQ(manipulator.HitTest(80, 80, 0), nullptr);
    EXPECT_EQ(manipulator.HitTest(90, 90, 0), nullptr);
    Context().dirtyRect = kEmptyDirtyRect;
    manipulator.DrawHandles(kDrawHandles);
    EXPECT_EQ(Context().dirtyRect.left, kEmptyDirtyRect.left);
    // The view's own kind shows it.
    rotoscope->viewKind = 0;
    manipulator.DrawHandles(kDrawHandles);
    EXPECT_LE(Context().dirtyRect.left, 80 - kHandleSize);
    EXPECT_GE(Context().dirtyRect.bottom, 110 + kHandleSize);
}

TEST_F(BitmapManipulatorTest, CornersFromAFileThatAreNoNumbersOrHugeStayInBounds) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float bad : {nan, inf, -inf}) {
        SetCorners(-20, bad, 20, -10);
        BitmapManipulator* manipulator = Select();
        ASSERT_NE(manipulator, nullptr);
        EXPECT_EQ(manipulator->HitTest(80, 80, 0), nullptr) << bad;
        EXPECT_EQ(manipulator->HitTest(100, 100, 0), nullptr) << bad;
        Context().dirtyRect = kEmptyDirtyRect;
        manipulator->DrawHandles(kDrawHandles);
        EXPECT_EQ(Context().dirtyRect.left, kEmptyDirtyRect.left) << bad;
        view->HandleCommand(kCommandMoveUp);
        EXPECT_TRUE(std::isfinite(rotoscope->cornerA.x));
    }
    // Huge and inverted: drawn clipped to the view; a drag that would leave the numbers
    // writes nothing.
    SetCorners(3e38f, 20, -20, -3e38f);
    BitmapManipulator* manipulator = Select();
    ASSERT_NE(manipulator, nullptr);
    Context().dirtyRect = kEmptyDirtyRect;
    manipulator->DrawHandles(kDrawHandles);
    EXPECT_EQ(Context().dirtyRect.left, 80 - kHandleSize);
    EXPECT_EQ(Context().dirtyRect.top, 80 - kHandleSize);
    EXPECT_LE(Context().dirtyRect.right, 200);
    EXPECT_LE(Context().dirtyRect.bottom, 200);
    // So small a scale across that a step of the mouse is no number of units; the scale down
    // stays about 1.
    Context().aspect = 1e38f;
    Context().SetScale(1e-38f);
    Drag(101, 100, 150, 100, false);
    ExpectCorners(3e38f, 20, -20, -3e38f, "nothing written");
}

} // namespace
