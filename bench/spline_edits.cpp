// Spline edits on the 10,201-point rippled sheet through a model document and its 1280x720 view
// without a window: an Add Lock Mode click (the point added, the new selection, the refresh and
// the start of its drag), deleting 5,000 selected points with Delete, and the Undo of that.
#include "support/BenchScenes.h"
#include "support/WindowlessView.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "display/D3DGADriver.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ObjectCacheContainer.h"
#include "model/TypeCodes.h"
#include "modeler/CFigureDoc.h"
#include "modeler/CFigureView.h"
#include "modeler/SculptUndo.h"
#include "platform/HeadlessHost.h"
#include "render/ModelContentBounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kCommandDelete = 32800;
constexpr std::size_t kDeletedPoints = 5000;

// A model view with the buffer a window's creation would make; what it presents is counted.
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

// The sheet in a model document of the current project; its model view has the window's size
// and is fitted to the sheet.
struct EditSheet {
    EditSheet() {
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
        view = new WindowlessFigureView(target);
        document.AddView(view);
        view->OnSize(kWindowlessWidth, kWindowlessHeight);
        Fit(*view->renderInfo);
    }
    void Fit(RenderInfo& context) {
        context.width = kWindowlessWidth;
        context.height = kWindowlessHeight;
        context.windowCenterX = kWindowlessWidth / 2;
        context.windowCenterY = kWindowlessHeight / 2;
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
    ~EditSheet() {
        GetApp().CommandMode.SetMode(kCommandModeEdit);
        if (Project* current = GetCurrentProject())
            current->DeselectCurrentObject(false);
        for (CView* each : std::vector<CView*>(document.GetViews())) {
            document.RemoveView(each);
            delete each;
        }
        GetApp().Driver = previousDriver;
        InstallHostServices(nullptr);
    }
    // The group the last selection made becomes the project's current object, as the project
    // tree makes it where there is one.
    void AdoptMadeGroup() {
        GroupObject* made = nullptr;
        for (VeskObject* child = model->GetFirstChild(); child; child = child->GetNextSibling())
            if (child->GetTypeId() == kTypeGroupObject)
                made = static_cast<GroupObject*>(child);
        if (made) {
            project->SetCurrentObject(made);
            made->SetFlags(ObjectFlags::Selected);
        }
    }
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

    HeadlessHost host;
    D3DGADriver driver;
    GADriver* previousDriver = nullptr;
    RecordingTarget target;
    std::unique_ptr<Project> project;
    FigureCache* model = nullptr;
    CFigureDoc document;
    CFigureView* view = nullptr;
    bool ready = false;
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
