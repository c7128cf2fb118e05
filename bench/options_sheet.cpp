// The Options sheet off screen: leaving its Rendering page with four open 1280 x 720 views,
// which initialises the display driver again on the chosen device, makes every view's buffers
// anew and draws every view.
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/prefs/CVK3DPropertySheet.h"
#include "support/BenchDesktop.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 720;
constexpr int kViewCount = 4;

class DrawnView : public CVeskView {
public:
    DrawnView() : CVeskView(new ModelRenderInfo) {}
    void OnDraw() override { DrawView(); }
};

struct Workplace {
    Workplace() {
        desktop.ShowMainFrame(1600, 1000);
        for (int index = 0; index < kViewCount; ++index) {
            auto* document = new CVeskDoc;
            GetOpenDocuments().Add(document);
            auto* view = new DrawnView;
            document->AddView(view);
            auto* frame = new CChildFrame;
            frame->CreateView(view);
            desktop.main->AddChildFrame(frame);
            views.push_back(view);
        }
        QCoreApplication::processEvents();
        // Every view at the measured size, whatever room the window gives it.
        for (CVeskView* view : views)
            view->OnSize(kViewWidth, kViewHeight);
        sheet = std::make_unique<CVK3DPropertySheet>();
        for (int index = 0; index < kOptionsPageCount; ++index)
            sheet->Page(index).ReadSettings();
        sheet->show();
        // The first leave also grows the memory pools to the views' buffers.
        sheet->SetActivePage(kOptionsRenderingPage);
        sheet->SetActivePage(kOptionsGlobalPage);
    }

    // The Global page is left first: its limits must be the program's own preferences.
    BenchDesktop desktop{"options_sheet", BenchDesktop::Settings::Preferences};
    std::vector<CVeskView*> views;
    std::unique_ptr<CVK3DPropertySheet> sheet;
};

Workplace& Shared() {
    static Workplace* workplace = new Workplace; // lives to the program's end
    return *workplace;
}

void BM_LeaveRenderingPage(benchmark::State& state) {
    Workplace& place = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        place.sheet->SetActivePage(kOptionsRenderingPage);
        state.ResumeTiming();
        place.sheet->SetActivePage(kOptionsGlobalPage);
    }
    state.SetLabel("driver initialised, 4 views' buffers made and drawn at 1280x720");
}
BENCHMARK(BM_LeaveRenderingPage)->Unit(benchmark::kMillisecond);

} // namespace
