// A person's way through a choreography window: Stage opened from the project tree, the frame
// bar's thumb dragged to 10, a placed box chosen in the tree and nudged with a key, the frames
// stepped up to 10 again, a camera looked through and the box edited, the project saved and
// printed by the program at that frame.
#include "BuildOutputs.h"
#include "ChorWindowFixture.h"

#include "animation/ChannelItem.h"
#include "animation/SkeletalChannel.h"
#include "framework/CMDIChildWnd.h"
#include "model/Figure.h"
#include "platform/ids/CommandIds.h"
#include "shell/frame/CFrameBar.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kStageScenarioFrame = 10;

class ChorWindowScenarioTest : public ChorWindowFixture {
protected:
    void DragThumbTo(int frame) {
        CVeskScrub& scrub = main->GetFrameBar().Scrub();
        scrub.setSliderDown(true);
        scrub.setSliderPosition(frame);
        scrub.setSliderDown(false);
        QApplication::processEvents();
    }
    static Vec3 WorldOrigin(const ScriptObject& placed) {
        return placed.matrix3.TransformPoint(Vec3(0, 0, 0));
    }
    static std::string PositionText(const Vec3& point) {
        char text[128];
        std::snprintf(text, sizeof text, "%g %g %g", point.x, point.y, point.z);
        return text;
    }
};

TEST_F(ChorWindowScenarioTest, StageIsDirectedFromItsWindowSavedAndPrintedAsTheWindowHeldIt) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    DoubleClickInTree(stage);
    chorDoc = dynamic_cast<CChorDoc*>(GetOpenDocuments().Head());
    ASSERT_NE(chorDoc, nullptr);
    chorView = dynamic_cast<CChorView*>(chorDoc->GetViews().front());
    ASSERT_NE(chorView, nullptr);
    CMDIChildWnd* frame = CMDIChildWnd::FrameOfView(chorView);
    EXPECT_TRUE(frame->windowTitle().startsWith("Stage")) << frame->windowTitle().toStdString();
    EXPECT_TRUE(chorView->renderInfo->viewMode.IsMode(kViewModeDirecting));
    EXPECT_EQ(ViewKind(), 4);
    EXPECT_EQ(ActionTools(), (std::vector<std::pair<int, bool>>{{32781, true}}));

    DragThumbTo(kStageScenarioFrame);
    ASSERT_FLOAT_EQ(chorDoc->time, kStageScenarioFrame);

    // The box chosen in the tree gets its manipulator; Right nudges it, keying frame 10.
    ScriptObject* box2 = Placed(*stage, "Shortcut to Box (2)");
    ASSERT_NE(box2, nullptr);
    SelectInTree(box2);
    ASSERT_NE(dynamic_cast<SobManipulator*>(chorView->HeadManipulator()), nullptr);
    const Vec3 before = WorldOrigin(*box2);
    QWidget* window = chorView->GetViewWindow();
    QTest::keyClick(window, Qt::Key_Right);
    QApplication::processEvents();
    const Vec3 nudged = WorldOrigin(*box2);
    EXPECT_NE(PositionText(nudged), PositionText(before));
    ASSERT_NE(box2->channel, nullptr);
    bool keyed = false;
    for (int item = 0; item < 3; ++item)
        if (ChannelItem* slot = box2->channel->FindItem(item))
            keyed = keyed || slot->FindKeyAt(kStageScenarioFrame);
    EXPECT_TRUE(keyed);

    // From frame 1, Next Frame steps back up to 10, where the box stands as nudged.
    main->GetFrameBar().SetFrame(1);
    DragThumbTo(1);
    ASSERT_FLOAT_EQ(chorDoc->time, 1);
    for (int step = 1; step < kStageScenarioFrame; ++step)
        ASSERT_TRUE(main->SendCommand(kCommandNextFrame));
    ASSERT_FLOAT_EQ(chorDoc->time, kStageScenarioFrame);
    EXPECT_EQ(PositionText(WorldOrigin(*box2)), PositionText(nudged));

    // Numpad 1 looks through the camera (the modified mark follows the view's name).
    QTest::keyClick(window, Qt::Key_1, Qt::KeypadModifier);
    QApplication::processEvents();
    EXPECT_EQ(ViewKind(), 100);
    EXPECT_TRUE(frame->windowTitle().contains(" [Camera: Shortcut to Camera1]"))
        << frame->windowTitle().toStdString();

    // F5 with the box current edits its model.
    SelectInTree(box2);
    QTest::keyClick(window, Qt::Key_F5);
    EXPECT_TRUE(chorView->renderInfo->viewMode.IsMode(kViewModeModeling));
    EXPECT_EQ(ActionTools().size(), 15u);

    // Save Project writes Stage.cho again and leaves Box.mdl as it was.
    const std::string stageBefore = ReadWholeFile(folder.Path() / "Stage.cho");
    const std::string boxBefore = ReadWholeFile(folder.Path() / "Box.mdl");
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    EXPECT_NE(ReadWholeFile(folder.Path() / "Stage.cho"), stageBefore);
    EXPECT_EQ(ReadWholeFile(folder.Path() / "Box.mdl"), boxBefore);

    bool ok = false;
    const std::string report =
        RunProgram({std::string(VeskProgramFile()), "--print", "--frame",
                    std::to_string(kStageScenarioFrame), (folder.Path() / "Studio.prj").string()},
                   ok);
    ASSERT_TRUE(ok) << report;
    const std::string line = "Stage/Shortcut to Box (2) position = " + PositionText(nudged);
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
}

// The names Stage.cho holds, one "Name=" line each, in file order.
std::vector<std::string> NamesIn(const std::string& text) {
    std::vector<std::string> names;
    for (std::size_t at = text.find("Name="); at != std::string::npos;
         at = text.find("Name=", at + 1))
        names.push_back(text.substr(at, text.find_first_of("\r\n", at) - at));
    return names;
}

TEST_F(ChorWindowScenarioTest, SaveChoreographyAfterWorkInOtherWindowsKeepsEveryName) {
    const std::vector<std::string> written = NamesIn(ReadWholeFile(folder.Path() / "Stage.cho"));
    DoubleClickInTree(lift);
    DoubleClickInTree(LiftChannel("Lid"));
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    DoubleClickInTree(stage);
    chorDoc = dynamic_cast<CChorDoc*>(GetOpenDocuments().Head());
    ASSERT_NE(chorDoc, nullptr);
    chorView = dynamic_cast<CChorView*>(chorDoc->GetViews().front());
    ASSERT_NE(chorView, nullptr);
    // The box moved and keyed, then Save Choreography from the window's menu command.
    SelectInTree(Placed(*stage, "Shortcut to Box (2)"));
    QTest::keyClick(chorView->GetViewWindow(), Qt::Key_Right);
    QApplication::processEvents();
    ASSERT_TRUE(main->SendCommand(57603));

    const std::vector<std::string> saved = NamesIn(ReadWholeFile(folder.Path() / "Stage.cho"));
    for (const std::string& name : written)
        EXPECT_NE(std::find(saved.begin(), saved.end(), name), saved.end()) << name;
    for (const std::string& name : saved)
        EXPECT_EQ(name.find(folder.Path().string()), std::string::npos) << name;
}

} // namespace
