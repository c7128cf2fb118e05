// Picking and dropping in a choreography window of the running program off screen, on the
// example project's Stage with 500 placed boxes in a grid seen from the top: a pick of the
// placed object under a point (which selects it in the tree, makes its manipulator and, as a
// new selection does, draws the scene again), the same pick of the object already selected,
// and one drop's placement (the drop point, the keys at frame 1 and 20, the transform and the
// constraint pass).
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "editors/ui/CChorDoc.h"
#include "editors/ui/CChorView.h"
#include "foundation/ViewProjection.h"
#include "framework/ViewWindow.h"
#include "model/Figure.h"
#include "render/RenderInfo.h"
#include "shell/frame/CMainFrame.h"
#include "support/BenchProgram.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPickPlacedObjects = 500;
constexpr int kPickColumns = 25;
constexpr float kPickSpacing = 14;
constexpr float kDropFrame = 20;
constexpr int kPickTopView = 4;

// The program on the example project with Stage's window open and filled to 500 placed objects.
struct ChorPickWorkplace {
    ChorPickWorkplace() {
        if (!program.Start(QDir(QStringLiteral(VESK_EXAMPLES_DIR))
                               .filePath(QStringLiteral("Studio.prj"))
                               .toStdString()))
            return;
        Project* project = GetCurrentProject();
        Chor* stage = nullptr;
        for (VeskObject* child = project ? project->GetFirstChild() : nullptr; child;
             child = child->GetNextSibling())
            if (auto* chor = dynamic_cast<Chor*>(child))
                stage = chor;
        auto* first = stage ? dynamic_cast<Figure*>(stage->firstFigure) : nullptr;
        document = stage ? dynamic_cast<CChorDoc*>(stage->OpenDocument()) : nullptr;
        if (!first || !document || !document->HasViews())
            return;
        view = dynamic_cast<CChorView*>(document->GetViews().back());
        if (!view)
            return;
        // The existing objects first, then boxes up to 500 in a grid on the ground.
        int placed = 0;
        for (ScriptObject* object = ScriptObject::FirstChildObject(stage); object;
             object = ScriptObject::NextSiblingObject(object))
            ++placed;
        for (int index = 0; placed < kPickPlacedObjects; ++index, ++placed) {
            ScriptObject* box = stage->PlaceShortcut(first->cache);
            SkeletalChannel* channel = box ? box->GetOrCreateChannel(1, true, false) : nullptr;
            if (!channel)
                return;
            channel->SetItemKey(0, 1, 100 + float(index % kPickColumns) * kPickSpacing);
            channel->SetItemKey(2, 1, float(index / kPickColumns) * kPickSpacing);
            boxes.push_back(box);
        }
        view->GetViewWindow()->resize(1280, 720);
        QApplication::processEvents();
        view->SetViewAngle(kPickTopView);
        view->ZoomToFit();
        stage->lastEvaluatedTime = 0;
        view->DrawNow();
        for (ScriptObject* box : boxes) {
            Vec3 point = view->renderInfo->worldToView.TransformPoint(
                box->matrix3.TransformPoint(Vec3(5, 10, 5)));
            view->renderInfo->ProjectViewPoint(point);
            points.push_back({int(std::lround(point.x)), int(std::lround(point.y)), box});
        }
        ready = true;
    }

    struct ObjectPoint {
        int x, y;
        ScriptObject* object;
    };
    BenchProgram program{"chor-pick"};
    CChorDoc* document = nullptr;
    CChorView* view = nullptr;
    std::vector<ScriptObject*> boxes;
    std::vector<ObjectPoint> points;
    bool ready = false;
};

ChorPickWorkplace& SharedChorPick() {
    static ChorPickWorkplace* workplace = new ChorPickWorkplace; // lives to the program's end
    return *workplace;
}

void BM_PickSceneObjectAmong500(benchmark::State& state) {
    ChorPickWorkplace& workplace = SharedChorPick();
    if (!workplace.ready) {
        state.SkipWithError("Stage's window with 500 placed objects could not be made");
        return;
    }
    CChorView& view = *workplace.view;
    std::size_t next = 0;
    int missed = 0;
    for (auto _ : state) {
        // Each pick takes another object, which is selected and gets its manipulator anew.
        const ChorPickWorkplace::ObjectPoint& at = workplace.points[next];
        next = (next + 7) % workplace.points.size();
        view.viewFlags &= ~kViewFitMark;
        missed += view.PickSceneObject(at.x, at.y) != at.object;
    }
    state.counters["missed"] = missed;
}
BENCHMARK(BM_PickSceneObjectAmong500)->Unit(benchmark::kMillisecond);

// The same object picked again and again: the search through the 500 objects, with a selection
// that changes nothing and so draws nothing.
void BM_PickSceneObjectAmong500Again(benchmark::State& state) {
    ChorPickWorkplace& workplace = SharedChorPick();
    if (!workplace.ready) {
        state.SkipWithError("Stage's window with 500 placed objects could not be made");
        return;
    }
    CChorView& view = *workplace.view;
    const ChorPickWorkplace::ObjectPoint& at = workplace.points[workplace.points.size() / 2];
    int missed = 0;
    for (auto _ : state) {
        view.viewFlags &= ~kViewFitMark;
        missed += view.PickSceneObject(at.x, at.y) != at.object;
    }
    state.counters["missed"] = missed;
}
BENCHMARK(BM_PickSceneObjectAmong500Again)->Unit(benchmark::kMillisecond);

void BM_PlaceAtDropPointAtFrame20(benchmark::State& state) {
    ChorPickWorkplace& workplace = SharedChorPick();
    if (!workplace.ready) {
        state.SkipWithError("Stage's window with 500 placed objects could not be made");
        return;
    }
    CChorView& view = *workplace.view;
    view.SetViewTime(kDropFrame);
    ScriptObject* dropped = workplace.boxes.back();
    std::size_t next = 0;
    for (auto _ : state) {
        const ChorPickWorkplace::ObjectPoint& at = workplace.points[next];
        next = (next + 11) % workplace.points.size();
        view.PlaceAtDropPoint(dropped, at.x, at.y);
    }
}
BENCHMARK(BM_PlaceAtDropPointAtFrame20)->Unit(benchmark::kMillisecond);

} // namespace
