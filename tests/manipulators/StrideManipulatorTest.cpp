// The stride in an action view: picking it on its line or near an end, and dragging an end along
// the model's z axis with the length and rate following, the action modified at the release.
#include "BonePosingFixture.h"

#include "animation/ActionCache.h"
#include "manipulators/StrideManipulator.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/OpenDocuments.h"

#include <cmath>

namespace {

// The Manipulators size the fixture sets.
constexpr int kHandleSide = 3;

// An action window's document: it edits the action cache.
class StrideDocument : public CVeskDoc {
public:
    explicit StrideDocument(ActionCache* edited) : edited_(edited) { rootObject = edited; }
    bool IsDocumentOf(const VeskObject* object) override { return object == edited_; }

private:
    ActionCache* edited_;
};

// A parallel side view: the model's z runs to the window's right, y up, so the stride from
// z = 0 to z = 20 lies from window (100, 100) to (120, 100).
class StrideManipulatorTest : public BonePosingFixture {
protected:
    void SetUp() override {
        BonePosingFixture::SetUp();
        RenderInfo& context = *view->renderInfo;
        context.sceneRoot = scene;
        context.worldToView = Matrix34({0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0});
        context.viewToWorld = context.worldToView.InverseRigid();
        cache->options |= kActionCacheHasStride;
        cache->strideStartPosition = Vec3(0, 0, 0);
        cache->strideEndPosition = Vec3(0, 0, 20);
        cache->strideStartFrame = 0;
        cache->strideEndFrame = 20;
        cache->UpdateStride();
        cache->ClearModified();
        document = new StrideDocument(cache);
        document->AddView(view.get());
        GetOpenDocuments().Add(document);
    }
    void TearDown() override {
        view->SetManipulator(nullptr);
        document->RemoveView(view.get());
        GetOpenDocuments().Remove(document);
        delete document;
        BonePosingFixture::TearDown();
    }
    bool Picks(int x, int y) { return PickStride(*view, x, y) == cache; }

    StrideDocument* document = nullptr;
};

TEST_F(StrideManipulatorTest, TheStrideIsPickedOnItsLineOrNearAnEnd) {
    ASSERT_EQ(WindowX({0, 0, 20}), 120);
    struct Case {
        int x, y;
        bool picked;
    } const cases[] = {
        {110, 100, true},  // on the line, far from both ends
        {110, 102, true},  // nearer the line than the size
        {110, 103, false}, // as far as the size
        {123, 103, true},  // the end's square, bounds included
        {124, 100, false}, // beyond the end, outside its square
        {96, 100, false},  // beyond the start
        {97, 97, true},    // the start's square
    };
    for (const Case& each : cases)
        EXPECT_EQ(Picks(each.x, each.y), each.picked) << each.x << ", " << each.y;

    // Both ends on one window point: only the ends count.
    cache->strideEndPosition = cache->strideStartPosition;
    EXPECT_TRUE(Picks(102, 101));
    EXPECT_FALSE(Picks(110, 100));

    cache->strideEndPosition = Vec3(0, 0, 20);
    cache->options &= ~kActionCacheHasStride;
    EXPECT_FALSE(Picks(110, 100)) << "an action without a stride";
}

TEST_F(StrideManipulatorTest, AnEndBehindThePerspectiveEyeIsNotPicked) {
    RenderInfo& context = *view->renderInfo;
    context.focalFactor = 1;
    // The eye at z = 10 of the model, looking down the model's -z: the end lies behind it.
    context.worldToView = Matrix34({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -10});
    context.viewToWorld = context.worldToView.InverseRigid();
    EXPECT_FALSE(Picks(100, 100));
    EXPECT_FALSE(Picks(WindowX({0, 0, 0}), WindowY({0, 0, 0})));
}

TEST_F(StrideManipulatorTest, DraggingTheEndMovesItAlongZAndTheRateFollows) {
    auto* manipulator = new StrideManipulator(cache, view.get());
    view->SetManipulator(manipulator);
    EXPECT_FALSE(manipulator->CanTranslate() || manipulator->CanScale() ||
                 manipulator->CanRotate());
    EXPECT_EQ(manipulator->Nudge(0), 0);
    ASSERT_TRUE(view->GrabHandleAt(kMouseLeftButton, 120, 100, 0));
    view->DragGrabbedHandle(kMouseLeftButton, 130, 90, 0);
    EXPECT_NEAR(cache->strideEndPosition.z, 30, 1e-4);
    EXPECT_EQ(cache->strideEndPosition.y, 0) << "along z only";
    EXPECT_NEAR(cache->strideLength, 30, 1e-4);
    EXPECT_NEAR(cache->framesPerUnit, 20.0f / 30, 1e-6);
    EXPECT_NEAR(manipulator->handles[StrideManipulator::kEndHandle].position.z, 30, 1e-4);
    EXPECT_FALSE(cache->IsModified()) << "modified only at the release";
    // The step drew the line and both squares: the view's dirty rectangle holds them all.
    const WindowRect& drawn = view->renderInfo->dirtyRect;
    EXPECT_LE(drawn.left, 100 - kHandleSide);
    EXPECT_GE(drawn.right, 130 + kHandleSide);
    EXPECT_LE(drawn.top, 100 - kHandleSide);
    EXPECT_GE(drawn.bottom, 100 + kHandleSide);

    // Onto the start: no length, the rate of the step before.
    view->DragGrabbedHandle(kMouseLeftButton, 100, 100, 0);
    EXPECT_EQ(cache->strideLength, 0);
    EXPECT_NEAR(cache->framesPerUnit, 20.0f / 30, 1e-6);
    view->ReleaseGrabbedHandle(0, 100, 100);
    EXPECT_TRUE(cache->IsModified());
    EXPECT_TRUE(std::isfinite(cache->strideEndPosition.z));
}

TEST_F(StrideManipulatorTest, DraggingTheStartLeavesTheEnd) {
    view->SetManipulator(new StrideManipulator(cache, view.get()));
    ASSERT_TRUE(view->GrabHandleAt(kMouseLeftButton, 100, 100, 0));
    view->DragGrabbedHandle(kMouseLeftButton, 95, 100, 0);
    view->ReleaseGrabbedHandle(0, 95, 100);
    EXPECT_NEAR(cache->strideStartPosition.z, -5, 1e-4);
    EXPECT_NEAR(cache->strideEndPosition.z, 20, 1e-6);
    EXPECT_NEAR(cache->framesPerUnit, 20.0f / 25, 1e-6);
}

} // namespace
