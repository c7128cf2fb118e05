// The render panel off screen: the wireframe preview of the example shot through its camera at
// 720 x 486; presenting a 1920 x 1080 frame into a 1280 x 800 image window at zoom 2 and -2; and
// the frame hooks' cost for one 1920 x 1080 frame drawn into the window (the status of the
// frame's start and end, the frame copied into the window's buffer, the posted present and
// Status page refresh handled).
#include "app/CommandLineDocument.h"
#include "app/Project.h"
#include "app/ViewNavigation.h"
#include "choreography/Chor.h"
#include "display/GABuffer.h"
#include "foundation/ProfileHelpers.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "render/output/RenderFileInfo.h"
#include "renderpanel/CRenderPage.h"
#include "renderpanel/CRenderPanel.h"
#include "renderpanel/RenderPanelResources.h"
#include "shell/core/CVeskView.h"
#include "support/BenchDesktop.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr const char* kSection = "Render To File";

// The shot's camera as a view of its choreography shows it, without a window.
class ShotCameraView : public CVeskView {
public:
    ShotCameraView(Chor& chor, int width, int height) : CVeskView(new ChorRenderInfo) {
        RenderInfo& view = *renderInfo;
        view.width = width;
        view.height = height;
        view.clipRight = static_cast<std::int16_t>(width - 1);
        view.clipBottom = static_cast<std::int16_t>(height - 1);
        view.windowCenterX = static_cast<std::int16_t>(width / 2);
        view.windowCenterY = static_cast<std::int16_t>(height / 2);
        view.sceneRoot = &chor;
        view.viewKind = static_cast<std::int16_t>(kFirstCameraViewIndex);
        view.ApplyViewAngle();
    }
};

struct PanelPlace {
    PanelPlace() {
        OpenCommandLineDocument(VESK_EXAMPLES_DIR "/Shot.prj");
        for (VeskObject* child = GetCurrentProject()->GetFirstChild(); child && !chor;
             child = child->GetNextSibling())
            chor = dynamic_cast<Chor*>(child);
        view = std::make_unique<ShotCameraView>(*chor, 720, 486);
    }

    // A panel over the shot at the output size, showing the render.
    std::unique_ptr<CRenderPanel> OpenPanel(int width, int height, int quality) {
        ProfileWriteInt(kSection, "Width", width);
        ProfileWriteInt(kSection, "Height", height);
        ProfileWriteInt(kSection, "Render Quality Preset", quality);
        ProfileWriteString(kSection, "Show Render", "ON");
        auto panel = std::make_unique<CRenderPanel>(kDialogRenderPanel, nullptr);
        panel->SetSourceView(view.get());
        panel->Create(nullptr);
        QCoreApplication::processEvents();
        return panel;
    }

    BenchDesktop desktop{"render_panel", BenchDesktop::Settings::Preferences};
    Chor* chor = nullptr;
    std::unique_ptr<ShotCameraView> view;
};

PanelPlace& Place() {
    static PanelPlace* place = new PanelPlace; // lives to the program's end
    return *place;
}

void BM_ShotPreview(benchmark::State& state) {
    auto panel = Place().OpenPanel(720, 486, 4);
    for (auto _ : state) {
        panel->RenderPreview(1);
        QCoreApplication::processEvents();
    }
    state.SetLabel("final quality previewed as wireframe, 720x486, presented");
}
BENCHMARK(BM_ShotPreview)->Unit(benchmark::kMillisecond);

// A 1920 x 1080 frame in a 1280 x 800 window.
void BM_PresentZoomed(benchmark::State& state) {
    auto panel = Place().OpenPanel(1920, 1080, 4);
    CBitmapWnd& image = panel->ImageWindow();
    panel->zoom = static_cast<int>(state.range(0));
    ImageWindowPlace place;
    place.horizontalBar = place.verticalBar = true;
    place.scaledWidth = ScaledExtent(1920, panel->zoom);
    place.scaledHeight = ScaledExtent(1080, panel->zoom);
    place.right = 1280 - 1;
    place.bottom = 800 - 1;
    panel->resize(1400, 1000);
    image.Place(place);
    QCoreApplication::processEvents();
    for (auto _ : state)
        image.PresentImage();
    state.SetLabel("1920x1080 into 1280x800 at zoom " + std::to_string(panel->zoom));
}
BENCHMARK(BM_PresentZoomed)->Arg(2)->Arg(-2)->Unit(benchmark::kMillisecond);

void BM_FrameHooks(benchmark::State& state) {
    auto panel = Place().OpenPanel(1920, 1080, 1);
    panel->SelectPage(kRenderPageStatus);
    std::unique_ptr<GABuffer> frame(Place().desktop.driver.NewRenderBuffer());
    frame->Create(1920, 1080, true, true);
    RenderFileInfo& settings = panel->Settings();
    for (auto _ : state) {
        panel->BeginFrameStatus(settings);
        panel->DrawIntoImageWindow([&](GABuffer& buffer) {
            buffer.CopyRect({0, 0, 1920, 1080}, frame.get());
        });
        panel->InvalidateImageWindow();
        panel->EndFrameStatus(settings);
        QCoreApplication::processEvents();
    }
    state.SetLabel("begin and end status, 1920x1080 copied, present and refresh handled");
}
BENCHMARK(BM_FrameHooks)->Unit(benchmark::kMillisecond);

} // namespace
