// The handles of a placed image on a 1280x720 view presenting to a recording target (no
// window), the display device drawing on 1 or 2 threads: one drag step of a corner (the corner
// under the mouse, the old handles erased from the clean copy, the new ones drawn, old and new
// presented), and one hit test of its nine handles at a point inside the image, which tries every
// handle first. Then a bone of a 60-bone sheet of 5,041 patches in an action view: one step of a
// translate drag of a chain's top (keys, the moving bones rendered, handles, dirty presents), and
// one step of a drag of a 10-link chain's end through the solver. Then the reference scene's
// choreography (10,288 patches) in a directing view through its camera: one step of a drag of a
// placed ball by its box (keys, the ball rendered, handles, dirty presents); the sheet's
// action given a stride: one step of a drag of the stride's end (guide, handles, presents); and
// the sheet in bones mode with every control point given to one chain's top bone: a Ctrl
// translate step of that bone (its subtree and points moved, bones drawn, dirty presents), a
// Ctrl rotate step (restored from the snapshot and turned), and the snapshot itself.
#include "animation/ActionCache.h"
#include "animation/ChainSolver.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "display/D3DGABuffer.h"
#include "display/D3DGADriver.h"
#include "display/DisplayWindow.h"
#include "foundation/ViewProjection.h"
#include "images/ImageBuffer.h"
#include "images/Rotoscope.h"
#include "manipulators/BitmapManipulator.h"
#include "manipulators/BoneCacheForms.h"
#include "manipulators/BoneManipulator.h"
#include "manipulators/SobManipulator.h"
#include "manipulators/StrideManipulator.h"
#include "model/BoneCache.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "support/PosedSheetScene.h"
#include "support/ReferenceScene.h"
#include "support/WindowlessView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// The rotoscope's owner: an object of no particular kind.
class PlainOwner : public VeskObject {
public:
    int GetTypeId() const override { return 0; }
};

constexpr int kWidth = kWindowlessWidth;
constexpr int kHeight = kWindowlessHeight;

// The document that edits the rotoscope's owner.
class OwnerDocument : public CVeskDoc {
public:
    explicit OwnerDocument(VeskObject* owner) : owner_(owner) { rootObject = owner; }
    bool IsDocumentOf(const VeskObject* object) override { return object == owner_; }

private:
    VeskObject* owner_;
};

// A front view at 20 pixels a unit showing a rotoscope of 16 x 9 units in its middle.
class ImageOnAView {
public:
    ImageOnAView() {
        FillDefaultSchemeItems();
        driver_.ResetDefaults();
        ready_ = driver_.Initialize() != 0;
        previousDriver_ = GetApp().Driver;
        GetApp().Driver = &driver_;
        rotoscope_ = new Rotoscope;
        owner_.AddChildQuiet(rotoscope_);
        rotoscope_->rotoscopeFlags &= ~kRotoscopeVisible;
        image_.width = 160;
        image_.height = 90;
        rotoscope_->image = &image_;
        rotoscope_->cornerA = Vec3(-8, 4.5f, kBitmapCornerDepth);
        rotoscope_->cornerB = Vec3(8, -4.5f, kBitmapCornerDepth);
        document_ = new OwnerDocument(&owner_);
        view = new WindowlessView(target);
        document_->AddView(view);
        view->OnSize(kWidth, kHeight);
        RenderInfo& context = *view->renderInfo;
        context.SetZoom(20);
        ready_ = ready_ && context.HasFlag(kRenderBufferReady);
        view->PresentWhole();
        GetOpenDocuments().Add(document_);
        view->OnObjectSelected(rotoscope_);
        manipulator = dynamic_cast<BitmapManipulator*>(view->HeadManipulator());
        ready_ = ready_ && manipulator;
    }
    ~ImageOnAView() {
        GetOpenDocuments().Remove(document_);
        document_->RemoveView(view);
        delete view;
        delete document_;
        rotoscope_->image = nullptr;
        delete rotoscope_;
        GetApp().Driver = previousDriver_;
    }
    bool Ready() const { return ready_; }

    RecordingTarget target;
    WindowlessView* view = nullptr;
    BitmapManipulator* manipulator = nullptr;

private:
    D3DGADriver driver_;
    GADriver* previousDriver_ = nullptr;
    bool ready_ = false;
    PlainOwner owner_;
    Rotoscope* rotoscope_ = nullptr; // the owner's child, deleted here
    ImageBuffer image_;
    OwnerDocument* document_ = nullptr;
};

void BM_BitmapCornerDragStep(benchmark::State& state) {
    ImageOnAView scene;
    if (!scene.Ready()) {
        state.SkipWithError("the view or its manipulator could not be made");
        return;
    }
    // The display device draws on as many threads as the run has processors.
    if (auto* buffer = dynamic_cast<D3DGABuffer*>(scene.view->renderInfo->renderBuffer))
        buffer->Device()->SetThreadCount(static_cast<int>(state.range(0)));
    const int cornerX = int(scene.manipulator->rect[2]);
    const int cornerY = int(scene.manipulator->rect[3]);
    if (!scene.view->GrabHandleAt(kMouseLeftButton, cornerX, cornerY, 0)) {
        state.SkipWithError("the corner was not hit");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // The corner goes back and forth over 40 pixels.
        step = (step + 1) % 40;
        const int x = cornerX + (step < 20 ? step : 40 - step);
        scene.view->lastMouseX = x;
        scene.view->lastMouseY = cornerY + step / 4;
        scene.view->DragGrabbedHandle(kMouseLeftButton, x, cornerY + step / 4, 0);
    }
    scene.view->ReleaseGrabbedHandle(0, cornerX, cornerY);
    state.counters["presents/step"] =
        benchmark::Counter(double(scene.target.presents) / double(state.iterations()));
    state.counters["pixels/step"] =
        benchmark::Counter(double(scene.target.pixels) / double(state.iterations()));
}
BENCHMARK(BM_BitmapCornerDragStep)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_BitmapHandleHitTest(benchmark::State& state) {
    ImageOnAView scene;
    if (!scene.Ready()) {
        state.SkipWithError("the view or its manipulator could not be made");
        return;
    }
    const int x = kWidth / 2 + 7, y = kHeight / 2 + 5;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.manipulator->HitTest(x, y, 0));
}
BENCHMARK(BM_BitmapHandleHitTest)->Unit(benchmark::kNanosecond);

// A drag of the bone's handle at `handle` (cache space) back and forth over 40 pixels.
void DragBoneHandle(benchmark::State& state, PosedSheetScene& scene, Bone* bone, Bone* movingTop,
                    const Vec3& handle) {
    if (auto* buffer = dynamic_cast<D3DGABuffer*>(scene.view->renderInfo->renderBuffer))
        buffer->Device()->SetThreadCount(static_cast<int>(state.range(0)));
    scene.view->SetManipulator(new BoneManipulator(bone, scene.view));
    // As the selection of the bone's channel does: the moving part (the chain from its top)
    // is marked and drawn, so that each step draws it alone.
    NotifyViewsOfObjectChange(movingTop, RenderKind::kStill);
    const Vec3 at = scene.WindowOf(bone->matrix3.TransformPoint(handle));
    const int x0 = int(std::lround(at.x)), y0 = int(std::lround(at.y));
    if (!scene.view->GrabHandleAt(kMouseLeftButton, x0, y0, 0)) {
        state.SkipWithError("the handle was not hit");
        return;
    }
    const long presentsBefore = scene.target.presents;
    const long pixelsBefore = scene.target.pixels;
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        const int x = x0 + (step < 20 ? step : 40 - step);
        scene.view->DragGrabbedHandle(kMouseLeftButton, x, y0 - step / 4, 0);
    }
    scene.view->ReleaseGrabbedHandle(0, x0, y0);
    if (!bone->channel)
        state.SkipWithError("the drag keyed nothing");
    state.counters["presents/step"] = benchmark::Counter(
        double(scene.target.presents - presentsBefore) / double(state.iterations()));
    state.counters["pixels/step"] =
        benchmark::Counter(double(scene.target.pixels - pixelsBefore) / double(state.iterations()));
}

void BM_BoneTranslateDragStep(benchmark::State& state) {
    PosedSheetScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("the scene or its view could not be made");
        return;
    }
    Bone* top = scene.BoneAt(2, 0);
    DragBoneHandle(state, scene, top, top, top->definition->pivot);
}
BENCHMARK(BM_BoneTranslateDragStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BoneChainDragStep(benchmark::State& state) {
    PosedSheetScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("the scene or its view could not be made");
        return;
    }
    Bone* end = scene.BoneAt(3, PosedSheetScene::kLinks - 1);
    DragBoneHandle(state, scene, end, scene.BoneAt(3, 0), end->definition->end);
    state.counters["solver steps"] = ChainSolver::Get().lastSolveSteps;
}
BENCHMARK(BM_BoneChainDragStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A choreography window's document: it edits the scene and shows it.
class ChorDocument : public CVeskDoc {
public:
    explicit ChorDocument(Chor* edited) : edited_(edited) {
        rootObject = edited;
        scene = edited;
    }
    bool IsDocumentOf(const VeskObject* object) override { return object == edited_; }

private:
    Chor* edited_;
};

// The reference scene's choreography in a 1280x720 directing view through its camera.
class DirectedReferenceScene {
public:
    DirectedReferenceScene() {
        FillDefaultSchemeItems();
        driver_.ResetDefaults();
        ready_ = driver_.Initialize() != 0 && reference_.Unusable().empty();
        previousDriver_ = GetApp().Driver;
        GetApp().Driver = &driver_;
        document_ = new ChorDocument(reference_.Scene());
        view = new WindowlessView(target);
        document_->AddView(view);
        view->OnSize(kWidth, kHeight);
        view->OnInitialUpdate();
        RenderInfo& context = *view->renderInfo;
        context.viewMode.SetMode(kViewModeDirecting);
        SetCameraView(context, kWidth, kHeight);
        ready_ = ready_ && context.HasFlag(kRenderBufferReady);
        GetOpenDocuments().Add(document_);
        view->DrawNow();
    }
    ~DirectedReferenceScene() {
        GetOpenDocuments().Remove(document_);
        document_->RemoveView(view);
        delete view;
        delete document_;
        GetApp().Driver = previousDriver_;
    }
    bool Ready() const { return ready_; }
    int Patches() const { return reference_.Patches(); }
    // The placed object whose name holds `part`, or null.
    ScriptObject* Placed(const char* part) const {
        for (ScriptObject* each = ScriptObject::FirstChildObject(reference_.Scene()); each;
             each = ScriptObject::NextSiblingObject(each))
            if (std::string(each->GetName().CStr()).find(part) != std::string::npos)
                return each;
        return nullptr;
    }

    RecordingTarget target;
    WindowlessView* view = nullptr;

private:
    ReferenceScene reference_;
    D3DGADriver driver_;
    GADriver* previousDriver_ = nullptr;
    bool ready_ = false;
    ChorDocument* document_ = nullptr;
};

void BM_SceneObjectDragStep(benchmark::State& state) {
    DirectedReferenceScene scene;
    ScriptObject* ball = scene.Ready() ? scene.Placed("DecalBall") : nullptr;
    if (!ball) {
        state.SkipWithError("the scene, its view or the ball could not be made");
        return;
    }
    if (auto* buffer = dynamic_cast<D3DGABuffer*>(scene.view->renderInfo->renderBuffer))
        buffer->Device()->SetThreadCount(static_cast<int>(state.range(0)));
    auto* manipulator = new SobManipulator(ball, scene.view);
    scene.view->SetManipulator(manipulator);
    NotifyViewsOfObjectChange(ball, RenderKind::kStill);
    Vec3 pivot;
    manipulator->GetPivot(pivot);
    Vec3 at = scene.view->renderInfo->worldToView.TransformPoint(pivot);
    scene.view->renderInfo->ProjectViewPoint(at);
    const int x0 = int(std::lround(at.x)), y0 = int(std::lround(at.y));
    // Pass 1: the box or the pivot, whichever handle lies over the pivot.
    if (!scene.view->GrabHandleAt(kMouseLeftButton, x0, y0, 1)) {
        state.SkipWithError("the ball was not hit");
        return;
    }
    const long presentsBefore = scene.target.presents;
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        const int x = x0 + (step < 20 ? step : 40 - step);
        scene.view->DragGrabbedHandle(kMouseLeftButton, x, y0 - step / 4, 1);
    }
    scene.view->ReleaseGrabbedHandle(0, x0, y0);
    if (!ball->channel)
        state.SkipWithError("the drag keyed nothing");
    state.counters["patches"] = scene.Patches();
    state.counters["presents/step"] = benchmark::Counter(
        double(scene.target.presents - presentsBefore) / double(state.iterations()));
}
BENCHMARK(BM_SceneObjectDragStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_StrideEndDragStep(benchmark::State& state) {
    PosedSheetScene scene;
    ActionCache* cache =
        scene.Ready() && scene.figure->firstAction ? scene.figure->firstAction->cache : nullptr;
    if (!cache) {
        state.SkipWithError("the scene or its view could not be made");
        return;
    }
    cache->options |= kActionCacheHasStride;
    cache->strideStartPosition = Vec3(0, 0, 0);
    cache->strideEndPosition = Vec3(40, 0, 0);
    cache->strideStartFrame = 1;
    cache->strideEndFrame = 30;
    cache->UpdateStride();
    // The stride runs along x here, which the front view shows; its ends move along z, which the
    // view sees end on, so the drag turns the view a little first.
    RenderInfo& context = *scene.view->renderInfo;
    context.worldToView = RotationY(0.6f) * context.worldToView;
    context.viewToWorld = context.worldToView.InverseRigid();
    scene.view->DrawNow();
    auto* manipulator = new StrideManipulator(cache, scene.view);
    scene.view->SetManipulator(manipulator);
    const Vec3 end = scene.WindowOf(scene.figure->matrix3.TransformPoint(cache->strideEndPosition));
    const int x0 = int(std::lround(end.x)), y0 = int(std::lround(end.y));
    if (!scene.view->GrabHandleAt(kMouseLeftButton, x0, y0, 0)) {
        state.SkipWithError("the stride's end was not hit");
        return;
    }
    const long presentsBefore = scene.target.presents;
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        const int x = x0 + (step < 20 ? step : 40 - step);
        scene.view->DragGrabbedHandle(kMouseLeftButton, x, y0, 0);
    }
    scene.view->ReleaseGrabbedHandle(0, x0, y0);
    state.counters["presents/step"] = benchmark::Counter(
        double(scene.target.presents - presentsBefore) / double(state.iterations()));
}
BENCHMARK(BM_StrideEndDragStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The sheet in bones mode, every control point owned by the top bone of chain 2; its count.
int CarryEveryPoint(PosedSheetScene& scene, Bone*& carrier) {
    carrier = scene.BoneAt(2, 0);
    auto* model = dynamic_cast<FigureCache*>(scene.figure->definition);
    SegmentCache* segment =
        carrier && carrier->definition ? carrier->definition->AsSegmentCache() : nullptr;
    if (!model || !segment)
        return 0;
    ForEachModelPoint(model->splines, [&](ControlPoint* point) { segment->AssignCP(point); });
    scene.view->renderInfo->viewMode.SetMode(kViewModeBones);
    return segment->CountCPs();
}

// Ctrl drag steps of the form's handle, back and forth over 40 pixels from the pivot.
// The bone carrying every point of the scene, its count in the counters; null, the run
// skipped, when the scene, its view or the bone could not be made.
Bone* ReadyCarrier(benchmark::State& state, PosedSheetScene& scene) {
    Bone* carrier = nullptr;
    const int points = scene.Ready() ? CarryEveryPoint(scene, carrier) : 0;
    if (points == 0) {
        state.SkipWithError("the scene, its view or the carrying bone could not be made");
        return nullptr;
    }
    state.counters["points"] = points;
    return carrier;
}

void DragBoneCacheForm(benchmark::State& state, PosedSheetScene& scene, Bone* carrier,
                       BoneCacheFormManipulator* form, int handle) {
    if (auto* buffer = dynamic_cast<D3DGABuffer*>(scene.view->renderInfo->renderBuffer))
        buffer->Device()->SetThreadCount(static_cast<int>(state.range(0)));
    scene.view->SetManipulator(form);
    const Vec3 at = scene.WindowOf(carrier->matrix3.TransformPoint(carrier->definition->pivot));
    const int x0 = int(std::lround(at.x)) + 2, y0 = int(std::lround(at.y));
    form->currentHandle = &form->handles[std::size_t(handle)];
    scene.view->GrabHandle(form->currentHandle, kMouseLeftButton | kMouseControl, x0, y0);
    const long presentsBefore = scene.target.presents;
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        const int x = x0 + (step < 20 ? step : 40 - step);
        scene.view->DragGrabbedHandle(kMouseLeftButton | kMouseControl, x, y0 - step / 4, 0);
    }
    scene.view->ReleaseGrabbedHandle(0, x0, y0);
    state.counters["presents/step"] = benchmark::Counter(
        double(scene.target.presents - presentsBefore) / double(state.iterations()));
}

void BM_BoneCacheTranslateStep(benchmark::State& state) {
    PosedSheetScene scene;
    Bone* carrier = ReadyCarrier(state, scene);
    if (!carrier)
        return;
    // Handle 0: the whole box, dragged parallel to the screen.
    DragBoneCacheForm(state, scene, carrier, new TranslateBoneCacheManipulator(carrier, scene.view),
                      0);
}
BENCHMARK(BM_BoneCacheTranslateStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BoneCacheRotateStep(benchmark::State& state) {
    PosedSheetScene scene;
    Bone* carrier = ReadyCarrier(state, scene);
    if (!carrier)
        return;
    // Handle 13: the free rotation about the pivot.
    DragBoneCacheForm(state, scene, carrier, new RotateBoneCacheManipulator(carrier, scene.view),
                      13);
}
BENCHMARK(BM_BoneCacheRotateStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BoneCacheSnapshot(benchmark::State& state) {
    PosedSheetScene scene;
    Bone* carrier = ReadyCarrier(state, scene);
    if (!carrier)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveBoneCacheSnapshot(carrier->definition));
}
BENCHMARK(BM_BoneCacheSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace
