// Each kind of object that has windows, deleted from the project tree while a window that shows
// it, or shows one of its children, is open: the windows of what went close, the windows left
// take a click, a drag and a key, and neither they, their manipulators nor the property panel
// keep anything of it. The spline clipboard outlives the model it was copied from.
#include "ModalScript.h"
#include "ProgramWindowFixture.h"

#include "animation/ActionCache.h"
#include "animation/Channel.h"
#include "animation/Pose.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelItemList.h"
#include "framework/CMDIChildWnd.h"
#include "images/Bitmap.h"
#include "images/Surface.h"
#include "materials/MaterialCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "modeler/SplineCopies.h"
#include "modeler/ui/CFigureView.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/Manipulator.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// What the event loop does between two inputs: posted work, then the windows closed meanwhile.
void LetTheEventLoopRun() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

enum class Window { Model, Action, Pose, Chor, Material, ChannelOf };

// A window to open: its kind and, for a channel window, the path of the channel it lists or of
// the object whose first channel it lists.
struct OpenWindow {
    Window kind;
    const char* channel = nullptr;
};

struct DeletionCase {
    const char* name;
    // The path of the object deleted, titles joined by "/", or "decal" for Box's first decal.
    const char* deleted;
    std::vector<OpenWindow> windows;
};

// The first object of the subtree below `root` (not `root` itself) that `wanted` accepts.
template <class Wanted> VeskObject* FirstBelow(VeskObject* root, const Wanted& wanted) {
    for (VeskObject* child = root ? root->GetFirstChild() : nullptr; child;
         child = child->GetNextSibling()) {
        if (wanted(child))
            return child;
        if (VeskObject* found = FirstBelow(child, wanted))
            return found;
    }
    return nullptr;
}

void PrintTo(const DeletionCase& deletion, std::ostream* out) {
    *out << deletion.name;
}

class DeletedObjectWindowsTest : public ProgramWindowFixture,
                                 public ::testing::WithParamInterface<DeletionCase> {
protected:
    void SetUp() override {
        CopyExamples();
        // Box with two decals and two poses, the first keyed on a channel of its own.
        std::filesystem::copy_file(TestDataPath("model/Labelled.mdl"), folder.Path() / "Box.mdl",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_NO_FATAL_FAILURE(StartProgram((folder.Path() / "Studio.prj").string()));
        app->OpenDocumentFile((folder.Path() / "Marble.mat").string());
        LetTheEventLoopRun();
        project = GetCurrentProject();
        ASSERT_NE(project, nullptr);
        box = dynamic_cast<FigureCache*>(Find("Box"));
        lift = dynamic_cast<ActionCache*>(Find("Lift"));
        ASSERT_TRUE(box && lift && Find("Marble") && Find("Stage") && Find("Rest pose"));
        CloseAllDocuments();
        LetTheEventLoopRun();
    }
    void TearDown() override {
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
    }
    // The object at the path: each title looked for below the one before.
    VeskObject* Find(const std::string& path) {
        VeskObject* found = project;
        for (std::size_t start = 0; found && start <= path.size();) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            VeskObject* below = found->GetFirstChild();
            found = below ? below->FindInTreeByTitle(String(path.substr(start, end - start).c_str()), 0)
                          : nullptr;
            start = end + 1;
        }
        return found;
    }
    VeskObject* Deleted(const std::string& what) {
        if (what == "decal")
            return FirstBelow(box, [](VeskObject* o) { return dynamic_cast<Bitmap*>(o); });
        return Find(what);
    }
    void Open(const OpenWindow& window) {
        WorkspaceHost& workspace = Host().Workspace();
        switch (window.kind) {
        case Window::Model:
            ASSERT_TRUE(workspace.OpenObjectWindow(*box));
            break;
        case Window::Action:
            ASSERT_TRUE(workspace.OpenActionWindow(*lift, *box));
            break;
        case Window::Pose:
            ASSERT_TRUE(workspace.OpenObjectWindow(*Find("Rest pose")));
            break;
        case Window::Chor:
            ASSERT_TRUE(workspace.OpenObjectWindow(*Find("Stage")));
            break;
        case Window::Material:
            ASSERT_TRUE(workspace.OpenObjectWindow(*Find("Marble")));
            break;
        case Window::ChannelOf: {
            VeskObject* channel = Find(window.channel);
            if (!dynamic_cast<Channel*>(channel))
                channel = FirstBelow(channel, [](VeskObject* o) { return dynamic_cast<Channel*>(o); });
            ASSERT_NE(channel, nullptr) << window.channel;
            ASSERT_TRUE(workspace.OpenObjectWindow(*channel));
            break;
        }
        }
        LetTheEventLoopRun();
    }
    // The object selected in the tree, Delete, and Yes to every question.
    void DeleteFromTree(VeskObject* object) {
        object->SelectTreeItem();
        LetTheEventLoopRun();
        CVeskTree* tree = GetProjectTree();
        ASSERT_NE(tree, nullptr);
        tree->setFocus();
        ModalScript modals;
        modals.Press(QMessageBox::Yes);
        QTest::keyClick(tree, Qt::Key_Delete);
        LetTheEventLoopRun();
    }
    // A click, a drag and Delete in each pane of every document window left.
    void UseEveryWindowLeft() {
        for (QMdiSubWindow* window : main->MdiArea()->subWindowList()) {
            std::vector<QWidget*> panes;
            for (QWidget* pane : window->findChildren<QWidget*>())
                if (dynamic_cast<ViewWindow*>(pane) || dynamic_cast<CChannelItemList*>(pane))
                    panes.push_back(pane);
            for (QWidget* pane : panes) {
                QWidget* target = pane;
                QPoint point = pane->rect().center();
                if (auto* list = dynamic_cast<CChannelItemList*>(pane)) {
                    target = list->viewport();
                    if (list->topLevelItemCount() > 0) {
                        QTreeWidgetItem* last = list->topLevelItem(list->topLevelItemCount() - 1);
                        if (last->childCount() > 0)
                            last = last->child(last->childCount() - 1);
                        point = list->visualItemRect(last).center();
                    }
                }
                QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
                LetTheEventLoopRun();
                const QPoint from = target->rect().center() - QPoint(40, 30);
                QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
                QTest::mouseMove(target, from + QPoint(30, 20));
                QTest::mouseMove(target, from + QPoint(80, 60));
                QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, from + QPoint(80, 60));
                LetTheEventLoopRun();
                target->setFocus();
                QTest::keyClick(target, Qt::Key_Delete);
                LetTheEventLoopRun();
            }
        }
    }

    Project* project = nullptr;
    FigureCache* box = nullptr;
    ActionCache* lift = nullptr;
};

TEST_P(DeletedObjectWindowsTest, LeavesNothingThatShowsIt) {
    const DeletionCase& deletion = GetParam();
    for (const OpenWindow& window : deletion.windows)
        ASSERT_NO_FATAL_FAILURE(Open(window));
    VeskObject* object = Deleted(deletion.deleted);
    ASSERT_NE(object, nullptr);
    // What the object and its subtree are, to look for afterwards without touching them.
    std::vector<const VeskObject*> gone{object};
    FirstBelow(object, [&](VeskObject* o) {
        gone.push_back(o);
        return false;
    });
    object->SelectTreeItem();
    LetTheEventLoopRun();
    // A deleted model's points give their cache records back though views drew them; the views
    // left never read them again (under AddressSanitizer a released record is poisoned).
    std::size_t modelRecords = 0;
    if (auto* model = dynamic_cast<FigureCache*>(object)) {
        ForEachModelPoint(model->splines, [&](ControlPoint* point) {
            modelRecords += point->cacheRecord != kNoCacheRecord;
        });
    }
    const std::size_t recordsBefore = PointCacheRecordsInUse();

    ASSERT_NO_FATAL_FAILURE(DeleteFromTree(object));
    EXPECT_FALSE(project->HasDescendant(object));
    // (A choreography's paths have points of their own, which go with it.)
    EXPECT_LE(PointCacheRecordsInUse(), recordsBefore - modelRecords);
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (const VeskObject* removed : gone) {
            EXPECT_FALSE(document->IsDocumentOf(removed)) << document->GetTitle();
            if (auto* channels = dynamic_cast<CChannelDoc*>(document)) {
                EXPECT_EQ(channels->FindObject(removed), nullptr) << document->GetTitle();
            }
        }
    // The deleted object was the current one, with handles in the views that show it.
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CVeskView* view : VeskViewsOf(*document))
            for (Manipulator* handles = view->HeadManipulator(); handles; handles = handles->next)
                for (const VeskObject* removed : gone)
                    EXPECT_NE(handles->object, removed) << document->GetTitle();
    CPropertyDialog& panel = main->PropertyPanel().Dialog();
    EXPECT_EQ(panel.objectShown, nullptr);
    EXPECT_EQ(panel.GetTemplateId(), 192);
    EXPECT_TRUE(panel.findChildren<QLineEdit*>().isEmpty());

    UseEveryWindowLeft();
}

// The points, decals and all, copied from Box's window stay on the spline clipboard after Box is
// deleted, its decals naming no model, and paste into a new model.
TEST_F(DeletedObjectWindowsTest, TheSplineClipboardOutlivesTheModelItWasCopiedFrom) {
    ASSERT_NO_FATAL_FAILURE(Open({Window::Model}));
    CVeskView* boxView = VeskViewsOf(*GetOpenDocuments().Head()).front();
    ASSERT_TRUE(boxView->HandleCommand(kCommandSelectAll));
    ASSERT_TRUE(main->SendCommand(kCommandCopy));
    const SplineClipboard& clipboard = GetSplineClipboard();
    std::size_t points = 0, decals = 0;
    ForEachModelPoint(clipboard.splines, [&](ControlPoint*) { ++points; });
    for (VeskObject* decal = clipboard.surfaces; decal; decal = decal->GetNextSibling())
        ++decals;
    ASSERT_GT(points, 0u);
    ASSERT_EQ(decals, 2u);

    ASSERT_NO_FATAL_FAILURE(DeleteFromTree(box));
    for (VeskObject* decal = clipboard.surfaces; decal; decal = decal->GetNextSibling())
        EXPECT_EQ(decal->GetParent(), nullptr);
    FigureCache* model = project->GetObjectsFolder()->NewModel(false);
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(Host().Workspace().OpenObjectWindow(*model));
    LetTheEventLoopRun();
    ASSERT_TRUE(main->SendCommand(kCommandPaste));
    std::size_t pasted = 0, pastedDecals = 0;
    ForEachModelPoint(model->splines, [&](ControlPoint*) { ++pasted; });
    for (VeskObject* child = model->GetFirstChild(); child; child = child->GetNextSibling())
        pastedDecals += dynamic_cast<Bitmap*>(child) != nullptr;
    EXPECT_EQ(pasted, points);
    EXPECT_EQ(pastedDecals, 2u);
    UseEveryWindowLeft();
}

const DeletionCase kDeletions[] = {
    {"ModelWithItsWindow", "Box", {{Window::Model}}},
    {"ModelUnderAnAction", "Box", {{Window::Action}}},
    {"ModelWithAPoseWindow", "Box", {{Window::Pose}}},
    {"ModelPlacedInAChoreography", "Box", {{Window::Chor}}},
    {"ModelWithAPoseChannel", "Box", {{Window::ChannelOf, "Rest pose"}}},
    {"ActionWithItsWindow", "Lift", {{Window::Action}}},
    {"ActionWithAChannelWindow", "Lift", {{Window::ChannelOf, "Lift/Lid"}, {Window::Action}}},
    {"ActionPlacedInAChoreography", "Lift", {{Window::Chor}}},
    {"ChoreographyWithItsWindow", "Stage", {{Window::Chor}}},
    {"ChoreographyWithAChorChannel", "Stage", {{Window::ChannelOf, "Stage"}}},
    {"MaterialWithItsWindow", "Marble", {{Window::Material}}},
    {"MaterialWithANodeChannel", "Marble", {{Window::ChannelOf, "Marble"}}},
    {"ChannelWithItsWindow", "Lift/Lid", {{Window::ChannelOf, "Lift/Lid"}}},
    {"ChannelInAnActionWindow", "Lift/Lid", {{Window::Action}}},
    {"PoseWithItsWindow", "Rest pose", {{Window::Pose}}},
    {"PoseWithItsChannel", "Rest pose", {{Window::ChannelOf, "Rest pose"}}},
    {"ImageInTheModelWindow", "decal", {{Window::Model}}},
    {"ImageInAnActionWindow", "decal", {{Window::Action}}},
    {"ImageInAChoreography", "decal", {{Window::Chor}}},
};

INSTANTIATE_TEST_SUITE_P(EachObjectAndWindow, DeletedObjectWindowsTest,
                         ::testing::ValuesIn(kDeletions),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
