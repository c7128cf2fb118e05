// One step of each drag of the whole rippled sheet (10,201 points) as a control-point group in a
// 1280x720 model view without a window, drawn by the software device, each with the group's
// redraw: the standard handles' translate, corner-scale and turn, and the mode forms' free turn
// and plane scaling; and one step of a single point's drag in the same view.
#include "support/SheetModelDocument.h"

#include "display/D3DGABuffer.h"
#include "foundation/Angles.h"
#include "model/ControlPoint.h"
#include "modeler/GroupSavedPositions.h"
#include "modeler/ui/GroupManipulator.h"
#include "modeler/ui/GroupModeManipulators.h"
#include "shell/core/Manipulator.h"
#include "shell/core/OpenDocuments.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The sheet's document with one windowless view fitted to the sheet, every point in a group whose
// manipulator is the view's.
struct DraggedSheet : SheetModelDocument {
    DraggedSheet() {
        if (!ready)
            return;
        view = AddWindowlessView();
        view->HandleCommand(32835); // Select All
        for (VeskObject* child = model->GetFirstChild(); child; child = child->GetNextSibling())
            if (child->GetTypeId() == kTypeGroupObject)
                group = static_cast<GroupObject*>(child);
        ready = group != nullptr;
        if (!ready)
            return;
        project->SetCurrentObject(group);
        group->SetFlags(ObjectFlags::Selected);
        // The display device draws on two threads, as on the machines the targets are set for.
        if (auto* buffer = dynamic_cast<D3DGABuffer*>(view->renderInfo->renderBuffer))
            buffer->Device()->SetThreadCount(2);
        view->PresentWhole();
        GetOpenDocuments().Add(&document);
        view->OnObjectSelected(group);
        handles = dynamic_cast<GroupManipulator*>(view->HeadManipulator());
        ready = handles != nullptr;
    }
    ~DraggedSheet() {
        FreeSavedCPPositions();
        GetOpenDocuments().Remove(&document);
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

    WindowlessFigureView* view = nullptr;
    GroupObject* group = nullptr;
    GroupManipulator* handles = nullptr;
};

// A translate step: one pixel to the right and back, alternately.
void BM_GroupTranslateStep(benchmark::State& state) {
    DraggedSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    const float pixel = 1 / sheet.view->renderInfo->HorizontalScale();
    float direction = 1;
    for (auto _ : state) {
        sheet.handles->MoveGroup(Vec3(pixel * direction, 0, 0));
        direction = -direction;
    }
    state.counters["presents/step"] =
        benchmark::Counter(double(sheet.target.presents) / double(state.iterations()));
}
BENCHMARK(BM_GroupTranslateStep)->Unit(benchmark::kMillisecond);

// A corner-scale step: the drag began once; each step restores the saved positions and scales.
void BM_GroupCornerScaleStep(benchmark::State& state) {
    DraggedSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    sheet.handles->savedMaxEdge = sheet.handles->maxEdge;
    sheet.handles->BeginScale();
    float factor = 1.01f;
    for (auto _ : state) {
        sheet.handles->ScaleGroup(Vec3(factor, factor, factor));
        factor = factor > 1.005f ? 1.0f : 1.01f;
    }
}
BENCHMARK(BM_GroupCornerScaleStep)->Unit(benchmark::kMillisecond);

// A turn of a degree about the pivot's z axis, back and forth.
void BM_GroupRotateStep(benchmark::State& state) {
    DraggedSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    const Matrix34 turns[2] = {RotationZ(1 / kDegreesPerRadian), RotationZ(-1 / kDegreesPerRadian)};
    int which = 0;
    for (auto _ : state) {
        sheet.handles->Rotate(turns[which]);
        which = 1 - which;
    }
}
BENCHMARK(BM_GroupRotateStep)->Unit(benchmark::kMillisecond);

// A drag held on `handle` of the form, its steps alternating between two mouse points.
void RunDragSteps(benchmark::State& state, DraggedSheet& sheet, HitBox& handle, int x, int y,
                  int dx, int dy) {
    handle.owner->currentHandle = &handle;
    sheet.view->GrabHandle(&handle, kMouseLeftButton, x, y);
    bool away = false;
    for (auto _ : state) {
        away = !away;
        sheet.view->DragGrabbedHandle(kMouseLeftButton, away ? x + dx : x, away ? y + dy : y, 0);
    }
    sheet.view->ReleaseGrabbedHandle(kMouseLeftButton, x, y);
    state.counters["points"] = double(SheetModelDocument::Count(sheet.group));
    state.counters["presents"] = double(sheet.target.presents);
}

// A free turn: the press on the disc between the pivot and a ring handle, each step a turn of
// about ten degrees there and back.
void BM_FreeRotateStep(benchmark::State& state) {
    DraggedSheet sheet;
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
    DraggedSheet sheet;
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

namespace {

// The middle point of the sheet's middle spline, clicked, and its handle dragged a pixel to the
// right and back at each step as the model view drags a one-point group: its splines move and
// the view shows them where they are.
void BM_SinglePointDragStep(benchmark::State& state) {
    SheetModelDocument sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    WindowlessFigureView* view = sheet.AddWindowlessView();
    if (auto* buffer = dynamic_cast<D3DGABuffer*>(view->renderInfo->renderBuffer))
        buffer->Device()->SetThreadCount(2);
    GetOpenDocuments().Add(&sheet.document);
    view->DrawNow();
    std::vector<ListNode*> splines;
    for (ListNode* node = sheet.model->splines; node; node = node->next)
        splines.push_back(node);
    std::vector<ControlPoint*> run;
    if (!splines.empty())
        ForEachSplinePoint(splines[splines.size() / 2]->item,
                           [&](ControlPoint* point) { run.push_back(point); });
    HitBox* handle = nullptr;
    int x = 0, y = 0;
    if (!run.empty()) {
        ControlPoint* point = run[run.size() / 2];
        view->PrepareFigureForView();
        const Vec3* at = point->GetScreenPosition(*view->renderInfo);
        x = int(at->x);
        y = int(at->y);
        sheet.document.SetCurrentControlPoint(point, -1);
        if (GroupObject* group = sheet.AdoptMadeGroup())
            view->OnObjectSelected(group);
        handle = view->HitTestManipulators(x, y, 0);
    }
    if (!handle) {
        state.SkipWithError("the point's group has no handle under it");
        GetOpenDocuments().Remove(&sheet.document);
        return;
    }
    view->GrabHandle(handle, kMouseLeftButton, x, y);
    const long presentsBefore = sheet.target.presents, pixelsBefore = sheet.target.pixels;
    bool away = false;
    for (auto _ : state) {
        away = !away;
        view->DragGrabbedHandle(kMouseLeftButton, away ? x + 1 : x, y, 0);
    }
    view->ReleaseGrabbedHandle(kMouseLeftButton, x, y);
    const double steps = double(state.iterations());
    state.counters["presents/step"] = double(sheet.target.presents - presentsBefore) / steps;
    state.counters["pixels/step"] = double(sheet.target.pixels - pixelsBefore) / steps;
    GetOpenDocuments().Remove(&sheet.document);
}
BENCHMARK(BM_SinglePointDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
