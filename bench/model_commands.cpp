// The model document's commands on the 10,201-point rippled sheet, without windows: Copy and
// Paste of 5,000 selected points through the spline clipboard, Lathe of a 50-point profile in
// 100 sections (10,000 new points) and its Undo, and Extrude of 1,000 selected points; then,
// through a view without a window, a 200-vertex lasso over the whole sheet, Hide of all but 100
// points and Create Icon.
#include "support/SheetModelDocument.h"

#include "choreography/Chor.h"
#include "foundation/Angles.h"
#include "foundation/IconImage.h"
#include "model/ControlPointHiding.h"
#include "model/ControlPointSelection.h"
#include "model/SegmentCache.h"
#include "modeler/LassoSelection.h"
#include "modeler/SculptUndo.h"
#include "modeler/SplineCopies.h"
#include "render/interactive/ModelViewPreferences.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr std::size_t kClipboardPoints = 5000;
constexpr std::size_t kExtrudedPoints = 1000;
constexpr int kProfilePoints = 50;
constexpr int kLatheSections = 100;

// The sheet's document, the first points of the sheet selected on request.
struct CommandSheet : SheetModelDocument {
    ~CommandSheet() { EmptySplineClipboard(); }
    void SelectFirstPoints(std::size_t count) {
        if (Project* current = GetCurrentProject())
            current->DeselectCurrentObject(false);
        ListNode* list = nullptr;
        std::size_t taken = 0;
        ForEachModelPoint(model->splines, [&](ControlPoint* point) {
            if (taken < count && PrependCPNode(list, point))
                ++taken;
        });
        document.MakeGroupFromCPs(list);
        AdoptMadeGroup();
    }
    // A profile beside the sheet, given to the sheet's first segment; its first point.
    ControlPoint* AddProfile() {
        ListNode* node = AppendListNode(model->splines);
        SegmentCache* segment = model->FindFirstSegmentCache(nullptr);
        ControlPoint* previous = nullptr;
        for (int i = 0; i < kProfilePoints && node && segment; ++i) {
            ControlPoint* point = model->InsertCPAfter(
                previous, Vec3(2 + 0.1f * float(i % 7), 0.2f * float(i), 0), false);
            if (!point)
                return nullptr;
            segment->AssignCP(point);
            if (!previous)
                node->item = point;
            previous = point;
        }
        return node ? node->item : nullptr;
    }
};

// The sheet with a profile added and the preference set to 100 sections, given back after.
struct LatheSheet : CommandSheet {
    LatheSheet() {
        ControlPoint* first = ready ? AddProfile() : nullptr;
        ready = first != nullptr;
        profile = first ? first->cpid : 0;
        ModelViewPreferences.LatheCrossSections = kLatheSections;
    }
    ~LatheSheet() { ModelViewPreferences.LatheCrossSections = sections; }
    void Lathe() {
        SetCurrentControlPointReference(FindCPByID(model->splines, profile));
        document.OnLathe();
    }

    const std::uint16_t sections = ModelViewPreferences.LatheCrossSections;
    std::uint32_t profile = 0;
};

// Copy of 5,000 selected points: the pieces rebuilt as free splines, the image maps copied.
void BM_CopyPoints(benchmark::State& state) {
    CommandSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    sheet.SelectFirstPoints(kClipboardPoints);
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.document.CopySelectionToClipboard());
    std::size_t copied = 0;
    for (ListNode* node = GetSplineClipboard().splines; node; node = node->next)
        ForEachSplinePoint(node->item, [&](ControlPoint*) { ++copied; });
    state.counters["copied"] = double(copied);
}
BENCHMARK(BM_CopyPoints)->Unit(benchmark::kMillisecond);

// Paste of those copies: one undo step, numbered, adopted and selected; taken back untimed.
void BM_PastePoints(benchmark::State& state) {
    CommandSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    sheet.SelectFirstPoints(kClipboardPoints);
    sheet.document.CopySelectionToClipboard();
    int points = 0;
    for (auto _ : state) {
        sheet.document.PasteSplines(Vec3(0, 0, 1));
        state.PauseTiming();
        points = sheet.model->CountCPs();
        sheet.project->DeselectCurrentObject(false);
        Undo(*sheet.model);
        state.ResumeTiming();
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_PastePoints)->Unit(benchmark::kMillisecond);

// Lathe of a 50-point profile in 100 sections; the Undo that gives the profile back is untimed
// here and timed below.
void BM_LatheProfile(benchmark::State& state) {
    LatheSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    int points = 0;
    for (auto _ : state) {
        sheet.Lathe();
        state.PauseTiming();
        points = sheet.model->CountCPs();
        Undo(*sheet.model);
        state.ResumeTiming();
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_LatheProfile)->Unit(benchmark::kMillisecond);

void BM_UndoLathe(benchmark::State& state) {
    LatheSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        sheet.Lathe();
        state.ResumeTiming();
        Undo(*sheet.model);
    }
    state.counters["points"] = double(sheet.model->CountCPs());
}
BENCHMARK(BM_UndoLathe)->Unit(benchmark::kMillisecond);

// Extrude of 1,000 selected points: copied, connected, numbered and selected as one step.
void BM_ExtrudePoints(benchmark::State& state) {
    CommandSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    int points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sheet.SelectFirstPoints(kExtrudedPoints);
        state.ResumeTiming();
        sheet.document.OnExtrude();
        state.PauseTiming();
        points = sheet.model->CountCPs();
        sheet.project->DeselectCurrentObject(false);
        Undo(*sheet.model);
        state.ResumeTiming();
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_ExtrudePoints)->Unit(benchmark::kMillisecond);

constexpr int kLassoVertices = 200;

// The sheet fitted into a 1280x720 view of a model document.
struct ViewCommandSheet : SheetModelDocument {
    ViewCommandSheet() {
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
        const double angle = 2 * kPiDouble * (i % kLassoVertices) / kLassoVertices;
        lasso.Append(int(kWindowlessWidth / 2 + 0.45 * kWindowlessWidth * std::cos(angle)),
                     int(kWindowlessHeight / 2 + 0.45 * kWindowlessHeight * std::sin(angle)));
    }
}

// The lasso's table and its test of every point, then the enclosed points made a group.
void BM_LassoOverTheSheet(benchmark::State& state) {
    ViewCommandSheet sheet;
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
        selected = ViewCommandSheet::Count(sheet.AdoptMadeGroup());
        sheet.DeselectAll();
        state.ResumeTiming();
    }
    state.counters["points"] = double(selected);
}
BENCHMARK(BM_LassoOverTheSheet)->Unit(benchmark::kMillisecond);

// Hide More with a group of 100 points: every other point hidden, the group let go, the view
// drawn again; then the points shown again outside the timing.
void BM_HideAllButAHundred(benchmark::State& state) {
    ViewCommandSheet sheet;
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
    ViewCommandSheet sheet;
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
