// Dragging a group of every point of the 10,201-point rippled sheet with the group's mode forms,
// in a model document whose 1280x720 view has no window: one step of a free turn and one step of
// a plane scaling, each with the group's redraw of that view.
#include "support/BenchScenes.h"
#include "support/WindowlessView.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "app/ui/core/OpenDocuments.h"
#include "display/D3DGADriver.h"
#include "manipulators/Manipulator.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ModelFile.h"
#include "model/ObjectCacheContainer.h"
#include "modeler/CFigureDoc.h"
#include "modeler/CFigureView.h"
#include "modeler/GroupModeManipulators.h"
#include "platform/HeadlessHost.h"
#include "render/ModelContentBounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kSelectAllCommand = 32835;

// A model view whose buffers are made without a window and whose presents are counted.
class WindowlessFigureView : public CFigureView {
public:
    explicit WindowlessFigureView(RecordingTarget& target) : target_(target) {
        displayBuffer = GetApp().Driver->NewRenderBuffer();
    }

protected:
    DisplayWindow* PresentTarget() override { return &target_; }

private:
    RecordingTarget& target_;
};

// The sheet in a model document, its view fitted to the sheet, every point in the current group
// with the group's handles in the view.
struct GroupDragSheet {
    GroupDragSheet() {
        InstallHostServices(&host);
        driver.ResetDefaults();
        ready = driver.Initialize() != 0;
        previousDriver = GetApp().Driver;
        GetApp().Driver = &driver;
        project.reset(CreateProject("Project1"));
        String path(BenchScenePath("RippledSheet.mdl").c_str());
        model = FindOrLoadModelFile(path, project->GetObjectsFolder(), false);
        ready = ready && model && document.BuildModelScene(model, false);
        if (!ready)
            return;
        // The mode switch finds the group's views through the open documents.
        GetOpenDocuments().Add(&document);
        view = new WindowlessFigureView(target);
        document.AddView(view);
        view->OnSize(kWindowlessWidth, kWindowlessHeight);
        Fit(*view->renderInfo);
        view->HandleCommand(kSelectAllCommand);
        for (VeskObject* child = model->GetFirstChild(); child; child = child->GetNextSibling())
            if (child->GetTypeId() == kTypeGroupObject)
                group = static_cast<GroupObject*>(child);
        if (!group) {
            ready = false;
            return;
        }
        project->SetCurrentObject(group);
        group->SetFlags(ObjectFlags::Selected);
        view->OnObjectSelected(group);
        ready = view->HeadManipulator() && view->renderInfo->HasFlag(kRenderBufferReady);
    }
    ~GroupDragSheet() {
        if (Project* current = GetCurrentProject())
            current->DeselectCurrentObject(false);
        GetOpenDocuments().Remove(&document);
        for (CView* each : std::vector<CView*>(document.GetViews())) {
            document.RemoveView(each);
            delete each;
        }
        GetApp().Driver = previousDriver;
        InstallHostServices(nullptr);
    }
    void Fit(RenderInfo& context) {
        context.ApplyViewAngle();
        Vec3 low(1e8f, 1e8f, 1e8f), high(-1e8f, -1e8f, -1e8f);
        ExtendBoundsByFigure(*document.figure, context, low, high);
        const float span = std::max(high.x - low.x, high.y - low.y);
        context.panX = -(low.x + high.x) / 2;
        context.panY = -(low.y + high.y) / 2;
        context.horizontalScale = context.verticalScale = span > 0 ? kWindowlessHeight / span : 1;
        context.SetFlags(kRenderViewChanged);
        context.TransformBones(document.figure->FirstChildBone());
        context.ClearFlags(kRenderViewChanged);
    }
    // The handle's window position.
    bool WindowOf(const Vec3& world, int& x, int& y) const {
        Vec3 window;
        if (!ProjectHandlePoint(*view->renderInfo, view->renderInfo->worldToView, world, window))
            return false;
        x = int(window.x);
        y = int(window.y);
        return true;
    }
    std::size_t Points() const {
        std::size_t count = 0;
        for (ListNode* node = group ? group->controlPoints : nullptr; node; node = node->next)
            ++count;
        return count;
    }

    HeadlessHost host;
    D3DGADriver driver;
    GADriver* previousDriver = nullptr;
    RecordingTarget target;
    std::unique_ptr<Project> project;
    FigureCache* model = nullptr;
    CFigureDoc document;
    CFigureView* view = nullptr;
    GroupObject* group = nullptr;
    bool ready = false;
};

// A drag held on `handle` of the form, its steps alternating between two mouse points.
void RunDragSteps(benchmark::State& state, GroupDragSheet& sheet, HitBox& handle, int x, int y,
                  int dx, int dy) {
    handle.owner->currentHandle = &handle;
    sheet.view->GrabHandle(&handle, kMouseLeftButton, x, y);
    bool away = false;
    for (auto _ : state) {
        away = !away;
        sheet.view->DragGrabbedHandle(kMouseLeftButton, away ? x + dx : x, away ? y + dy : y, 0);
    }
    sheet.view->ReleaseGrabbedHandle(kMouseLeftButton, x, y);
    state.counters["points"] = double(sheet.Points());
    state.counters["presents"] = double(sheet.target.presents);
}

// A free turn: the press on the disc between the pivot and a ring handle, each step a turn of
// about ten degrees there and back.
void BM_FreeRotateStep(benchmark::State& state) {
    GroupDragSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("the sheet's group has no handles in the view");
        return;
    }
    sheet.view->OnRotateMode();
    auto* form = dynamic_cast<RotateGroupManipulator*>(sheet.view->HeadManipulator());
    int x = 0, y = 0;
    if (!form ||
        !sheet.WindowOf((form->GetGroupPivot() + form->handles[13].position) * 0.5f, x, y)) {
        state.SkipWithError("no rotate form");
        return;
    }
    RunDragSteps(state, sheet, form->handles[RotateGroupManipulator::kFreeHandle], x, y, 60, -20);
}
BENCHMARK(BM_FreeRotateStep)->Unit(benchmark::kMillisecond);

// A plane scaling: the XY handle on the box's right edge, facing the viewer, dragged out and
// back.
void BM_PlaneScaleStep(benchmark::State& state) {
    GroupDragSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("the sheet's group has no handles in the view");
        return;
    }
    sheet.view->OnScaleMode();
    auto* form = dynamic_cast<ScaleGroupManipulator*>(sheet.view->HeadManipulator());
    int x = 0, y = 0;
    if (!form || !sheet.WindowOf(form->handles[13].position, x, y)) {
        state.SkipWithError("no scale form");
        return;
    }
    RunDragSteps(state, sheet, form->handles[13], x, y, 40, 30);
}
BENCHMARK(BM_PlaneScaleStep)->Unit(benchmark::kMillisecond);

} // namespace
