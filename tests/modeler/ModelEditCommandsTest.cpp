// The model window's edits as a person uses them, off screen, on the example box (its group
// "Top"): Peak and its undo by Ctrl+Z, the states of Undo, Redo, Peak and Smooth, Import Model
// and Import Segment through the file dialog, model files dropped on the view, and the note of
// a structural change.
#include "ModalScript.h"
#include "ProgramWindowFixture.h"

#include "app/Project.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/TypeCodes.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelerCommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/OpenDocuments.h"

#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

namespace {

// What undo covers of a point's flags: not its selection or its caches.
constexpr std::uint32_t kEditedFlagBits = CP_SMOOTH | CP_LOOP_END | CP_HOOK | 0x800;
// "Import > Model" of the model's context menu.
constexpr int kCommandModelEntryImportModel = 33093;

// Drives model edits through a program started on Box.mdl and checks them by point flags, point
// counts, the current group and command states. SetUp finds the opened document and leaves the
// document, view, model and window ready, and the tests work through these. Edits go in as
// commands, keys, dropped files or a direct call, and the results are read back from the model and
// the view. PeakTop puts a step on the undo list, so that an import can be seen to empty it.
class ModelEditCommands : public ProgramWindowFixture {
protected:
    void SetUp() override {
        CopyExamples();
        StartProgram((folder.Path() / "Box.mdl").string());
        // The assignment inside the condition leaves the document null when no open document is a
        // CFigureDoc, which the assertion after the loop then catches.
        for (CVeskDoc* open = GetOpenDocuments().Head(); open; open = open->nextOpenDocument)
            if ((document = dynamic_cast<CFigureDoc*>(open)))
                break;
        ASSERT_NE(document, nullptr);
        view = dynamic_cast<CFigureView*>(document->GetViews().front());
        ASSERT_NE(view, nullptr);
        model = document->GetModel();
        window = view->GetViewWindow();
    }
    void TearDown() override {
        // Set before the base class closes down, so that a question raised while leaving a changed
        // model is answered no.
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
    }
    // The view fills in the enabled and checked states of the struct passed to it. A command the
    // view does not handle fails the test, but the struct is still returned.
    CommandUpdate Update(int command) {
        CommandUpdate update;
        update.id = command;
        EXPECT_TRUE(view->HandleUpdate(update)) << command;
        return update;
    }
    // Keyed by point number, so two snapshots are equal only if the same points carry the same
    // edited flags. A snapshot taken before a selection can therefore be compared with one taken
    // after it.
    std::map<std::uint32_t, std::uint32_t> EditedFlags() {
        std::map<std::uint32_t, std::uint32_t> flags;
        ForEachModelPoint(model->splines, [&](ControlPoint* point) {
            flags[point->cpid] = point->flags & kEditedFlagBits;
        });
        return flags;
    }
    // Counts the nodes of the current group's point list; with no current group the count is 0.
    int SelectedCount() {
        GroupObject* group = GetCurrentProject()->GetCurrentGroup();
        int count = 0;
        for (ListNode* node = group ? group->controlPoints : nullptr; node; node = node->next)
            ++count;
        return count;
    }
    // Peak on the group "Top", chosen in the tree: one step on the undo list.
    GroupObject* PeakTop() {
        auto* top = dynamic_cast<GroupObject*>(model->FindChild(String("Top"), kTypeGroupObject));
        EXPECT_NE(top, nullptr);
        // An ASSERT macro cannot be used in a function that returns a value, so a missing group is
        // passed on as null and the callers assert on it.
        if (!top)
            return nullptr;
        // Peak works on the current group, so the choice in the tree has to come before the
        // command.
        top->SelectTreeItem();
        EXPECT_EQ(GetCurrentProject()->GetCurrentGroup(), top);
        EXPECT_TRUE(document->HandleCommand(kCommandPeak));
        return top;
    }
    // A file already in the folder under this name is replaced, so copying over one of the
    // examples is no error.
    std::string Scratch(const char* name, const std::filesystem::path& from) {
        const std::filesystem::path to = folder.Path() / name;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        return to.string();
    }

    // Borrowed from the running program: SetUp fills these in and nothing here deletes them.
    CFigureDoc* document = nullptr;
    CFigureView* view = nullptr;
    FigureCache* model = nullptr;
};

TEST_F(ModelEditCommands, PeakIsUndoneByCtrlZInOneStepAndTheCommandsFollowTheList) {
    EXPECT_FALSE(Update(kCommandUndo).enabled);
    auto* top = dynamic_cast<GroupObject*>(model->FindChild(String("Top"), kTypeGroupObject));
    ASSERT_NE(top, nullptr);
    // The box's corners are peaked; the top's become smooth, so that Peak changes them.
    for (ListNode* node = top->controlPoints; node; node = node->next)
        node->item->flags |= CP_SMOOTH;
    // The flags written above went round the undo list, so this state, with the top smooth, is the
    // one a single undo of Peak must bring back.
    const std::map<std::uint32_t, std::uint32_t> before = EditedFlags();
    top->SelectTreeItem();
    ControlPoint* current = top->controlPoints->item;
    document->SetCurrentControlPoint(current, -1);
    // The check marks follow the current point and exclude each other: with CP_SMOOTH set, Smooth
    // is checked and Peak is not.
    EXPECT_FALSE(Update(kCommandPeak).checked);
    EXPECT_TRUE(Update(kCommandSmooth).checked);
    EXPECT_TRUE(Update(kCommandPeak).enabled);

    ASSERT_TRUE(document->HandleCommand(kCommandPeak));
    // The same point is made current again, so that the check marks below are read from a point
    // that Peak has changed.
    document->SetCurrentControlPoint(current, -1);
    EXPECT_TRUE(Update(kCommandPeak).checked);
    EXPECT_FALSE(Update(kCommandSmooth).checked);
    for (ListNode* node = top->controlPoints; node; node = node->next)
        EXPECT_FALSE(node->item->flags & CP_SMOOTH);
    EXPECT_TRUE(Update(kCommandUndo).enabled);
    EXPECT_FALSE(Update(kCommandRedo).enabled);

    // Bones mode greys all three commands although a step is on the list. The step survives the
    // change of mode, as the undo after the return shows.
    view->OnBonesMode();
    EXPECT_FALSE(Update(kCommandUndo).enabled);
    EXPECT_FALSE(Update(kCommandRedo).enabled);
    EXPECT_FALSE(Update(kCommandPeak).enabled);
    view->OnModelingMode();

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    // Undo leaves no current object, so the redo below has to find its points without the
    // selection Peak was given.
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), nullptr);
    EXPECT_EQ(EditedFlags(), before);
    // The list held one step: once it is undone, nothing is left to undo and one step is left to
    // redo.
    EXPECT_FALSE(Update(kCommandUndo).enabled);
    EXPECT_TRUE(Update(kCommandRedo).enabled);

    QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
    for (ListNode* node = top->controlPoints; node; node = node->next)
        EXPECT_FALSE(node->item->flags & CP_SMOOTH);
    // U alone undoes just as Ctrl+Z does.
    QTest::keyClick(window, Qt::Key_U);
    EXPECT_EQ(EditedFlags(), before);
}

TEST_F(ModelEditCommands, ImportsSelectWhatTheyMadeFreeTheListAndCancelChangesNothing) {
    // Without a step on the list, Undo would be greyed from the start and could not show that
    // Cancel keeps the list and an import empties it.
    ASSERT_TRUE(PeakTop());
    const std::string source = Scratch("Labelled.mdl", TestDataPath("model/Labelled.mdl"));
    Scratch("Label.tga", ExamplePath("Label.tga"));
    const int points = model->CountCPs();

    {
        // The script must exist before the command, because the command runs its dialog to the end
        // before it returns. The braces end each script before the next one is made.
        ModalScript script;
        script.Cancel();
        ASSERT_TRUE(document->HandleCommand(kCommandModelWindowImportModel));
    }
    EXPECT_EQ(model->CountCPs(), points);
    EXPECT_TRUE(Update(kCommandUndo).enabled);

    // Taken before the import and compared after it, to show that the new points reach the
    // picture.
    const QImage drawn = window->grab().toImage();
    {
        ModalScript script;
        script.ChooseFile(QString::fromStdString(source));
        ASSERT_TRUE(document->HandleCommand(kCommandModelWindowImportModel));
    }
    EXPECT_EQ(model->CountCPs(), points + 16);
    // The new points alone are selected; the group "Top" chosen by PeakTop is no longer the
    // current one.
    EXPECT_EQ(SelectedCount(), 16);
    // The spline at the head of the list begins with a merged point. Their numbers start after 16:
    // the drop test finds the file's first point as 17.
    EXPECT_GT(model->splines->item->cpid, 16u);
    // The import also discards the earlier Peak, so PeakTop has to run again before the segment
    // import can be tested the same way.
    EXPECT_FALSE(Update(kCommandUndo).enabled);
    QApplication::processEvents();
    EXPECT_NE(window->grab().toImage(), drawn);

    ASSERT_TRUE(PeakTop());
    {
        ModalScript script;
        script.ChooseFile(QString::fromStdString(TestDataPath("model/SegmentV4.seg").string()));
        ASSERT_TRUE(document->HandleCommand(kCommandModelWindowImportSegment));
    }
    // The 16 points of the first import are already in the count and are taken off, leaving just
    // the segment's own, which must all be selected.
    const int made = model->CountCPs() - points - 16;
    EXPECT_GT(made, 0);
    EXPECT_EQ(SelectedCount(), made);
    EXPECT_FALSE(Update(kCommandUndo).enabled);

    // The model's own "Import > Model" in the project tree merges at the origin too.
    const int beforeEntry = model->CountCPs();
    {
        ModalScript script;
        script.ChooseFile(QString::fromStdString(source));
        // The model itself takes this command, not the document, and answers 1 for having handled
        // it.
        EXPECT_EQ(model->HandleCommand(kCommandModelEntryImportModel, 0), 1);
    }
    EXPECT_EQ(model->CountCPs(), beforeEntry + 16);
}

TEST_F(ModelEditCommands, AModelFileDroppedOnTheViewMergesThereAndNothingElseIsTaken) {
    // The upper-case name shows that the extension is recognised in capitals too.
    const std::string dropped = Scratch("X.MDL", TestDataPath("model/Labelled.mdl"));
    Scratch("Label.tga", ExamplePath("Label.tga"));
    EXPECT_TRUE(view->CanDropFile(String(dropped.c_str())));
    EXPECT_FALSE(view->CanDropFile(String("Marble.mat")));
    EXPECT_FALSE(view->CanDropObject(model));
    EXPECT_FALSE(view->CanDropObject(GetCurrentProject()));

    const int points = model->CountCPs();
    // The file's first point lies at its origin: it lands under the drop point.
    view->DropFile(String(dropped.c_str()), 320, 240);
    EXPECT_EQ(model->CountCPs(), points + 16);
    EXPECT_EQ(SelectedCount(), 16);
    ControlPoint* landed = nullptr;
    ForEachModelPoint(model->splines, [&](ControlPoint* point) {
        // The box's numbers end at 16, so the first point merged from the file becomes 17.
        if (point->cpid == 17)
            landed = point;
    });
    ASSERT_NE(landed, nullptr);
    // Screen positions are worked out for one view, so the figure is prepared after the drop and
    // before the position is read.
    ASSERT_TRUE(view->PrepareFigureForView());
    const Vec3 screen = *landed->GetScreenPosition(*view->renderInfo);
    EXPECT_NEAR(screen.x, 320, 1);
    EXPECT_NEAR(screen.y, 240, 1);

    // DropFile is called here without asking CanDropFile first, and must itself leave the model
    // alone for a material.
    view->DropFile(String("Marble.mat"), 10, 10);
    EXPECT_EQ(model->CountCPs(), points + 16);
}

TEST_F(ModelEditCommands, AStructuralChangeMarksTheModelAndEveryViewRendersAfresh) {
    // The stale marks and the released flag are cleared first, so that finding them set afterwards
    // shows ModelChanged's work and not a state left from loading.
    model->modelFlags &= ~(kModelPatchesStale | kModelBoneTreeStale);
    view->renderInfo->ClearFlags(kRenderFrameBufferReleased);
    document->ModelChanged(1);
    EXPECT_TRUE(model->modelFlags & kModelPatchesStale);
    EXPECT_TRUE(model->modelFlags & kModelBoneTreeStale);
    EXPECT_TRUE(model->IsModified());
    EXPECT_TRUE(view->renderInfo->HasFlag(kRenderFrameBufferReleased));
}

} // namespace
