// The channel editor's graph with real widgets off screen at 1280 x 720: a full draw of ten
// repeating items of 10,000 spline keys each (grid, curves, markers, presented and painted), one
// pan step (the mapping, both rulers and the graph), and fitting the mapping to the 100,000 keys.
#include "animation/Channel.h"
#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "display/D3DGABuffer.h"
#include "display/SoftwareDevice.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/ChannelDocTemplate.h"
#include "foundation/MemoryPool.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/ViewWindow.h"
#include "render/RenderInfo.h"
#include "shell/core/DocumentTemplates.h"
#include "support/BenchDesktop.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kItems = 10;
constexpr int kKeysPerItem = 10000;
constexpr int kGraphWidth = 1280;
constexpr int kGraphHeight = 720;

const String kBenchItemNames[kItems] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
constexpr float kBenchItemDefaults[kItems] = {};

// What holds the channel, as an action holds its channels.
class BenchOwner : public VeskObject {
public:
    int GetTypeId() const override { return 0; }
};

struct Workplace {
    Workplace() {
        RegisterDocumentTemplates(templates);
        desktop.ShowMainFrame(1800, 1200);
        SetCurrentProject(&project);
        channel = new Channel("Bench", kItems, kBenchItemNames, kBenchItemDefaults, GeneralAlloc,
                              GeneralFree);
        owner.AppendChild(channel);
        for (int slot = 0; slot < kItems; ++slot) {
            ChannelItem* item = channel->GetItem(slot);
            item->SetRepeat(true);
            for (int key = 0; key < kKeysPerItem; ++key)
                item->SetKey(static_cast<float>(key + 1),
                             100.0f * static_cast<float>(slot) +
                                 50.0f * std::sin(0.37f * static_cast<float>(key)));
        }
        document = OpenChannelWindow(*channel);
        view = document->GetChannelView();
        CMDIChildWnd* frame = CMDIChildWnd::FrameOfView(view);
        QWidget* graph = view->GetViewWindow();
        frame->resize(frame->size() + QSize(kGraphWidth, kGraphHeight) - graph->size());
        QCoreApplication::processEvents();
        // The device draws in two bands, as on the two cores the targets are set for.
        if (auto* buffer = dynamic_cast<D3DGABuffer*>(view->renderInfo->renderBuffer))
            buffer->Device()->SetThreadCount(2);
        view->ZoomToFit();
        // The first draw flattens every spline segment once.
        view->DrawNow();
        QCoreApplication::processEvents();
    }

    BenchDesktop desktop{"channel_view", BenchDesktop::Settings::DefaultScheme};
    DocTemplateList templates;
    Project project;
    BenchOwner owner;
    Channel* channel = nullptr;
    CChannelDoc* document = nullptr;
    CChannelView* view = nullptr;
};

Workplace& Shared() {
    static Workplace* workplace = new Workplace; // lives to the program's end
    return *workplace;
}

void BM_FullDraw(benchmark::State& state) {
    Workplace& place = Shared();
    for (auto _ : state) {
        place.view->DrawNow();
        QCoreApplication::processEvents(); // painted
    }
    state.SetLabel("10 repeating items x 10,000 spline keys, grid on, 1280x720");
}
BENCHMARK(BM_FullDraw)->Unit(benchmark::kMillisecond);

void BM_PanStep(benchmark::State& state) {
    Workplace& place = Shared();
    CChannelView& view = *place.view;
    GetApp().CommandMode.SetMode(kCommandModeMove);
    view.lastMouseX = 640;
    view.lastMouseY = 360;
    view.BeginPan();
    int step = 0;
    for (auto _ : state) {
        // Back and forth over the same ground, never against the frame-1 stop.
        view.lastMouseX = 640 - (step % 2 == 0 ? 40 : 0);
        view.lastMouseY = 360 + (step % 2 == 0 ? 20 : 0);
        ++step;
        view.PanStep();
        QCoreApplication::processEvents(); // both rulers painted
    }
    GetApp().CommandMode.SetMode(kCommandModeEdit);
    state.SetLabel("mapping, both rulers and the graph");
}
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond);

void BM_ZoomToFit(benchmark::State& state) {
    Workplace& place = Shared();
    for (auto _ : state)
        place.view->ZoomToFit();
    state.SetLabel("over 100,000 keys");
}
BENCHMARK(BM_ZoomToFit)->Unit(benchmark::kMicrosecond);

} // namespace
