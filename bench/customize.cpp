// The Customize sheet in the running program off screen: Tools > Customize... opened on the
// Keyboard page (the command list of every menu filled), confirmed with OK, and the four open
// 1280 x 720 views redrawn on the scheme's background, as the user sees it from the click to
// the last view drawn.
#include "foundation/ProfileHelpers.h"
#include "framework/ViewWindow.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CMainFrame.h"
#include "shell/prefs/CCustomizeSheet.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kViews = 4;
constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 720;

// A view that draws the scheme's background and shows it whole.
class BenchView : public CVeskView {
public:
    BenchView() : CVeskView(new ModelRenderInfo) {}
    void OnDraw() override {
        DrawView();
        PresentWhole();
    }
    void DrawOverlays() override {}
};

// The program, started once with a settings file of its own, and the open views.
struct Workplace {
    Workplace() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "customize";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        const QString profile =
            QDir::temp().filePath(QStringLiteral("vesk-bench-customize-%1/profile.ini")
                                      .arg(QCoreApplication::applicationPid()));
        host = std::make_unique<DesktopHost>();
        app = std::make_unique<COstrelApp>(*host);
        COstrelApp::StartOptions options;
        options.profilePath = profile;
        options.automation = true; // no tip of the day waiting for an answer
        app->InitInstance(options);
        // Each run opens on the Keyboard page, where the sheet closed the time before.
        ProfileWriteInt("General", "Previous Customize Page", 1);
        for (int i = 0; i < kViews; ++i) {
            views.push_back(std::make_unique<BenchView>());
            views.back()->CreateViewWindow(nullptr);
            views.back()->GetViewWindow()->resize(kViewWidth, kViewHeight);
            views.back()->GetViewWindow()->show();
            document.AddView(views.back().get());
        }
        GetOpenDocuments().Add(&document);
    }

    std::unique_ptr<QApplication> application;
    std::unique_ptr<DesktopHost> host;
    std::unique_ptr<COstrelApp> app;
    CVeskDoc document;
    std::vector<std::unique_ptr<BenchView>> views;
};

Workplace& Shared() {
    static Workplace* workplace = new Workplace; // lives to the program's end
    return *workplace;
}

void BM_OpenAndConfirmCustomize(benchmark::State& state) {
    Workplace& place = Shared();
    CMainFrame& frame = *place.app->MainFrame();
    for (auto _ : state) {
        // OK as soon as the sheet runs and has shown itself.
        QTimer::singleShot(0, [] {
            if (auto* sheet = dynamic_cast<CCustomizeSheet*>(QApplication::activeModalWidget()))
                sheet->PressOK();
        });
        frame.SendCommand(kCommandCustomize);
    }
}
BENCHMARK(BM_OpenAndConfirmCustomize)->Unit(benchmark::kMillisecond);

} // namespace
