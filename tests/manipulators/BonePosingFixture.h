// The arm rig of the chain-solver tests ("Upper", "Fore", "Hand" along +x, a chain from Upper)
// beside its "Hip" (along +z, rolled to +y) and "Thigh", with an action placed on the figure,
// the frame bar at 10 and a view of ours over it: a parallel front view whose window centre is
// (100, 100) at one pixel per unit, or a perspective one.
#pragma once

#include "TestDisplayDriver.h"

#include "animation/FigureUpdate.h"
#include "app/SchemeItems.h"
#include "foundation/ViewProjection.h"
#include "manipulators/BoneManipulator.h"
#include "platform/HeadlessHost.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskView.h"

#include "choreography/ChainFixture.h"

#include <cmath>
#include <memory>

class BonePosingFixture : public ChainRig {
protected:
    static constexpr float kFrame = 10;

    void SetUp() override {
        ChainRig::SetUp();
        FillDefaultSchemeItems();
        SchemeItemTable()[kSchemeManipulators].size = 3;
        ASSERT_TRUE(driver.Initialized());
        static_cast<HeadlessHost&>(Host()).Workspace().SetCurrentFrameTime(kFrame);
        action = Place(cache);
        view = std::make_unique<CVeskView>(new ModelRenderInfo);
        view->OnCreate();
        view->OnSize(200, 200);
        UseParallelView();
        PoseAt(kFrame);
    }
    void TearDown() override {
        view.reset();
        ChainRig::TearDown();
    }

    void UseParallelView() {
        RenderInfo& context = *view->renderInfo;
        context.focalFactor = 0;
        context.SetScale(1);
        context.panX = context.panY = 0;
        context.windowCenterX = context.windowCenterY = 100;
        context.worldToView = IdentityMatrix();
        context.viewToWorld = IdentityMatrix();
    }
    // The eye at (0, 0, 60) looking down -z.
    void UsePerspectiveView() {
        UseParallelView();
        RenderInfo& context = *view->renderInfo;
        context.focalFactor = 1;
        context.SetScale(50);
        context.worldToView = Matrix34({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -60});
        context.viewToWorld = context.worldToView.InverseRigid();
    }

    // Every bone evaluated again at the frame.
    void PoseAt(float frame) {
        figure->UpdateActiveActions(frame);
        figure->SetActionTimes(frame);
        ForEachBoneOfObject(*figure, [](Bone* bone) { bone->ClearFlags(ObjectFlags::Evaluated); });
        figure->ClearFlags(ObjectFlags::Evaluated);
        ApplyConstraintsIteratively(figure, true);
    }

    // Where a world point lies in the view's window.
    Vec3 WindowOf(const Vec3& world) const {
        Vec3 point = view->renderInfo->worldToView.TransformPoint(world);
        view->renderInfo->ProjectViewPoint(point);
        return point;
    }
    int WindowX(const Vec3& world) const { return int(std::lround(WindowOf(world).x)); }
    int WindowY(const Vec3& world) const { return int(std::lround(WindowOf(world).y)); }

    Vec3 WorldPivot(const char* name) {
        Bone* bone = BoneNamed(name);
        return bone->matrix3.TransformPoint(bone->definition->pivot);
    }
    Vec3 WorldEnd(const char* name) {
        Bone* bone = BoneNamed(name);
        return bone->matrix3.TransformPoint(bone->definition->end);
    }

    // The manipulator of the bone, owned by the view.
    BoneManipulator* ManipulatorOf(const char* name) {
        auto* made = new BoneManipulator(BoneNamed(name), view.get());
        view->SetManipulator(made);
        return made;
    }
    // A drag as the view runs it: press, the moves, release.
    bool Drag(Vec3 from, std::initializer_list<Vec3> to) {
        auto pixel = [](float at) { return int(std::lround(at)); };
        if (!view->GrabHandleAt(kMouseLeftButton, pixel(from.x), pixel(from.y), 0))
            return false;
        for (const Vec3& point : to)
            view->DragGrabbedHandle(kMouseLeftButton, pixel(point.x), pixel(point.y), 0);
        const Vec3 last = to.size() ? *(to.end() - 1) : from;
        view->ReleaseGrabbedHandle(0, pixel(last.x), pixel(last.y));
        return true;
    }
    float Keyed(const char* name, int item) {
        SkeletalChannel* channel = BoneNamed(name)->channel;
        return channel ? channel->GetItemValue(item, kFrame) : NAN;
    }

    InstalledDisplayDriver driver;
    std::unique_ptr<CVeskView> view;
    Action* action = nullptr;
};
