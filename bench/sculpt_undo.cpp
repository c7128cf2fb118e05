// The sculpt undo list on the 10,201-point rippled sheet: recording a move of every point, its
// Undo and its Redo, and undoing a step that deleted 5,000 points.
#include "support/BenchScenes.h"

#include "app/Project.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SplineEditing.h"
#include "modeler/SculptUndo.h"
#include "platform/HeadlessHost.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kDeletedPoints = 5000;

// The sheet in a project, with a list of every point.
struct UndoSheet {
    // The host services go in before the project is created. If the sheet does not load, model and
    // everyPoint stay null, and each benchmark tests model before using the sheet.
    UndoSheet() {
        InstallHostServices(&host);
        project.reset(CreateProject("Project1"));
        String path(BenchScenePath("RippledSheet.mdl").c_str());
        model = FindOrLoadModelFile(path, project->GetObjectsFolder(), false);
        if (!model)
            return;
        // tail points at the link to fill next, first the list head and then the next field of the
        // newest node, so points are appended in walking order without a special case for the
        // first.
        ListNode** tail = &everyPoint;
        ForEachModelPoint(model->splines, [&](ControlPoint* point) {
            *tail = new ListNode;
            (*tail)->item = point;
            tail = &(*tail)->next;
        });
    }
    // The list and the project go while the host services are still installed. The host itself is
    // the first member and so is destroyed last.
    ~UndoSheet() {
        FreeCPList(everyPoint);
        project.reset();
        InstallHostServices(nullptr);
    }
    // A step that moved every point one unit along x.
    void MoveEveryPoint() {
        // The marker opens the step, and the points are recorded before the loop moves them, while
        // they still hold the positions Undo must bring back.
        AddUndo(*model, UndoType::Marker);
        AddUndoElement(*model, UndoType::Move, everyPoint);
        for (ListNode* node = everyPoint; node; node = node->next)
            node->item->position.x += 1;
    }
    // A step that deleted every second point of each spline, 5,000 in all, recorded as the
    // delete command records them.
    void DeleteHalfThePoints() {
        // The points are collected first and unlinked afterwards, because unlinking changes the
        // very chains that the walk follows.
        std::vector<std::pair<ListNode*, ControlPoint*>> doomed;
        for (ListNode* node = model->splines; node; node = node->next) {
            int index = 0;
            ForEachSplinePoint(node->item, [&](ControlPoint* point) {
                // The index restarts for each spline, so a spline of five points gives up its
                // points 0, 2 and 4, until 5,000 are gathered.
                if (index++ % 2 == 0 && doomed.size() < kDeletedPoints)
                    doomed.emplace_back(node, point);
            });
        }
        AddUndo(*model, UndoType::Marker);
        // Each point is recorded while it is still linked in its spline, and all of them share the
        // one marker, so a single Undo covers them.
        for (auto& [node, point] : doomed) {
            AddUndoElement(*model, UndoType::DeletePoint, point);
            UnlinkCPFromSpline(node, point);
        }
    }

    HeadlessHost host;
    std::unique_ptr<Project> project;
    FigureCache* model = nullptr;
    ListNode* everyPoint = nullptr;
};

// Only the recording is timed: no point moves, and each iteration adds a further marker and move
// element for the same list.
void BM_RecordMoveOfEveryPoint(benchmark::State& state) {
    UndoSheet sheet;
    if (!sheet.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    for (auto _ : state) {
        AddUndo(*sheet.model, UndoType::Marker);
        AddUndoElement(*sheet.model, UndoType::Move, sheet.everyPoint);
    }
}
BENCHMARK(BM_RecordMoveOfEveryPoint)->Unit(benchmark::kMillisecond);

void BM_UndoMoveOfEveryPoint(benchmark::State& state) {
    UndoSheet sheet;
    if (!sheet.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    sheet.MoveEveryPoint();
    // The untimed Redo applies the step again, so that the next iteration has the same move to
    // undo.
    for (auto _ : state) {
        Undo(*sheet.model);
        state.PauseTiming();
        Redo(*sheet.model);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoMoveOfEveryPoint)->Unit(benchmark::kMillisecond);

void BM_RedoMoveOfEveryPoint(benchmark::State& state) {
    UndoSheet sheet;
    if (!sheet.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    sheet.MoveEveryPoint();
    for (auto _ : state) {
        // The move is already applied at the start, so it must be undone, untimed, before there is
        // anything to redo.
        state.PauseTiming();
        Undo(*sheet.model);
        state.ResumeTiming();
        Redo(*sheet.model);
    }
}
BENCHMARK(BM_RedoMoveOfEveryPoint)->Unit(benchmark::kMillisecond);

void BM_UndoDeleteOf5000Points(benchmark::State& state) {
    UndoSheet sheet;
    if (!sheet.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    FreeCPList(sheet.everyPoint);
    sheet.DeleteHalfThePoints();
    for (auto _ : state) {
        Undo(*sheet.model);
        state.PauseTiming();
        Redo(*sheet.model);
        state.ResumeTiming();
    }
}
// The fixed count of ten replaces the library's own search for an iteration count; each iteration
// also runs an untimed Redo that deletes the points again.
BENCHMARK(BM_UndoDeleteOf5000Points)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
