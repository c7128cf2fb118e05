// Spline edits on the 10,201-point rippled sheet through a model document and its 1280x720 view
// without a window: an Add Lock Mode click (the point added, the new selection, the refresh and
// the start of its drag), deleting 5,000 selected points with Delete, and the Undo of that.
#include "support/SheetModelDocument.h"

#include "app/CommandModeContainer.h"
#include "modeler/SculptUndo.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCommandDelete = 32800;
constexpr std::size_t kDeletedPoints = 5000;

// The sheet's document with one windowless view fitted to the sheet.
struct EditSheet : SheetModelDocument {
    EditSheet() {
        if (ready)
            view = AddWindowlessView();
    }
    ~EditSheet() { GetApp().CommandMode.SetMode(kCommandModeEdit); }
    // The first points of the sheet, spline by spline, the selection.
    void SelectFirstPoints(std::size_t count) {
        ListNode* list = nullptr;
        std::size_t taken = 0;
        ForEachModelPoint(model->splines, [&](ControlPoint* point) {
            if (taken < count && PrependCPNode(list, point))
                ++taken;
        });
        document.MakeGroupFromCPs(list);
        AdoptMadeGroup();
    }

    CFigureView* view = nullptr;
};

// One click of Add Lock Mode after the first, the next point of the spline being laid, and the
// first step of that point after the mouse, which draws it in the view.
void BM_AddLockClick(benchmark::State& state) {
    EditSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    GetApp().CommandMode.SetMode(kCommandModeClickControlPoints);
    CFigureView::startsNewSpline = true;
    sheet.view->lastMouseX = 100;
    sheet.view->lastMouseY = 100;
    sheet.view->AddLockClick();
    sheet.AdoptMadeGroup();
    int step = 0;
    for (auto _ : state) {
        sheet.view->lastMouseX = 100 + step % 1000;
        sheet.view->lastMouseY = 100 + (step / 1000) % 500;
        ++step;
        sheet.view->AddLockClick();
        // What the project tree does when the new group joins it: it becomes current.
        sheet.AdoptMadeGroup();
        // The new point follows the mouse on from the click; the headless workspace finds no
        // document to refresh, so the refresh the step asks for runs here.
        sheet.view->lastMouseX += 3;
        sheet.view->AddLockStep();
        sheet.document.RefreshViews(1);
    }
    state.counters["points"] = double(sheet.model->CountCPs());
}
BENCHMARK(BM_AddLockClick)->Unit(benchmark::kMillisecond);

// Delete on 5,000 selected points: one undo step, the splines cut, the views redrawn.
void BM_DeleteSelectedPoints(benchmark::State& state) {
    EditSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sheet.SelectFirstPoints(kDeletedPoints);
        state.ResumeTiming();
        sheet.view->HandleCommand(kCommandDelete);
        state.PauseTiming();
        left = sheet.model->CountCPs();
        Undo(*sheet.model);
        state.ResumeTiming();
    }
    state.counters["left"] = double(left);
    state.counters["points"] = double(sheet.model->CountCPs());
}
BENCHMARK(BM_DeleteSelectedPoints)->Unit(benchmark::kMillisecond);

// The Undo of that delete: 5,000 points made again in their splines, stacks and segments.
void BM_UndoDeleteSelectedPoints(benchmark::State& state) {
    EditSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        sheet.SelectFirstPoints(kDeletedPoints);
        sheet.view->HandleCommand(kCommandDelete);
        state.ResumeTiming();
        Undo(*sheet.model);
    }
    state.counters["points"] = double(sheet.model->CountCPs());
}
BENCHMARK(BM_UndoDeleteSelectedPoints)->Unit(benchmark::kMillisecond);

} // namespace
