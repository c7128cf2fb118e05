// Pose windows in the running program, off screen: "New Pose" on Box's Poses folder, the frame
// commands a pose window disables, Make Keyframe, a pose opened twice, names edited in the tree,
// the File page, a ".pos" file opened through File Open, and a pose whose model cannot be saved.
#include "ActionWindowFixture.h"
#include "ModalScript.h"
#include "TestSupport.h"

#include "animation/MuscleChannel.h"
#include "animation/Pose.h"
#include "editors/ui/CPoseDoc.h"
#include "editors/ui/CPoseView.h"
#include "framework/CMenu.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/ObjectCacheContainer.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/frame/CVeskEdit.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"

#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// This value is compared with the command that CMenu::CommandOf reads from a menu item, so it must
// match the one the Poses folder's menu carries.
constexpr int kPoseNewPose = 33052;
constexpr int kPoseFilePageId = 208;
// The route must report these commands as disabled while a pose window is active; Make Keyframe is
// left out because it has to stay enabled there.
constexpr int kPoseFrameCommands[] = {61403, 61404, 61405, 61406, 32842, 32841, 32843, 32839};

class PoseWindowTest : public ActionWindowFixture {
protected:
    // A missing tree is recorded with EXPECT because ASSERT returns without a value and so cannot
    // stand in a function that returns one.
    CVeskTree* Tree() {
        CVeskTree* tree = GetProjectTree();
        EXPECT_NE(tree, nullptr);
        return tree;
    }
    // The row is reached through the object's tree handle, so the object must already have been
    // added to the project tree.
    QTreeWidgetItem* RowOf(const VeskObject* object) {
        return Tree()->WidgetItem(object->GetTreeItem());
    }
    // Box's pose folder, made as the first pose makes it.
    PoseContainer* BoxPoseFolder() {
        // The folder is linked in two ways, as a child of the box and through poseContainer,
        // before it gets its row in the tree. The tests look poses up from it afterwards.
        auto* folder = new PoseContainer;
        box->AppendChild(folder);
        box->poseContainer = folder;
        folder->AddToProjectTree(false);
        return folder;
    }
    // A right click on the object's row, choosing the item of `command` in its context menu;
    // the texts the menu showed.
    QStringList ChooseInContextMenu(VeskObject* object, int command) {
        QStringList shown;
        // The runner stands in for the user at the popup: it is handed the finished menu and
        // returns the item to choose, or null when no item carries the command. It captures
        // `shown` and `command` by reference.
        CMenu::SetPopupRunner([&](QMenu& menu, QPoint) -> QAction* {
            QAction* chosen = nullptr;
            // The loop does not stop at the match, because the texts of the items after it are
            // wanted too.
            for (QAction* action : menu.actions()) {
                shown << action->text();
                if (CMenu::CommandOf(action) == command)
                    chosen = action;
            }
            return chosen;
        });
        QTreeWidgetItem* row = RowOf(object);
        EXPECT_NE(row, nullptr);
        if (row) {
            // The click goes to viewport coordinates, so the row has to be scrolled into view
            // before its rectangle is taken.
            Tree()->scrollToItem(row);
            QTest::mouseClick(Tree()->viewport(), Qt::RightButton, Qt::NoModifier,
                              Tree()->visualItemRect(row).center());
            QApplication::processEvents();
        }
        // The runner refers to locals of this method, so it must be taken away before they go out
        // of scope.
        CMenu::SetPopupRunner(nullptr);
        return shown;
    }
    // F2 on the object's row: true when its label opened for editing (then closed again).
    bool LabelOpensForEditing(VeskObject* object) {
        // F2 edits the tree's current item, and the key press goes to the tree, so both the
        // current item and the focus are set first.
        Tree()->setCurrentItem(RowOf(object));
        Tree()->setFocus();
        QTest::keyClick(Tree(), Qt::Key_F2);
        QApplication::processEvents();
        // Qt's item views place a label's editor in the viewport as a child line edit. A closed
        // editor can linger there hidden until it is deleted, hence the test for visibility.
        for (QLineEdit* edit : Tree()->viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible()) {
                // Escape drops the edit without committing it, so the object keeps its name.
                QTest::keyClick(edit, Qt::Key_Escape);
                QApplication::processEvents();
                return true;
            }
        return false;
    }
    // Takes the last view in the document's list, so the document must have at least one; the
    // result is null when that view is of another kind.
    CPoseView* PoseViewOf(CPoseDoc& pose) {
        return dynamic_cast<CPoseView*>(pose.GetViews().back());
    }
    // Looks exactly two levels down: the owner's direct children that are muscle channel folders,
    // and the entries in them. Deeper objects are not counted.
    static int CountMuscleChannels(const VeskObject& owner) {
        int count = 0;
        for (VeskObject* child = owner.GetFirstChild(); child; child = child->GetNextSibling())
            if (child->GetTypeId() == MuscleChannelContainer::kTypeId)
                for (VeskObject* each = child->GetFirstChild(); each; each = each->GetNextSibling())
                    ++count;
        return count;
    }
};

TEST_F(PoseWindowTest, NewPoseOnThePosesFolderOpensPose1WithTheFrameCommandsGreyed) {
    PoseContainer* folder = BoxPoseFolder();
    const QStringList shown = ChooseInContextMenu(folder, kPoseNewPose);
    // The whole menu is compared in order, so an item added, removed or moved fails here as well.
    EXPECT_EQ(shown, (QStringList{"New Pose", "Properties"}));
    auto* pose1 = static_cast<PoseCache*>(folder->FindChild(String("Pose1"), PoseCache::kTypeId));
    ASSERT_NE(pose1, nullptr);
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), pose1);
    auto* document = dynamic_cast<CPoseDoc*>(FindDocumentOfObject(pose1));
    ASSERT_NE(document, nullptr);
    CPoseView* poseView = PoseViewOf(*document);
    ASSERT_NE(poseView, nullptr);
    EXPECT_EQ(document->GetActionCache(), pose1);
    EXPECT_EQ(document->GetModel(), box);
    EXPECT_EQ(poseView->GetWindowKind(), kWindowKindPose);
    EXPECT_FLOAT_EQ(document->time, 1);
    for (int command : kPoseFrameCommands)
        EXPECT_FALSE(main->Route().Update(command).enabled) << command;
    EXPECT_TRUE(main->Route().Update(kCommandMakeKeyframe).enabled);

    // Neither the stepping commands nor a frame typed move the pose off its frame.
    for (int command : {kCommandNextFrame, kCommandNextKeyframe})
        main->SendCommand(command);
    // The 5 is typed without Return; moving the focus to the view is what ends the edit. Document
    // time and frame bar must both still read 1 afterwards.
    CVeskEdit& edit = main->GetFrameBar().Edit();
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, "5");
    poseView->GetViewWindow()->setFocus();
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(document->time, 1);
    EXPECT_FLOAT_EQ(main->GetFrameBar().GetFrame(), 1);

    // A pose dropped on the view is taken and keys nothing; files and other objects are not.
    PoseCache* pose2 = box->NewPose(false);
    ASSERT_NE(pose2, nullptr);
    // The dropped pose gets a real key, Y-Orient 45 on Lid, so that a drop which copied keys would
    // leave a child under pose1, which has none of its own.
    SkeletalChannel* lid = SkeletalChannel::SkeletalChannelForBone(
        String("Lid"), pose2, Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    ASSERT_NE(lid, nullptr);
    lid->SetItemKey(kItemYOrient, 1, 45);
    EXPECT_TRUE(poseView->CanDropObject(pose2));
    EXPECT_FALSE(poseView->CanDropObject(lift));
    EXPECT_FALSE(poseView->CanDropFile(String("Box.mdl")));
    poseView->DropObject(pose2, 5, 5);
    EXPECT_EQ(pose1->GetFirstChild(), nullptr);
}

TEST_F(PoseWindowTest, MakeKeyframeKeysEachSelectedStackOnceAndLeavesHooksAndKeysAlone) {
    std::filesystem::copy(TestDataPath("model/Rig.mdl"), folder.Path() / "Rig.mdl");
    String path((folder.Path() / "Rig.mdl").string().c_str());
    FigureCache* rig = FindOrLoadModelFile(path, GetCurrentProject()->GetObjectsFolder(), false);
    ASSERT_NE(rig, nullptr);
    PoseCache* pose = rig->NewPose(false);
    ASSERT_NE(pose, nullptr);
    auto* document = dynamic_cast<CPoseDoc*>(pose->OpenDocument());
    ASSERT_NE(document, nullptr);

    // Two points of one stack, a lone point and the hook of CPID 12, which sits in the stack of
    // the first point of the segment it hangs on (CPID 1): that point is not selected.
    ControlPoint* stacked = nullptr;
    // The traversal cannot be cut short from the lambda, so the test on `stacked` keeps the first
    // match. Neither the point nor its stack neighbour may be a hook, as hooks are to get no
    // channel.
    ForEachModelPoint(rig->splines, [&](ControlPoint* point) {
        if (!stacked && point->stackNext && !point->stackNext->IsHook() && !point->IsHook())
            stacked = point;
    });
    ControlPoint* hook = FindCPByID(rig->splines, 12);
    ASSERT_TRUE(stacked && hook && hook->IsHook());
    ControlPoint* lone = nullptr;
    ForEachModelPoint(rig->splines, [&](ControlPoint* point) {
        if (!lone && !point->stackNext && !point->stackPrev && !point->IsHook())
            lone = point;
    });
    ASSERT_NE(lone, nullptr);
    ListNode* list = nullptr;
    // Four points are selected but two channels are expected: `stacked` and its neighbour share
    // one stack, `lone` is a stack by itself, and the hook adds none.
    for (ControlPoint* point : {stacked, stacked->stackNext, lone, hook})
        PrependCPNode(list, point);
    document->MakeGroupFromCPs(list);

    ASSERT_TRUE(main->SendCommand(kCommandMakeKeyframe));
    EXPECT_EQ(CountMuscleChannels(*pose), 2);
    EXPECT_EQ(FindMuscleChannel(pose, *hook->StackHead()), nullptr);
    // A channel is looked up by the head of the stack and carries the head's CPID, whichever
    // points of the stack were selected.
    MuscleChannel* channel = FindMuscleChannel(pose, *stacked->StackHead());
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetCpid(), static_cast<std::int32_t>(stacked->StackHead()->cpid));
    EXPECT_NE(channel->GetTreeItem(), 0u);
    for (int item = 0; item < kMuscleItemCount; ++item) {
        // A value of 0 alone would not tell a key at 0 from an item without keys, so the flag is
        // checked too. It is declared inside the loop so that one item's true cannot pass for the
        // next.
        bool hasKeys = false;
        EXPECT_FLOAT_EQ(channel->GetItemValueKeyed(item, 1, hasKeys), 0) << item;
        EXPECT_TRUE(hasKeys) << item;
    }
    // A point moved since keeps its key; a second Make Keyframe adds nothing.
    channel->SetItemKey(1, 1, 2.5f);
    ASSERT_TRUE(main->SendCommand(kCommandMakeKeyframe));
    EXPECT_EQ(CountMuscleChannels(*pose), 2);
    EXPECT_FLOAT_EQ(channel->GetItemValue(1, 1), 2.5f);
    // One key per item shows both that 2.5 replaced the 0 at frame 1 and that the second command
    // added no key beside it.
    for (int item = 0; item < kMuscleItemCount; ++item)
        EXPECT_EQ(channel->FindItem(item)->GetKeyCount(), 1) << item;
    GetCurrentProject()->SetCurrentObject(nullptr);
}

TEST_F(PoseWindowTest, APoseOpenedTwiceSharesItsDocumentAndOnlyEmbeddedPosesAreRenamed) {
    PoseCache* pose = box->NewPose(false);
    ASSERT_NE(pose, nullptr);
    auto* first = dynamic_cast<CPoseDoc*>(pose->OpenDocument());
    ASSERT_NE(first, nullptr);
    // The scene is remembered to show that the second opening adds a view to the same document
    // without building another figure.
    Figure* scene = first->figure;
    auto* second = dynamic_cast<CPoseDoc*>(pose->OpenDocument());
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetViews().size(), 2u);
    EXPECT_EQ(first->figure, scene);
    // The project keeps no record of pose windows.
    ASSERT_TRUE(main->SendCommand(kCommandSaveProject));
    const std::string saved = ReadWholeFile(folder.Path() / "Studio.prj");
    // Finding the section proves that window placements were written at all; the pose's name is
    // then searched for in the whole file, not just in that section.
    EXPECT_NE(saved.find("[WINDOWPLACEMENTS]"), std::string::npos);
    EXPECT_EQ(saved.find(pose->GetName().CStr()), std::string::npos);

    // The same pose is tried before and after its embedded flag is cleared, so the flag alone
    // accounts for the different answer.
    EXPECT_TRUE(LabelOpensForEditing(pose));
    pose->ClearEmbedded();
    EXPECT_FALSE(LabelOpensForEditing(pose));
}

TEST_F(PoseWindowTest, TheFilePageFollowsTheEmbeddedAndBinaryFlags) {
    PoseCache* pose = box->NewPose(false);
    ASSERT_NE(pose, nullptr);
    SelectInTree(pose);
    ASSERT_TRUE(main->SendCommand(kCommandProperties));
    QApplication::processEvents();
    // A pose has an action's pages: General first, then File.
    main->PropertyPanel().TabCtrl().TabBar().setCurrentIndex(1);
    PropertyDialogHost& panel = GetPropertyDialog();
    ASSERT_EQ(panel.ShownPageId(), kPoseFilePageId);
    struct Case {
        bool embedded, binary, hasFile;
    };
    // The cases are an embedded pose, a binary one with a file, and a text one without a file.
    // Their labels in failure messages are 10, 01 and 00, from the embedded and binary flags.
    for (const Case& c :
         {Case{true, false, false}, Case{false, true, true}, Case{false, false, false}}) {
        c.embedded ? pose->SetEmbedded() : pose->ClearEmbedded();
        c.binary ? pose->SetFlags(ObjectFlags::Binary) : pose->ClearFlags(ObjectFlags::Binary);
        c.hasFile ? pose->SetFlags(ObjectFlags::HasFile) : pose->ClearFlags(ObjectFlags::HasFile);
        // The flags were changed on the object directly, so the page is filled again before its
        // controls are read.
        pose->FillPropertyPanel(-1);
        const std::string at = std::to_string(c.embedded) + std::to_string(c.binary);
        // Controls 1142 and 1141 form one opposed pair, following the embedded flag, and 1139 and
        // 1143 another, following the binary flag.
        EXPECT_EQ(panel.IsDlgButtonChecked(1142), c.embedded ? 1 : 0) << at;
        EXPECT_EQ(panel.IsDlgButtonChecked(1141), c.embedded ? 0 : 1) << at;
        EXPECT_EQ(panel.IsDlgButtonChecked(1139), c.binary ? 0 : 1) << at;
        EXPECT_EQ(panel.IsDlgButtonChecked(1143), c.binary ? 1 : 0) << at;
        EXPECT_EQ(panel.GetItemText(1161), pose->GetName().CStr()) << at;
        for (int control : {1161, 1139, 1143})
            EXPECT_EQ(main->PropertiesBar().GetDlgItem(control)->isEnabled(), !c.embedded)
                << control << " " << at;
        // This control follows hasFile and not its own check mark: in the third case it is
        // checked, since the pose is not embedded, yet disabled, since there is no file.
        EXPECT_EQ(main->PropertiesBar().GetDlgItem(1141)->isEnabled(), c.hasFile) << at;
    }
}

TEST_F(PoseWindowTest, APoseFileOpenedGoesTheActionFilesWayAndOpensNothing) {
    const std::filesystem::path file = folder.Path() / "Wave.pos";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program opens it.
    std::ofstream(file) << "[POSE]\r\nName=Wave\r\n[ENDPOSE]\r\n";
    ModalScript modals;
    // The answer is queued beforehand because the message box is modal and would hold up the call
    // that shows it.
    modals.Press(QMessageBox::Ok);
    app->OpenDocumentFile(file.string());
    QApplication::processEvents();
    ASSERT_EQ(modals.Shown().size(), 1);
    EXPECT_TRUE(modals.Shown().front().startsWith("Invalid action file: "))
        << modals.Shown().front().toStdString();
    EXPECT_EQ(GetOpenDocuments().Head(), nullptr);
    EXPECT_EQ(GetCurrentProject()->FindInTreeByTitle(String("Wave"), 0), nullptr);
}

// A pose is saved with the file of its model: when that cannot be written the save fails with
// the message of a failed save, and the pose and its model keep their marks.
TEST_F(PoseWindowTest, ASaveThatCannotWriteTheModelsFileFailsAndKeepsTheMarks) {
    PoseCache* pose = box->NewPose(false);
    ASSERT_NE(pose, nullptr);
    auto* document = dynamic_cast<CPoseDoc*>(pose->OpenDocument());
    ASSERT_NE(document, nullptr);
    pose->ClearEmbedded();
    ASSERT_TRUE(main->Route().Update(57603).enabled);
    const std::filesystem::path boxFile = folder.Path() / "Box.mdl";
    // A directory under the model's file name makes writing fail whatever rights the test runs
    // with. The file has to go first, as a directory cannot be created over it.
    std::filesystem::remove(boxFile);
    std::filesystem::create_directory(boxFile);

    ModalScript modals;
    modals.Press(QMessageBox::Ok);
    // The command counts as handled even though the save fails; the failure shows in the message
    // and in the marks that stay.
    ASSERT_TRUE(main->SendCommand(57603));
    ASSERT_EQ(modals.Shown().size(), 1);
    // The message names the model's file, not the pose, because that is the file which could not
    // be written.
    EXPECT_EQ(modals.Shown().front(),
              QString("Unable to save %1. The file on disk was left as it was.")
                  .arg(QString::fromStdString(boxFile.string())));
    EXPECT_TRUE(pose->IsModified());
    EXPECT_TRUE(box->IsSubtreeModified());
    // The failed save must also leave what stands at the path alone, neither removing nor
    // replacing it.
    EXPECT_TRUE(std::filesystem::is_directory(boxFile));
}

} // namespace
