// A person's way through an action window: Lift opened from the project tree, a frame typed, Lid
// chosen in the tree and nudged with a key, the modes switched with their keys, the action saved
// and the saved project printed by the program at that frame.
#include "ActionWindowFixture.h"

#include "BuildOutputs.h"
#include "animation/ChannelItem.h"
#include "manipulators/BoneManipulator.h"
#include "model/Bone.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CVeskEdit.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"

#include <QTest>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

constexpr int kScenarioFrameTyped = 15;

class ActionWindowScenarioTest : public ActionWindowFixture {};

TEST_F(ActionWindowScenarioTest, LiftIsKeyedFromItsWindowSavedAndPrintedAsTheWindowHeldIt) {
    DoubleClickInTree(lift);
    auto* opened = dynamic_cast<CActionDoc*>(GetOpenDocuments().Head());
    ASSERT_NE(opened, nullptr);
    document = opened;
    view = dynamic_cast<CActionView*>(document->GetViews().front());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CMDIChildWnd::FrameOfView(view)->windowTitle().startsWith("Lift"));
    EXPECT_TRUE(view->renderInfo->viewMode.IsMode(kViewModeSkeletal));
    EXPECT_EQ(ActionTools(), (std::vector<std::pair<int, bool>>{{32860, false}}));

    // 15 typed into the frame bar's edit; the window goes there when the edit is left.
    CVeskEdit& edit = main->GetFrameBar().Edit();
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, QString::number(kScenarioFrameTyped));
    view->GetViewWindow()->setFocus();
    QApplication::processEvents();
    ASSERT_FLOAT_EQ(document->time, kScenarioFrameTyped);

    // Lid chosen in the tree gets its manipulator; Up nudges it, keying frame 15.
    SkeletalChannel* lid = LiftChannel("Lid");
    ASSERT_NE(lid, nullptr);
    SelectInTree(lid);
    auto* manipulator = dynamic_cast<BoneManipulator*>(view->HeadManipulator());
    ASSERT_NE(manipulator, nullptr);
    EXPECT_STREQ(manipulator->bone->GetName().CStr(), "Lid");
    main->GetFrameBar().SetFrame(kScenarioFrameTyped);
    window = view->GetViewWindow();
    QTest::keyClick(window, Qt::Key_Up);
    bool keyed = false;
    for (int item = 0; item < kSkeletalItemCount; ++item)
        if (ChannelItem* slot = lid->FindItem(item))
            keyed = keyed || slot->FindKeyAt(kScenarioFrameTyped);
    EXPECT_TRUE(keyed);

    // F7 and F8 switch the modes and the tools.
    QTest::keyClick(window, Qt::Key_F7);
    EXPECT_TRUE(view->renderInfo->viewMode.IsMode(kViewModeMuscle));
    EXPECT_EQ(ActionTools().size(), 3u);
    QTest::keyClick(window, Qt::Key_F8);
    EXPECT_TRUE(view->renderInfo->viewMode.IsMode(kViewModeSkeletal));
    EXPECT_EQ(ActionTools().size(), 1u);

    // "&Save Action" writes Lift.act; the project keeps its reference to it.
    const std::string before = ReadWholeFile(folder.Path() / "Lift.act");
    ASSERT_TRUE(main->SendCommand(57603));
    EXPECT_NE(ReadWholeFile(folder.Path() / "Lift.act"), before);

    bool ok = false;
    const std::string report =
        RunProgram({std::string(VeskProgramFile()), "--print", "--frame",
                    std::to_string(kScenarioFrameTyped), (folder.Path() / "Studio.prj").string()},
                   ok);
    ASSERT_TRUE(ok) << report;
    const String* names = LoadSkeletalChannelItemNames();
    for (int item = 0; item < kSkeletalItemCount; ++item) {
        if (!lid->FindItem(item))
            continue;
        const std::string start = std::string("Lift/Lid/") + names[item].CStr() + " = ";
        const std::size_t at = report.find(start);
        ASSERT_NE(at, std::string::npos) << start << "\n" << report;
        std::istringstream number(report.substr(at + start.size()));
        float printed = 0;
        number >> printed;
        EXPECT_NEAR(printed, lid->GetItemValue(item, kScenarioFrameTyped), 1e-3f) << start;
    }
}

} // namespace
