// One step of a handle drag as the views see it: erase the old handles from the clean copies,
// roll the dirty rectangles, and present old and new handle places, over 10 open documents of
// 500-bone models with 1280x720 views presenting to a recording target (no windows). The
// dragged bone is the last one a search meets; it lies in the model of 1 or of all 10
// documents, so the others search their whole tree in vain.
#include "app/VeskApp.h"
#include "display/D3DGADriver.h"
#include "display/DisplayWindow.h"
#include "display/GADriver.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "support/WindowlessView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDocuments = 10;
constexpr int kChains = 50;
constexpr int kChainLength = 10; // 500 bones a model
constexpr int kWidth = kWindowlessWidth;
constexpr int kHeight = kWindowlessHeight;
constexpr int kHandleSide = 60;

// A model of chains of bones under its root; answers the bone a depth-first search meets last.
SegmentCache* BuildModel(FigureCache& model) {
    SegmentCache* last = nullptr;
    for (int chain = 0; chain < kChains; ++chain) {
        VeskObject* parent = &model;
        for (int link = 0; link < kChainLength; ++link) {
            const std::string name = "Bone" + std::to_string(chain) + "_" + std::to_string(link);
            last = SegmentCache::SegmentCacheWithName(name.c_str());
            last->owner = &model;
            parent->AppendChild(last);
            parent = last;
        }
    }
    return last;
}

class Workspace {
public:
    explicit Workspace(int holding) {
        driver_.ResetDefaults();
        ready_ = driver_.Initialize() != 0;
        previousDriver_ = GetApp().Driver;
        GetApp().Driver = &driver_;
        for (int i = 0; i < kDocuments; ++i) {
            if (i == 0 || i >= holding) {
                models_.push_back(std::make_unique<FigureCache>());
                SegmentCache* last = BuildModel(*models_.back());
                if (i == 0)
                    dragged = last;
            }
            auto* document = new CVeskDoc;
            document->rootObject = models_.back().get();
            auto* view = new WindowlessView(target);
            document->AddView(view);
            view->OnSize(kWidth, kHeight);
            ready_ = ready_ && view->renderInfo->HasFlag(kRenderBufferReady);
            view->PresentWhole();
            if (i < holding)
                views.push_back(view);
            documents_.push_back(document);
            GetOpenDocuments().Add(document);
        }
    }
    ~Workspace() {
        for (CVeskDoc* document : documents_) {
            GetOpenDocuments().Remove(document);
            for (CView* view : std::vector<CView*>(document->GetViews()))
                delete view;
            delete document;
        }
        GetApp().Driver = previousDriver_;
    }
    bool Ready() const { return ready_; }

    RecordingTarget target;
    SegmentCache* dragged = nullptr;
    std::vector<CVeskView*> views; // those showing the dragged bone

private:
    D3DGADriver driver_;
    GADriver* previousDriver_ = nullptr;
    bool ready_ = false;
    std::vector<std::unique_ptr<FigureCache>> models_;
    std::vector<CVeskDoc*> documents_;
};

void BM_DragStepBroadcasts(benchmark::State& state) {
    const int holding = static_cast<int>(state.range(0));
    Workspace workspace(holding);
    if (!workspace.Ready()) {
        state.SkipWithError("the display device could not make the views' buffers");
        return;
    }
    int x = 100;
    for (auto _ : state) {
        PresentDirtyViewsOfObject(workspace.dragged);
        ResetDirtyRectsOfObject(workspace.dragged, false);
        // The handles drawn a few pixels on.
        x = x >= kWidth - kHandleSide ? 100 : x + 3;
        for (CVeskView* view : workspace.views)
            view->renderInfo->dirtyRect = {x, x + kHandleSide, 300, 300 + kHandleSide};
        RenderDirtyViewsOfObject(workspace.dragged);
    }
    state.counters["documents holding the bone"] = holding;
    state.counters["presents/step"] =
        static_cast<double>(workspace.target.presents) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DragStepBroadcasts)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace
