// The property panel and the Frame bar with real widgets off screen: switching the current
// object between two classes of three 30-control pages (the tabs and the page made anew), a
// refresh between two objects of one class (values only), and one scrub step (a document's
// time shown in the bar, then the panel's object filling its page for the new time). Each step
// includes laying out and painting what changed.
#include "app/Project.h"
#include "app/VeskApp.h"
#include "framework/DialogTemplate.h"
#include "platform/PropertyDialog.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Times three ways of updating one shared set of widgets. The first benchmark call builds a
// Workplace, which registers six made-up page templates and opens the main frame; the later ones
// reuse it. Show makes an object current and then has the main frame show its properties, and the
// object's own callbacks fill the controls by id. The scrub goes through a document instead, whose
// SetTime drives the Frame bar. Every timed step ends by draining the Qt event queue, so work that
// widgets merely posted is counted in the step that caused it.
constexpr int kControlsPerPage = 30;
constexpr int kFirstControl = 1000;

// Ten edits with up-downs, five checks, five statics, three check lists and two colour wells
// in a grid: 30 controls.
DialogTemplate BenchPage(int id) {
    DialogTemplate page{id, "", 240, 200, {}};
    // By index: 0 to 19 alternate edit and up-down, 20 to 24 are check boxes, 25 and 26 check
    // lists, 27 and 28 colour wells, and 29 a static. InitPropertyPage and FillPropertyPanel
    // address the controls by these same offsets, so a change here must be made there too.
    for (int i = 0; i < kControlsPerPage; ++i) {
        ControlKind kind = ControlKind::Static;
        std::uint32_t style = 0;
        if (i < 20)
            kind = i % 2 == 0 ? ControlKind::Edit : ControlKind::UpDown;
        else if (i < 25)
            kind = ControlKind::CheckBox;
        else if (i < 27)
            kind = ControlKind::CheckListBox;
        else if (i < 29)
            kind = ControlKind::ColorWell;
        if (kind == ControlKind::UpDown)
            style = ControlStyle::AutoBuddy;
        // Three columns 78 apart and ten rows 19 apart. The last control, i = 29, lands at x = 5 +
        // 2 * 78 = 161 and y = 5 + 9 * 19 = 176, so with its size of 60 x 14 it still fits the 240
        // x 200 page.
        page.controls.push_back({kind, kFirstControl + i, "Label", 5 + (i % 3) * 78,
                                 5 + (i / 3) * 19, kind == ControlKind::UpDown ? 10 : 60, 14,
                                 style});
    }
    return page;
}

// The middle numbers are the template ids that Workplace registers, 9301 to 9306. The two classes
// share none, so going from one to the other can't reuse a page.
constexpr PropertyPageEntry kClassOne[] = {{117, 9301, 0}, {117, 9302, 0}, {117, 9303, 0}};
constexpr PropertyPageEntry kClassTwo[] = {{117, 9304, 0}, {117, 9305, 0}, {117, 9306, 0}};

// Stands in for a class of objects through the page array it is given: two objects with the same
// array count as one class. The array is kept by pointer and must outlive the object, and must
// hold the three entries that GetPropertyPageCount reports.
class BenchObject : public VeskObject {
public:
    explicit BenchObject(const PropertyPageEntry* pages) : pages_(pages) {}
    int GetTypeId() const override { return 0; }
    const PropertyPageEntry* GetPropertyPages() const override { return pages_; }
    int GetPropertyPageCount() const override { return 3; }
    // Gives both check lists their three rows; FillPropertyPanel later checks row 1, "Y", which
    // has to exist by then.
    void InitPropertyPage(int) override {
        for (int list : {kFirstControl + 25, kFirstControl + 26})
            for (const char* item : {"X", "Y", "Z"})
                GetPropertyDialog().AddString(list, item);
    }
    void FillPropertyPanel(int) override {
        PropertyDialogHost& page = GetPropertyDialog();
        // Moves on with each fill so that the edits get new text. The up-downs and check boxes use
        // the whole part, so they change on every fourth fill: 0.75 gives 0 and unchecked, 1.0
        // gives 1 and checked.
        value += 0.25f;
        for (int i = 0; i < 20; i += 2) {
            page.SetItemFloat(kFirstControl + i, value + static_cast<float>(i));
            // The up-down's id is one above that of its edit.
            page.SetSpinPos(kFirstControl + i + 1, static_cast<int>(value));
        }
        for (int i = 20; i < 25; ++i)
            page.CheckDlgButton(kFirstControl + i, static_cast<int>(value) % 2);
        for (int list : {kFirstControl + 25, kFirstControl + 26})
            page.SetItemCheck(list, 1, 1);
        page.SetWellColor(kFirstControl + 27, 0x00ff00);
        page.SetWellColor(kFirstControl + 28, 0x0000ff);
        page.SetItemText(kFirstControl + 29, "Label");
    }

    const PropertyPageEntry* pages_;
    float value = 0.0f;
};

class ClockDoc : public CVeskDoc {
public:
    // Hands the time straight to the Frame bar, cut to a whole frame, without calling the base
    // class.
    void SetTime(float frame) override {
        GetMainFrame()->GetFrameBar().SetFrame(static_cast<int>(frame));
    }
};

// The application's widgets, made once for the program.
struct Workplace {
    Workplace() {
        // Must come before QApplication, which picks its platform when constructed. The final 0
        // keeps a value already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Static because QApplication holds on to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "property_panel";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        InstallApp(&app);
        // The templates have to be registered before Show can ask for a page.
        for (int id = 9301; id <= 9306; ++id)
            AddDialogTemplate(BenchPage(id));
        main = std::make_unique<CMainFrame>();
        main->LoadFrame(104);
        main->resize(1280, 800);
        main->show();
        SetCurrentProject(&project);
    }
    void Show(VeskObject* object) {
        project.SetCurrentObject(object);
        main->ShowObjectProperties();
    }

    // Held by pointer so that the constructor body can set the environment first; the frame, a
    // widget, is made after it for the same reason.
    std::unique_ptr<QApplication> application;
    CVeskApp app;
    Project project;
    std::unique_ptr<CMainFrame> main;
    BenchObject one{kClassOne}, alsoOne{kClassOne}, two{kClassTwo};
};

Workplace& Shared() {
    static Workplace* workplace = new Workplace; // lives to the program's end
    return *workplace;
}

void BM_SwitchBetweenClasses(benchmark::State& state) {
    Workplace& place = Shared();
    bool toOne = true;
    for (auto _ : state) {
        place.Show(toOne ? &place.one : &place.two);
        toOne = !toOne;
        QCoreApplication::processEvents(); // laid out and painted
    }
    state.SetLabel("one switch: tabs and a 30-control page made anew");
}
BENCHMARK(BM_SwitchBetweenClasses)->Unit(benchmark::kMillisecond);

void BM_RefreshWithinAClass(benchmark::State& state) {
    Workplace& place = Shared();
    bool first = true;
    for (auto _ : state) {
        // Both objects return the same page array, so only the values differ between them.
        place.Show(first ? &place.one : &place.alsoOne);
        first = !first;
        QCoreApplication::processEvents();
    }
    state.SetLabel("one switch: values only");
}
BENCHMARK(BM_RefreshWithinAClass)->Unit(benchmark::kMicrosecond);

void BM_ScrubStep(benchmark::State& state) {
    Workplace& place = Shared();
    // The panel needs an object on show for the scrub to refresh.
    place.Show(&place.one);
    auto* document = new ClockDoc;
    GetOpenDocuments().Add(document);
    auto* view = new CVeskView(new ModelRenderInfo);
    document->AddView(view);
    auto* frame = new CChildFrame;
    frame->CreateView(view);
    place.main->AddChildFrame(frame);
    int time = 1;
    for (auto _ : state) {
        // Runs 2, 3, ... 30, 1, 2, so the frame number differs from the one before at every step.
        time = time % 30 + 1;
        document->SetTime(static_cast<float>(time));
        QCoreApplication::processEvents();
    }
    state.SetLabel("document time, SetFrame, FillPropertyPanel(-1) of 30 controls");
}
BENCHMARK(BM_ScrubStep)->Unit(benchmark::kMicrosecond);

} // namespace
