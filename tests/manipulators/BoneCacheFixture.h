// A model of three stored bones with control points, placed in a scene, and a parallel front
// view over it whose window centre (100, 100) is the origin at one pixel per unit: "Upper" up
// the screen from the origin, "Lower" attached above it, "Side" beside them under the model.
#pragma once

#include "../model/ModelTestSupport.h"
#include "TestDisplayDriver.h"
#include "TestSupport.h"

#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "manipulators/BoneCacheForms.h"
#include "model/Bone.h"
#include "platform/HeadlessHost.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskView.h"

#include <cmath>
#include <memory>

// Builds the scene in which the tests drag stored bones, and plays mouse gestures on it. SetUp
// lays out three bones with their control points, places the model and gives the view a mapping
// with round numbers. A test then calls Manipulate to put handles on one bone and DragHandle to
// press, move and release on a handle. PlaceStoredBone writes the three points before it asks for
// the base orientation and Recompute, so a test can also move a bone between drags without leaving
// stale derived values.
inline void PlaceStoredBone(BoneCache& cache, const Vec3& pivot, const Vec3& end,
                            const Vec3& roll) {
    cache.pivot = pivot;
    cache.end = end;
    cache.rollHandle = roll;
    Bone::ComputeBaseOrientation(cache);
    cache.Recompute();
}

// Looks at the three points, not at the matrices derived from them.
inline bool AllFinite(const BoneCache& cache) {
    return IsFinite(cache.pivot) && IsFinite(cache.end) && IsFinite(cache.rollHandle);
}

class BoneCacheManipulatorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        FillDefaultSchemeItems();
        SchemeItemTable()[kSchemeManipulators].size = 3;
        GetApp().SetFlag(kAppSnapToGrid, false);
        upper = model.segment;
        lower = model.AddSegment("Lower", upper);
        side = model.AddSegment("Side");
        // Each bone is 40 long with its roll handle 16 from the pivot at right angles, 0.4 of the
        // length, which is the ratio the drag tests expect to find again.
        PlaceStoredBone(*upper, {0, 0, 0}, {0, 40, 0}, {16, 0, 0});
        PlaceStoredBone(*lower, {0, 40, 0}, {0, 80, 0}, {16, 40, 0});
        PlaceStoredBone(*side, {50, 0, 0}, {50, 40, 0}, {66, 0, 0});
        // Lower's pivot already equals Upper's end; the flag is what makes it attached. Side has
        // neither, so it should stay put when Upper moves.
        lower->boneFlags |= kBoneChained;
        upperPoints = model.AddSpline({{5, 10, 0}, {5, 30, 0}});
        lowerPoints = model.AddSpline({{5, 50, 0}});
        lower->AssignCP(lowerPoints[0]);
        sidePoints = model.AddSpline({{55, 10, 0}});
        side->AssignCP(sidePoints[0]);
        scene.reset(new Chor);
        figure = model.Place(*scene);
        view = std::make_unique<CVeskView>(new ModelRenderInfo);
        view->OnCreate();
        view->OnSize(200, 200);
        // Set after OnCreate and OnSize, so these values stand whatever those two calls leave in
        // the context.
        RenderInfo& context = *view->renderInfo;
        context.focalFactor = 0;
        context.SetScale(1);
        context.panX = context.panY = 0;
        context.windowCenterX = context.windowCenterY = 100;
        context.worldToView = IdentityMatrix();
        context.viewToWorld = IdentityMatrix();
    }
    // Key state and the snap flag belong to the host and the application, not to the fixture, so a
    // test that changes them would affect the next one. The view goes while the figure its
    // manipulator refers to still exists.
    void TearDown() override {
        host->SetKeyState(false, false);
        GetApp().SetFlag(kAppSnapToGrid, false);
        view.reset();
    }

    // The new manipulator is handed to the view and not deleted here; treat the returned pointer
    // as borrowed.
    template <class Kind = BoneCacheManipulator> Kind* Manipulate(BoneCache* cache) {
        auto* made = new Kind(figure->FindByCache(cache), view.get());
        view->SetManipulator(made);
        return made;
    }
    // Press on handle `index` (or what the hit test finds there), the moves, the release.
    void DragHandle(Manipulator& m, int index, std::initializer_list<ScreenPoint> moves,
                    std::uint32_t flags = 0) {
        const Vec3 window =
            m.GetHandleMatrix().TransformPoint(m.handles[std::size_t(index)].position);
        DragHandleFrom(m, index, At(window.x, window.y), moves, flags);
    }
    // The press need not lie on the handle: a whole-bone drag passes handle 3 and presses halfway
    // along the bone.
    void DragHandleFrom(Manipulator& m, int index, ScreenPoint press,
                        std::initializer_list<ScreenPoint> moves, std::uint32_t flags = 0) {
        m.currentHandle = &m.handles[std::size_t(index)];
        const int x = press.x, y = press.y;
        m.OnLButtonDown(flags, x, y);
        for (ScreenPoint move : moves)
            m.OnMouseMove(flags, move.x, move.y, 0);
        // Releases at the last move, or at the press when there were no moves, so the release adds
        // no travel.
        m.OnLButtonUp(flags, moves.size() ? (moves.end() - 1)->x : x,
                      moves.size() ? (moves.end() - 1)->y : y);
    }
    // The view's matrix is the identity, so window x = 100 + x and y = 100 - y.
    static ScreenPoint At(float x, float y) {
        return {int(std::lround(100 + x)), int(std::lround(100 - y))};
    }

    HeadlessHost* host = nullptr;
    InstalledDisplayDriver driver;
    TestModel model;
    SegmentCache* upper = nullptr;
    SegmentCache* lower = nullptr;
    SegmentCache* side = nullptr;
    std::vector<ControlPoint*> upperPoints, lowerPoints, sidePoints;
    Owned<Chor> scene;
    Figure* figure = nullptr;
    std::unique_ptr<CVeskView> view;
};
