// The data glove over a pseudo-terminal: records requested, read, parsed and keyed on the hand
// fixture per second, at capture rate 0 (no pacing) with the display off, the glove's
// stand-in answering each request at once. The desktop serial link carries them.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/CapturePreferences.h"
#include "app/Project.h"
#include "capture/CaptureControl.h"
#include "capture/CaptureDocument.h"
#include "choreography/Chor.h"
#include "framework/SerialPortLink.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HeadlessHost.h"
#include "platform/Profile.h"
#include "platform/SerialLink.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Measures capture throughput against a simulated glove in a child process. GloveBench builds the
// project, figure and action that receive the keys and sets the global driver, rate and link
// factory; each iteration then starts a simulator, stores the port it prints in the profile and
// times StartCapture alone. The count here is both the simulator's closing point and the items
// reported per iteration, so the two stay in step.
constexpr int kRecordsPerCapture = 2000;

// Time stays at 1 whatever the capture sets, and the redraw calls do nothing, which keeps drawing
// out of the measurement.
class BenchGloveDocument : public CaptureDocument {
public:
    float GetTime() const override { return 1; }
    void SetTime(float) override {}
    Figure* GetFigure() const override { return figure; }
    void RedrawViews() override {}
    void DrawViewsNow() override {}

    Figure* figure = nullptr;
};

struct GloveBench {
    GloveBench() {
        // QCoreApplication keeps references to argc and argv for its whole life, so they are
        // static rather than locals of the constructor.
        static int argc = 1;
        static char name[] = "glove_link";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
        project = CreateProject(String("Glove"));
        Chor* scene = Chor::ChorWithFlag(true);
        project->AppendChild(scene);
        String path(VESK_GLOVE_DATA "/Hand.mdl");
        FigureCache* model = FindOrLoadModelFile(path, project->GetObjectsFolder(), false);
        document.figure = Figure::FigureFromCache(model, scene, true);
        ActionCache* cache =
            ActionCache::ActionCacheInParent("Action1", project->GetActionsFolder());
        cache->frameCount = 30;
        Action::ActionWithOwner(document.figure, cache);
        // The same time that BenchGloveDocument::GetTime answers, so the action is made active
        // where the capture will look.
        document.figure->UpdateActiveActions(1);
        document.figure->RebindActions();
        document.figure->SetActionTimes(1);
        InstallSerialLinkFactory(&CreateSerialPortLink);
        CaptureDriver = String("VTGlove");
        CaptureRate = 0;
    }
    ~GloveBench() {
        InstallSerialLinkFactory(nullptr);
        // The document is a member of this struct, so it is detached before it is destroyed. The
        // project goes next, while the application object still exists.
        SetCaptureDocument(nullptr);
        delete project;
    }

    std::unique_ptr<QCoreApplication> application;
    Project* project = nullptr;
    BenchGloveDocument document;
};

// Each capture ends when the stand-in closes the line after kRecordsPerCapture records.
void BM_GloveRecordsOverPseudoTerminal(benchmark::State& state) {
    GloveBench bench;
    for (auto _ : state) {
        // Starting the simulator and reading its port name are kept out of the timing.
        state.PauseTiming();
        QProcess sim;
        sim.start(QStringLiteral(VESK_GLOVE_SIM),
                  {"--records", QStringLiteral(VESK_GLOVE_DATA "/GloveRecords.txt"), "--limit",
                   "120", "--close", QString::number(kRecordsPerCapture)});
        if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
            state.SkipWithError("the glove's stand-in did not start");
            break;
        }
        // A new process runs in each iteration and its port may differ, so the setting is
        // rewritten before every capture. Trimming drops the line ending from the name.
        Profile().WriteText("Action Document Prefs", "Glove COM Port",
                            sim.readLine().trimmed().toStdString());
        state.ResumeTiming();
        const int result = StartCapture(bench.document);
        state.PauseTiming();
        // Lets the child exit by itself, as destroying a QProcess that still runs kills it.
        sim.waitForFinished(10000);
        // The expected end is a result of 0 together with exactly one message on the headless
        // host.
        if (result != 0 || DefaultHeadlessHost().Messages().size() != 1) {
            state.SkipWithError("the capture did not end at the closed line");
            break;
        }
        // Without this the second capture would find two messages and be taken for a failure.
        DefaultHeadlessHost().ClearRecords();
        state.ResumeTiming();
    }
    // Three iterations count as 6,000 records.
    state.SetItemsProcessed(state.iterations() * kRecordsPerCapture);
}
// Wall time, because the capture spends part of its time waiting for another process, which this
// process's CPU time would leave out.
BENCHMARK(BM_GloveRecordsOverPseudoTerminal)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
