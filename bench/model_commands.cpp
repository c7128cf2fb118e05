// The model view's commands on the 10,201-point rippled sheet, through a model document and its
// view without a window: a 200-vertex lasso over the whole sheet, Hide of all but 100 points, and
// Create Icon.
#include "support/SheetModelDocument.h"

#include "choreography/Chor.h"
#include "foundation/IconImage.h"
#include "model/ControlPointHiding.h"
#include "modeler/LassoSelection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kLassoVertices = 200;

// The sheet fitted into a 1280x720 view of a model document.
struct CommandSheet : SheetModelDocument {
    CommandSheet() {
        if (!ready)
            return;
        view = AddWindowlessView();
        // What the view's first update gives it in a window.
        view->renderInfo->sceneRoot = dynamic_cast<Chor*>(document.scene);
    }
    void DeselectAll() {
        AdoptMadeGroup();
        project->DeselectCurrentObject(true);
    }
    WindowlessFigureView* view = nullptr;
};

// A closed 200-vertex ellipse round the middle of the view, reaching most of the sheet.
void ClickLassoRoundTheView(Lasso& lasso) {
    lasso.Free();
    for (int i = 0; i <= kLassoVertices; ++i) {
        const double angle = 2 * M_PI * (i % kLassoVertices) / kLassoVertices;
        lasso.Append(int(kWindowlessWidth / 2 + 0.45 * kWindowlessWidth * std::cos(angle)),
                     int(kWindowlessHeight / 2 + 0.45 * kWindowlessHeight * std::sin(angle)));
    }
}

// The lasso's table and its test of every point, then the enclosed points made a group.
void BM_LassoOverTheSheet(benchmark::State& state) {
    CommandSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    std::size_t selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClickLassoRoundTheView(TheLasso());
        state.ResumeTiming();
        sheet.view->LassoSelect(0);
        state.PauseTiming();
        selected = CommandSheet::Count(sheet.AdoptMadeGroup());
        sheet.DeselectAll();
        state.ResumeTiming();
    }
    state.counters["points"] = double(selected);
}
BENCHMARK(BM_LassoOverTheSheet)->Unit(benchmark::kMillisecond);

// Hide More with a group of 100 points: every other point hidden, the group let go, the view
// drawn again; then the points shown again outside the timing.
void BM_HideAllButAHundred(benchmark::State& state) {
    CommandSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ListNode* list = nullptr;
        int taken = 0;
        ForEachModelPoint(sheet.model->splines, [&](ControlPoint* point) {
            if (taken < 100 && !point->stackPrev && AddCPToList(list, point, true))
                ++taken;
        });
        sheet.document.MakeGroupFromCPs(list);
        sheet.AdoptMadeGroup();
        state.ResumeTiming();
        sheet.view->OnHideMore();
        state.PauseTiming();
        sheet.model->modelFlags &= ~kModelPointsHidden;
        ShowAllControlPoints(sheet.model->splines);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HideAllButAHundred)->Unit(benchmark::kMillisecond);

// Create Icon's render of the whole view into 32 by 32 pixels.
void BM_CreateIconOfTheSheet(benchmark::State& state) {
    CommandSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    std::unique_ptr<IconImage> icon;
    for (auto _ : state) {
        icon.reset();
        sheet.view->BuildModelIcon(icon);
    }
    if (!icon)
        state.SkipWithError("the icon was not made");
}
BENCHMARK(BM_CreateIconOfTheSheet)->Unit(benchmark::kMillisecond);

} // namespace
