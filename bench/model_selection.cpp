// Selecting on the 10,201-point rippled sheet without widgets: what Select All and Complement
// All collect, what a band over half the view takes in, and one pick under the mouse; then the
// same through a model document and its (windowless) view, the selection made a group, and the
// refresh of a 1,000-point group into a 1280x720 view.
#include "support/SheetModelDocument.h"

#include "app/Project.h"
#include "choreography/Chor.h"
#include "model/Bone.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ModelFile.h"
#include "model/ObjectCacheContainer.h"
#include "modeler/ui/FigureRefresh.h"
#include "platform/HeadlessHost.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "render/interactive/ModelContentBounds.h"
#include "render/interactive/SplinePick.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kSelectionWidth = 1280;
constexpr int kSelectionHeight = 720;

// The sheet in a project, evaluated for a view of the window's size and fitted into it.
struct SelectionSheet {
    SelectionSheet() {
        InstallHostServices(&host);
        project.reset(CreateProject("Project1"));
        String path(BenchScenePath("RippledSheet.mdl").c_str());
        model = FindOrLoadModelFile(path, project->GetObjectsFolder(), false);
        view.width = kSelectionWidth;
        view.height = kSelectionHeight;
        view.windowCenterX = kSelectionWidth / 2;
        view.windowCenterY = kSelectionHeight / 2;
        view.ApplyViewAngle();
        if (!model)
            return;
        scene.reset(Chor::ChorWithFlag(false));
        figure = Figure::FigureFromCache(model, scene.get(), true);
        Vec3 low(1e8f, 1e8f, 1e8f), high(-1e8f, -1e8f, -1e8f);
        ExtendBoundsByFigure(*figure, view, low, high);
        const float span = std::max(high.x - low.x, high.y - low.y);
        view.panX = -(low.x + high.x) / 2;
        view.panY = -(low.y + high.y) / 2;
        view.SetScale(span > 0 ? kSelectionHeight / span : 1);
        // A new pan and zoom move every point on the screen: the cached positions go.
        view.SetFlags(kRenderViewChanged);
        view.TransformBones(dynamic_cast<Bone*>(figure->GetFirstChild()));
        view.ClearFlags(kRenderViewChanged);
    }
    ~SelectionSheet() {
        scene.reset();
        project.reset();
        InstallHostServices(nullptr);
    }

    HeadlessHost host;
    std::unique_ptr<Project> project;
    std::unique_ptr<Chor> scene;
    FigureCache* model = nullptr;
    Figure* figure = nullptr;
    ModelRenderInfo view;
};

void ClearSelection(ListNode*& list) {
    while (list) {
        list->item->flags &= ~CP_IN_LIST;
        RemoveListNode(list, list);
    }
}

// Select All: nothing is selected, so every visible point is collected.
void BM_SelectAllCollect(benchmark::State& state) {
    SelectionSheet sheet;
    if (!sheet.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    for (auto _ : state) {
        ListNode* list = nullptr;
        CollectUnselectedStacks(*sheet.model, list);
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        ClearSelection(list);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectAllCollect)->Unit(benchmark::kMillisecond);

// Complement All with half the sheet selected.
void BM_ComplementAllCollect(benchmark::State& state) {
    SelectionSheet sheet;
    if (!sheet.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    ListNode* selected = nullptr;
    CollectPointsInRect(*sheet.model, sheet.view, 0, 0, kSelectionWidth / 2, kSelectionHeight,
                        selected);
    for (auto _ : state) {
        ListNode* list = nullptr;
        CollectUnselectedStacks(*sheet.model, list);
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        while (list)
            RemoveListNode(list, list);
        state.ResumeTiming();
    }
    ClearSelection(selected);
}
BENCHMARK(BM_ComplementAllCollect)->Unit(benchmark::kMillisecond);

void BM_BandOverHalfTheSheet(benchmark::State& state) {
    SelectionSheet sheet;
    if (!sheet.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    std::size_t taken = 0;
    for (auto _ : state) {
        ListNode* list = nullptr;
        CollectPointsInRect(*sheet.model, sheet.view, 0, 0, kSelectionWidth / 2, kSelectionHeight,
                            list);
        state.PauseTiming();
        taken = 0;
        for (ListNode* node = list; node; node = node->next)
            ++taken;
        ClearSelection(list);
        state.ResumeTiming();
    }
    state.counters["points"] = double(taken);
}
BENCHMARK(BM_BandOverHalfTheSheet)->Unit(benchmark::kMillisecond);

// A pick between points: the point phase finds nothing and the segment phase walks the sheet.
void BM_PickSplineSegment(benchmark::State& state) {
    SelectionSheet sheet;
    if (!sheet.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    for (auto _ : state) {
        ControlPoint* picked = nullptr;
        float parameter = 0;
        benchmark::DoNotOptimize(PickSplineSegment(sheet.view, *sheet.model, 641.5f, 359.5f, picked,
                                                   &parameter, nullptr, false));
        benchmark::DoNotOptimize(picked);
    }
}
BENCHMARK(BM_PickSplineSegment)->Unit(benchmark::kMillisecond);

// The sheet in a model document of the current project, a view of it fitted as above, and a
// view without a window (buffers made, presents counted) for the refresh.
struct DocumentSheet : SheetModelDocument {
    DocumentSheet() {
        if (!ready)
            return;
        view = new CFigureView;
        document.AddView(view);
        redrawn = new WindowlessView(target);
        document.AddView(redrawn);
        redrawn->OnSize(kSelectionWidth, kSelectionHeight);
        for (RenderInfo* context : {view->renderInfo, redrawn->renderInfo})
            Fit(*context);
    }

    CFigureView* view = nullptr;
    WindowlessView* redrawn = nullptr;
};

void DeselectAllOf(DocumentSheet& sheet) {
    sheet.AdoptMadeGroup();
    sheet.project->DeselectCurrentObject(true);
}

// Select All (32835) through the view: every visible point in one new temporary group.
void BM_SelectAllDocument(benchmark::State& state) {
    DocumentSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    std::size_t selected = 0;
    for (auto _ : state) {
        sheet.view->HandleCommand(32835);
        state.PauseTiming();
        selected = DocumentSheet::Count(sheet.AdoptMadeGroup());
        DeselectAllOf(sheet);
        state.ResumeTiming();
    }
    state.counters["points"] = double(selected);
}
BENCHMARK(BM_SelectAllDocument)->Unit(benchmark::kMillisecond);

// Complement All (32934) with the left half of the sheet selected.
void BM_ComplementAllDocument(benchmark::State& state) {
    DocumentSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    std::size_t selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sheet.view->SelectInRect(0, 0, kSelectionWidth / 2, kSelectionHeight, false);
        sheet.AdoptMadeGroup();
        state.ResumeTiming();
        sheet.view->HandleCommand(32934);
        state.PauseTiming();
        selected = DocumentSheet::Count(sheet.AdoptMadeGroup());
        DeselectAllOf(sheet);
        state.ResumeTiming();
    }
    state.counters["points"] = double(selected);
}
BENCHMARK(BM_ComplementAllDocument)->Unit(benchmark::kMillisecond);

// The end of a group drag over the left half: the points it encloses become a new group.
void BM_BandOverHalfTheSheetDocument(benchmark::State& state) {
    DocumentSheet sheet;
    if (!sheet.ready) {
        state.SkipWithError("RippledSheet.mdl did not load into a document");
        return;
    }
    std::size_t selected = 0;
    for (auto _ : state) {
        sheet.view->SelectInRect(0, 0, kSelectionWidth / 2, kSelectionHeight, false);
        state.PauseTiming();
        selected = DocumentSheet::Count(sheet.AdoptMadeGroup());
        DeselectAllOf(sheet);
        state.ResumeTiming();
    }
    state.counters["points"] = double(selected);
}
BENCHMARK(BM_BandOverHalfTheSheetDocument)->Unit(benchmark::kMillisecond);

// One refresh of a group of the sheet's first 1,000 points into the view: their splines and
// markers drawn again over its image.
void BM_RedrawViewThreaded(benchmark::State& state) {
    DocumentSheet sheet;
    if (!sheet.ready || !sheet.redrawn->renderInfo->HasFlag(kRenderBufferReady)) {
        state.SkipWithError("no document or no view buffers");
        return;
    }
    ListNode* first = nullptr;
    std::size_t taken = 0;
    ForEachModelPoint(sheet.model->splines, [&](ControlPoint* point) {
        if (taken < 1000 && PrependCPNode(first, point))
            ++taken;
    });
    sheet.document.MakeGroupFromCPs(first);
    GroupObject* group = sheet.AdoptMadeGroup();
    if (DocumentSheet::Count(group) != 1000) {
        state.SkipWithError("the group was not made");
        return;
    }
    for (auto _ : state)
        RedrawViewThreaded(group, *sheet.redrawn, 1);
    state.counters["points"] = double(DocumentSheet::Count(group));
}
BENCHMARK(BM_RedrawViewThreaded)->Unit(benchmark::kMillisecond);

} // namespace
