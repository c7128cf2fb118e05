// A person's way through the action clipboard and poses on a copy of the example project: Lift
// copied at 30 and pasted at 10, a pose made at 20 and dragged from the tree onto the window at
// 5, the action and the project saved, and the program printing the saved project at 5 and 10.
#include "ActionWindowFixture.h"
#include "BuildOutputs.h"

#include "animation/ChannelItem.h"
#include "animation/Pose.h"
#include "platform/ids/CommandIds.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CVeskEdit.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"

#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

constexpr int kScenarioCreatePose = 33049;
constexpr int kScenarioSaveAction = 57603;

class ActionClipboardScenarioTest : public ActionWindowFixture {
protected:
    void PressKey(Qt::Key key) {
        QTest::keyClick(view->GetViewWindow(), key, Qt::ControlModifier);
        QApplication::processEvents();
    }
    // Every keyed item of Lift, "<bone>/<item>", with its value at the frame.
    std::map<std::string, float> KeyedItemsAt(float frame) const {
        std::map<std::string, float> values;
        const String* names = LoadSkeletalChannelItemNames();
        for (VeskObject* child = lift->GetFirstChild(); child; child = child->GetNextSibling()) {
            auto* channel = dynamic_cast<SkeletalChannel*>(child);
            if (!channel)
                continue;
            for (int item = 0; item < kSkeletalItemCount; ++item)
                if (channel->FindItem(item))
                    values[std::string(channel->GetName().CStr()) + "/" + names[item].CStr()] =
                        channel->GetItemValue(item, frame);
        }
        return values;
    }
    // Drags the object's tree row onto the middle of the view, as a person drags it.
    void DragOntoView(VeskObject* object) {
        CVeskTree* tree = GetProjectTree();
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* row = tree->WidgetItem(object->GetTreeItem());
        ASSERT_NE(row, nullptr);
        tree->scrollToItem(row);
        const QPoint start = tree->visualItemRect(row).center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(tree->viewport(),
                         start + QPoint(QApplication::startDragDistance() + 2, 0));
        ASSERT_EQ(tree->DraggedObject(), object);
        QWidget* target = view->GetWidget();
        const QPoint middle =
            tree->viewport()->mapFromGlobal(target->mapToGlobal(target->rect().center()));
        QTest::mouseMove(tree->viewport(), middle);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
        QApplication::processEvents();
        ASSERT_EQ(tree->DraggedObject(), nullptr);
    }
    // The values `vesk --print --frame F` prints for Lift's items.
    std::map<std::string, float> PrintedAt(int frame) {
        bool ok = false;
        const std::string report =
            RunProgram({std::string(VeskProgramFile()), "--print", "--frame", std::to_string(frame),
                        (folder.Path() / "Studio.prj").string()},
                       ok);
        EXPECT_TRUE(ok) << report;
        std::map<std::string, float> printed;
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t equals = line.find(" = ");
            if (line.rfind("Lift/", 0) != 0 || equals == std::string::npos)
                continue;
            std::istringstream number(line.substr(equals + 3));
            float value = 0;
            number >> value;
            printed[line.substr(5, equals - 5)] = value;
        }
        return printed;
    }
    static void ExpectSameValues(const std::map<std::string, float>& expected,
                                 const std::map<std::string, float>& actual, const char* what) {
        ASSERT_EQ(expected.size(), actual.size()) << what;
        for (const auto& [item, value] : expected) {
            ASSERT_TRUE(actual.count(item)) << what << " " << item;
            EXPECT_NEAR(actual.at(item), value, 1e-3f) << what << " " << item;
        }
    }
};

TEST_F(ActionClipboardScenarioTest, LiftIsCopiedPastedPosedSavedAndPrintedAsTheWindowHeldIt) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    ASSERT_NO_FATAL_FAILURE(GoToFrame(30));
    const std::map<std::string, float> at30 = KeyedItemsAt(30);
    ASSERT_EQ(at30.size(), 2u);
    PressKey(Qt::Key_C);
    ASSERT_NO_FATAL_FAILURE(GoToFrame(10));
    PressKey(Qt::Key_V);
    ExpectSameValues(at30, KeyedItemsAt(10), "pasted at 10");
    for (const auto& [item, value] : KeyedItemsAt(10)) {
        SkeletalChannel* channel = LiftChannel(item.substr(0, item.find('/')).c_str());
        bool keyed = false;
        for (int slot = 0; slot < kSkeletalItemCount; ++slot)
            keyed = keyed || (channel->FindItem(slot) && channel->FindItem(slot)->FindKeyAt(10));
        EXPECT_TRUE(keyed) << item;
    }

    // "Create a pose" at 20 makes Pose1 in Box's Poses folder.
    ASSERT_NO_FATAL_FAILURE(GoToFrame(20));
    const std::map<std::string, float> at20 = KeyedItemsAt(20);
    ASSERT_TRUE(main->SendCommand(kScenarioCreatePose));
    ASSERT_NE(box->poseContainer, nullptr);
    EXPECT_STREQ(box->poseContainer->GetName().CStr(), "Poses");
    auto* pose1 =
        static_cast<PoseCache*>(box->poseContainer->FindChild(String("Pose1"), PoseCache::kTypeId));
    ASSERT_NE(pose1, nullptr);

    // Pose1 dragged onto the window at 5 keys its values there.
    ASSERT_NO_FATAL_FAILURE(GoToFrame(5));
    ASSERT_NO_FATAL_FAILURE(DragOntoView(pose1));
    const std::map<std::string, float> at5 = KeyedItemsAt(5);
    ExpectSameValues(at20, at5, "posed at 5");

    // Save and Save Project; the program reads back what the window held.
    ASSERT_TRUE(main->SendCommand(kScenarioSaveAction));
    ASSERT_TRUE(main->SendCommand(kCommandSaveProject));
    const std::string boxFile = ReadWholeFile(folder.Path() / "Box.mdl");
    EXPECT_NE(boxFile.find("Name=Pose1"), std::string::npos);
    const std::map<std::string, float> at10 = KeyedItemsAt(10);
    ExpectSameValues(at5, PrintedAt(5), "printed at 5");
    ExpectSameValues(at10, PrintedAt(10), "printed at 10");

    // Box saved again is written byte for byte as before.
    box->SetModified();
    ASSERT_TRUE(box->SaveFile());
    EXPECT_EQ(ReadWholeFile(folder.Path() / "Box.mdl"), boxFile);
}

} // namespace
