// The project tree with real widgets off screen: rebuilding the items of a 5,000-object project
// (50 choreographies of 99 placed objects each), one step of an object drag over the tree (the
// hit test, the drop mode, the highlight or insertion mark, the cursor and the repaint), and
// deleting a dope sheet of 4,000 to 16,000 entries shown expanded, item by item.
#include "animation/ActionCacheContainer.h"
#include "animation/DopeSheet.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "choreography/NullObject.h"
#include "choreography/ScriptObject.h"
#include "foundation/MemoryStream.h"
#include "foundation/ProjectTree.h"
#include "model/ObjectCacheContainer.h"
#include "shell/core/DesktopHost.h"
#include "shell/frame/CMainFrame.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"
#include "shell/project/TreeImageList.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kChoreographies = 50;
constexpr int kPlacedPerChoreography = 99;

// The application's main frame with its project bar, and the project, made once.
struct TreePlace {
    TreePlace() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "project_tree";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        InstallApp(&app);
        host = std::make_unique<DesktopHost>();
        InstallHostServices(host.get());
        CreateTreeImageList();
        main = std::make_unique<CMainFrame>();
        main->LoadFrame(104);
        GetProjectBar()->SetTree(host->TreeControl());
        main->resize(1280, 800);
        main->show();
        SetCurrentProject(&project);
        NullObjectCache* definition = project.GetObjectsFolder()->NewNullObject(false);
        for (int c = 0; c < kChoreographies; ++c) {
            Chor* chor = project.NewChoreography(false);
            for (int i = 0; i < kPlacedPerChoreography; ++i)
                NullObject::NullObjectFromCache(definition, chor, false);
            chor->SetFlags(ObjectFlags::Expanded);
        }
        project.SetFlags(ObjectFlags::Expanded);
        tree = host->TreeControl();
    }

    std::unique_ptr<QApplication> application;
    CVeskApp app;
    std::unique_ptr<DesktopHost> host; // its tree needs the application first
    Project project;
    std::unique_ptr<CMainFrame> main;
    CVeskTree* tree = nullptr;
};

TreePlace& Place() {
    static TreePlace* place = new TreePlace; // lives to the program's end
    return *place;
}

int CountItems(QTreeWidgetItem* item) {
    int count = 1;
    for (int i = 0; i < item->childCount(); ++i)
        count += CountItems(item->child(i));
    return count;
}

void BM_RebuildProjectTree(benchmark::State& state) {
    TreePlace& place = Place();
    for (auto _ : state) {
        RebuildProjectTree();
        QCoreApplication::processEvents(); // laid out and painted
    }
    state.counters["items"] = CountItems(place.tree->invisibleRootItem()) - 1;
}
BENCHMARK(BM_RebuildProjectTree)->Unit(benchmark::kMillisecond);

void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void BM_DragStepOverTree(benchmark::State& state) {
    TreePlace& place = Place();
    RebuildProjectTree();
    QCoreApplication::processEvents();
    CVeskTree& tree = *place.tree;
    QWidget* viewport = tree.viewport();
    // Drag the first placed object of the second choreography over its neighbours.
    QTreeWidgetItem* chor = tree.topLevelItem(0)->child(tree.topLevelItem(0)->childCount() - 49);
    QTreeWidgetItem* dragged = chor->child(0);
    tree.scrollToItem(dragged, QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    const QRect start = tree.visualItemRect(dragged);
    SendMouse(viewport, QEvent::MouseButtonPress, start.center(), Qt::LeftButton, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, start.center() + QPoint(20, 0), Qt::NoButton,
              Qt::LeftButton);
    if (!tree.DraggedObject()) {
        state.SkipWithError("the drag did not start");
        return;
    }
    // Alternately onto the middle of a row and at a row boundary, away from the scroll band.
    const int rowHeight = start.height();
    int step = 0;
    for (auto _ : state) {
        const int row = 3 + step % 10;
        const int y = start.top() + row * rowHeight + (step % 2 == 0 ? rowHeight / 2 : 0);
        SendMouse(viewport, QEvent::MouseMove, QPoint(60, y), Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        ++step;
    }
    SendMouse(viewport, QEvent::MouseButtonRelease, QPoint(2000, 2000), Qt::LeftButton,
              Qt::NoButton);
}
BENCHMARK(BM_DragStepOverTree)->Unit(benchmark::kMicrosecond);

// A dope sheet of `entries` entries in the Actions folder, its items shown expanded.
DopeSheetCache* ShownDopeSheet(Project& project, int entries) {
    std::string text = "[DOPESHEETFILE]\r\n";
    for (int entry = 1; entry <= entries; ++entry)
        text +=
            "[DOPEFRAME]\r\nName=Pose\r\nFrame=" + std::to_string(entry) + "\r\n[ENDDOPEFRAME]\r\n";
    text += "[ENDDOPESHEETFILE]\r\n";
    MemoryStream stream;
    stream.SetText(text.data(), text.size(), VeskStream::kRead);
    stream.Open(VeskStream::kRead);
    auto* cache = new DopeSheetCache;
    cache->SetName("/nowhere/Long.dps");
    cache->ClearEmbedded();
    cache->ReadDopeSheetFile(stream);
    project.GetActionsFolder()->AppendChild(cache);
    cache->AddToProjectTree(false);
    cache->ExpandTreeItem();
    return cache;
}

void BM_DeleteShownDopeSheet(benchmark::State& state) {
    TreePlace& place = Place();
    for (auto _ : state) {
        state.PauseTiming();
        DopeSheetCache* cache = ShownDopeSheet(place.project, static_cast<int>(state.range(0)));
        place.tree->scrollToItem(place.tree->WidgetItem(cache->GetTreeItem()));
        QCoreApplication::processEvents(); // laid out and painted
        state.ResumeTiming();
        delete cache;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_DeleteShownDopeSheet)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
