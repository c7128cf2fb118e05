// What a choreography window costs: Next Frame in a scene of 20 placed figures of a 60-bone,
// 500-patch model (10,000 patches in all), each playing a keyed action, with the 1280x720 view
// drawn from the top in Directing mode; and the fit of the view round 500 placed objects (the
// scene's box and the fit, as ZoomToFit makes them).
#include "support/RiggedSheet.h"
#include "support/WindowlessView.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/SkeletalChannel.h"
#include "app/SchemeItems.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "display/D3DGABuffer.h"
#include "display/D3DGADriver.h"
#include "foundation/ModeContainer.h"
#include "model/Bone.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/OpenDocuments.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kChorLastFrame = 30;
constexpr int kChorTopView = 4;
constexpr int kDirectingMode = 5;

// A choreography window's view without a window, looking from the top in Directing mode.
class WindowlessChorView : public CVeskView {
public:
    explicit WindowlessChorView(RecordingTarget& target)
        : CVeskView(new ChorRenderInfo), target_(target) {
        displayBuffer = GetApp().Driver->NewRenderBuffer();
    }
    float GetViewTime() override { return viewTime; }
    float viewTime = 1.0f;

protected:
    DisplayWindow* PresentTarget() override { return &target_; }

private:
    RecordingTarget& target_;
};

// `count` figures of a model in rows, each with an action of one cache whose channels key every
// bone, shown in a windowless choreography view fitted round them.
class PlacedFiguresScene {
public:
    PlacedFiguresScene(int count, int side, int chains, int links) {
        FillDefaultSchemeItems();
        driver_.ResetDefaults();
        ready_ = driver_.Initialize() != 0;
        previousDriver_ = GetApp().Driver;
        GetApp().Driver = &driver_;
        model_.reset(MakeRiggedSheet(side, chains, links));
        scene_.reset(Chor::ChorWithFlag(false));
        action_ = ActionCache::ActionCacheInParent("Wave", &actions_);
        ready_ = ready_ && action_;
        if (!ready_)
            return;
        action_->frameCount = static_cast<std::int16_t>(kChorLastFrame);
        const int across = static_cast<int>(std::ceil(std::sqrt(float(count))));
        for (int index = 0; index < count; ++index) {
            Figure* figure = Figure::FigureFromCache(model_.get(), scene_.get(), true);
            if (!figure || !Action::ActionWithOwner(figure, action_)) {
                ready_ = false;
                return;
            }
            figure->translate =
                Vec3(float(index % across) * (side + 4), float(index / across) * (side + 4), 0);
            figures.push_back(figure);
        }
        KeyEveryBone(*figures.front());
        for (Figure* figure : figures) {
            figure->UpdateActiveActions(1);
            figure->RebindActions();
            figure->SetActionTimes(1);
        }
        document_ = new CVeskDoc;
        document_->rootObject = scene_.get();
        document_->scene = scene_.get();
        view = new WindowlessChorView(target);
        document_->AddView(view);
        view->OnSize(kWindowlessWidth, kWindowlessHeight);
        view->OnInitialUpdate();
        RenderInfo& context = *view->renderInfo;
        // The display device draws on two threads, as on the machines the targets are set for.
        if (auto* buffer = dynamic_cast<D3DGABuffer*>(context.renderBuffer))
            buffer->Device()->SetThreadCount(2);
        context.viewMode.SetMode(kDirectingMode);
        context.viewKind = kChorTopView;
        context.ApplyViewAngle();
        ZoomToFit();
        ready_ = context.HasFlag(kRenderBufferReady);
        GetOpenDocuments().Add(document_);
        view->DrawNow();
    }
    ~PlacedFiguresScene() {
        if (document_) {
            GetOpenDocuments().Remove(document_);
            document_->RemoveView(view);
            delete view;
            delete document_;
        }
        scene_.reset();
        model_.reset();
        delete action_;
        GetApp().Driver = previousDriver_;
    }
    bool Ready() const { return ready_; }

    // The scene's box in the view, then the fit round it.
    void ZoomToFit() {
        Vec3 low(1e8f, 1e8f, 1e8f);
        Vec3 high(-1e8f, -1e8f, -1e8f);
        scene_->AccumulateBounds(*view->renderInfo, low, high);
        if (low.x <= high.x && low.y <= high.y)
            view->FitViewToBounds(Vec2(low.x, low.y), Vec2(high.x, high.y));
    }
    Chor& Scene() { return *scene_; }

    RecordingTarget target;
    WindowlessChorView* view = nullptr;
    std::vector<Figure*> figures;

private:
    // Every item of every bone keyed at the first and last frame, the bones bent between.
    static void KeyEveryBone(Figure& figure) {
        const float* defaults = GetSkeletalChannelDefaults();
        ForEachBoneOfObject(figure, [&](Bone* bone) {
            if (bone == &figure)
                return;
            SkeletalChannel* channel = bone->GetOrCreateChannel(1, false, false);
            if (!channel)
                return;
            for (int item = 0; item < kSkeletalItemCount; ++item) {
                channel->SetItemKey(item, 1, defaults[item]);
                channel->SetItemKey(item, kChorLastFrame,
                                    defaults[item] + (item == kItemRoll ? 20 : 0.2f));
            }
        });
    }
    struct ModelDeleter {
        void operator()(FigureCache* model) const { delete model; }
    };
    class Folder : public VeskObject {
    public:
        int GetTypeId() const override { return 0; }
    };

    D3DGADriver driver_;
    GADriver* previousDriver_ = nullptr;
    bool ready_ = false;
    std::unique_ptr<FigureCache, ModelDeleter> model_;
    std::unique_ptr<Chor> scene_;
    Folder actions_;
    ActionCache* action_ = nullptr;
    CVeskDoc* document_ = nullptr;
};

void BM_ChorNextFrameWithDraw(benchmark::State& state) {
    // 23 x 23 patches (529) and 6 chains of 10 bones, 20 times.
    PlacedFiguresScene scene(20, 24, 6, 10);
    if (!scene.Ready()) {
        state.SkipWithError("the scene or its view could not be made");
        return;
    }
    float frame = 1;
    for (auto _ : state) {
        frame = frame >= kChorLastFrame ? 1 : frame + 1;
        scene.view->viewTime = frame;
        scene.Scene().SetTime(frame);
        scene.view->DrawView();
    }
    state.counters["presents"] = static_cast<double>(scene.target.presents);
}
BENCHMARK(BM_ChorNextFrameWithDraw)->Unit(benchmark::kMillisecond);

void BM_ChorZoomToFit(benchmark::State& state) {
    // 500 placed figures of a 9-patch, one-bone model.
    PlacedFiguresScene scene(500, 4, 1, 1);
    if (!scene.Ready()) {
        state.SkipWithError("the scene or its view could not be made");
        return;
    }
    for (auto _ : state) {
        scene.ZoomToFit();
        benchmark::DoNotOptimize(scene.view->renderInfo->Zoom());
    }
}
BENCHMARK(BM_ChorZoomToFit)->Unit(benchmark::kMillisecond);

} // namespace
