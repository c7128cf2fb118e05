// A person's way through the animating windows together on a copy of the example project: Stage
// and Lift open side by side at frame 15, Lid keyed by dragging its bone, the new keys picked in
// Lid's channel window and dragged to frame 20 while the action window follows, Stage stepped
// through the frames, everything saved and printed by the program as the windows held it.
#include "BuildOutputs.h"
#include "ChorWindowFixture.h"

#include "animation/Channel.h"
#include "animation/ChannelItem.h"
#include "app/SchemeItems.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/ChannelGroupManipulator.h"
#include "editors/ui/ChannelGroupObject.h"
#include "foundation/ViewProjection.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "manipulators/BoneManipulator.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "platform/ids/CommandIds.h"
#include "shell/frame/CFrameBar.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"

#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLidKeyedFrame = 15;
constexpr int kLidMovedFrame = 20;
constexpr int kLidLastFrame = 30;
constexpr int kLidSaveAction = 57603;

class LidAnimationScenarioTest : public ChorWindowFixture {
protected:
    // The document of the kind that the last double click opened.
    template <class Document> Document* NewestDocument() {
        for (CVeskDoc* open = GetOpenDocuments().Head(); open; open = open->nextOpenDocument)
            if (auto* found = dynamic_cast<Document*>(open))
                return found;
        return nullptr;
    }
    void ScrubTo(int frame) {
        CVeskScrub& scrub = main->GetFrameBar().Scrub();
        scrub.setSliderDown(true);
        scrub.setSliderPosition(frame);
        scrub.setSliderDown(false);
        QApplication::processEvents();
    }
    // The window made active and its view fitted with Shift+Zoom.
    void FitInItsWindow(CVeskView& shown) {
        main->MdiArea()->setActiveSubWindow(CMDIChildWnd::FrameOfView(&shown));
        QApplication::processEvents();
        ASSERT_EQ(main->MDIGetActive(), CMDIChildWnd::FrameOfView(&shown));
        host.ScriptKeyState(true, false, false, false, false);
        ASSERT_TRUE(main->SendCommand(kCommandZoom));
        host.ScriptKeyState(false, false, false, false, false);
    }
    // Mouse presses as the user holds the keys while a window hears them.
    void PressIn(QWidget* window, QPoint at, bool control = false) {
        host.ScriptKeyState(false, control, false, true, false);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    }
    void MoveIn(QWidget* window, QPoint at) {
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mouseMove(window, at);
        QApplication::processEvents();
    }
    void ReleaseIn(QWidget* window, QPoint at, bool control = false) {
        host.ScriptKeyState(false, control, false, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    // The window point of a world point in the action view.
    QPoint ActionWindowPoint(const Vec3& world) {
        Vec3 point = view->renderInfo->worldToView.TransformPoint(world);
        view->renderInfo->ProjectViewPoint(point);
        return QPoint(int(std::lround(point.x)), int(std::lround(point.y)));
    }
    QPoint KeyWindowPoint(const ChannelKey& key) {
        const ChannelGraphArea area = channelView->GraphArea();
        return QPoint(int(std::lround(GraphWindowX(*channelView->renderInfo, area, key.frame))),
                      int(std::lround(GraphWindowY(*channelView->renderInfo, area, key.value))));
    }
    QRgb KeyPixel(const ChannelKey& key) {
        return channelView->GetViewWindow()->Surface().pixel(KeyWindowPoint(key)) | 0xff000000u;
    }
    static QRgb SchemeRgb(int item) {
        const std::uint32_t colour = SchemeItemTable()[item].colour;
        return qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
    }
    // Lid's keyed items with their values at the frame.
    std::map<std::string, float> LidItemsAt(float frame) {
        std::map<std::string, float> values;
        SkeletalChannel* lid = LiftChannel("Lid");
        const String* names = LoadSkeletalChannelItemNames();
        for (int item = 0; item < kSkeletalItemCount; ++item)
            if (lid->FindItem(item))
                values[std::string("Lift/Lid/") + names[item].CStr()] =
                    lid->GetItemValue(item, frame);
        return values;
    }
    Bone* StageLid() {
        ScriptObject* placed = Placed(*Stage(), "Shortcut to Box");
        return placed ? FindBoneByName(placed, String("Lid")) : nullptr;
    }
    static std::string PointText(const Vec3& point) {
        char text[128];
        std::snprintf(text, sizeof text, "%g %g %g", point.x, point.y, point.z);
        return text;
    }
    static Vec3 LidEnd(const Bone& lid) { return lid.matrix3.TransformPoint(lid.definition->end); }
    std::string StageLidEnd() {
        Bone* lid = StageLid();
        return lid ? PointText(LidEnd(*lid)) : "";
    }
    std::string PrintedAt(int frame) {
        bool ok = false;
        const std::string report =
            RunProgram({std::string(VeskProgramFile()), "--print", "--frame", std::to_string(frame),
                        (folder.Path() / "Studio.prj").string()},
                       ok);
        EXPECT_TRUE(ok) << report;
        return report;
    }

    CChannelDoc* channelDoc = nullptr;
    CChannelView* channelView = nullptr;
};

TEST_F(LidAnimationScenarioTest, LidKeyedInTheActionMovedInItsChannelPlaysInStageAndPrints) {
    // Stage from the tree, the frame bar scrubbed to 15, then Lift from the tree. Each window
    // keeps its own time: Lift starts at 1 and is scrubbed to 15 too.
    DoubleClickInTree(Stage());
    chorDoc = NewestDocument<CChorDoc>();
    ASSERT_NE(chorDoc, nullptr);
    chorView = dynamic_cast<CChorView*>(chorDoc->GetViews().front());
    ScrubTo(kLidKeyedFrame);
    ASSERT_FLOAT_EQ(chorDoc->time, kLidKeyedFrame);
    DoubleClickInTree(lift);
    document = NewestDocument<CActionDoc>();
    ASSERT_NE(document, nullptr);
    view = dynamic_cast<CActionView*>(document->GetViews().front());
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(document->time, 1);
    ScrubTo(kLidKeyedFrame);
    ASSERT_FLOAT_EQ(document->time, kLidKeyedFrame);
    EXPECT_FLOAT_EQ(chorDoc->time, kLidKeyedFrame);

    // Lid clicked in the action view gets its manipulator; its end handle dragged keys it at 15.
    Bone* lidBone = FindBoneByName(document->figure, String("Lid"));
    ASSERT_NE(lidBone, nullptr);
    QWidget* actionWindow = view->GetViewWindow();
    const Vec3 middle = (lidBone->definition->pivot + lidBone->definition->end) * 0.5f;
    const QPoint onLid = ActionWindowPoint(lidBone->matrix3.TransformPoint(middle));
    PressIn(actionWindow, onLid);
    ReleaseIn(actionWindow, onLid);
    auto* boneHandles = dynamic_cast<BoneManipulator*>(view->HeadManipulator());
    ASSERT_NE(boneHandles, nullptr);
    ASSERT_EQ(boneHandles->bone, lidBone);
    const QPoint end = ActionWindowPoint(LidEnd(*lidBone));
    PressIn(actionWindow, end);
    ASSERT_NE(CVeskView::GrabbedHandle(), nullptr);
    MoveIn(actionWindow, end + QPoint(-6, -6));
    MoveIn(actionWindow, end + QPoint(-14, -10));
    ReleaseIn(actionWindow, end + QPoint(-14, -10));
    SkeletalChannel* lid = LiftChannel("Lid");
    std::vector<ChannelKey*> keyed;
    for (int item = 0; item < kSkeletalItemCount; ++item)
        if (ChannelItem* slot = lid->FindItem(item))
            if (ChannelKey* key = slot->FindKeyAt(kLidKeyedFrame))
                keyed.push_back(key);
    // The orientation: X-, Y- and Z-Orient.
    ASSERT_EQ(keyed.size(), 3u);

    // Lid's channel from the tree; the windows side by side, the graph fitted (Shift+Zoom).
    DoubleClickInTree(lid);
    channelDoc = NewestDocument<CChannelDoc>();
    ASSERT_NE(channelDoc, nullptr);
    channelView = channelDoc->GetChannelView();
    ASSERT_NE(channelView, nullptr);
    ASSERT_TRUE(main->SendCommand(kCommandWorkbookMode));
    ASSERT_TRUE(main->SendCommand(kCommandWindowTile));
    QApplication::processEvents();
    for (CVeskView* shown : {static_cast<CVeskView*>(view), static_cast<CVeskView*>(chorView),
                             static_cast<CVeskView*>(channelView)}) {
        ASSERT_NO_FATAL_FAILURE(FitInItsWindow(*shown));
        ASSERT_FALSE(shown->GetViewWindow()->Surface().isNull());
    }

    // The new keys lie on the curves, drawn where their frame and value put them; a click and
    // two Ctrl-clicks there make them the group.
    for (ChannelKey* key : keyed)
        EXPECT_EQ(KeyPixel(*key), SchemeRgb(kSchemeControlPoints)) << key->owner->GetName().CStr();
    QWidget* graph = channelView->GetViewWindow();
    bool first = true;
    for (ChannelKey* key : keyed) {
        const QPoint at = KeyWindowPoint(*key);
        PressIn(graph, at, !first);
        ReleaseIn(graph, at, !first);
        first = false;
    }
    ChannelGroupObject* group = channelDoc->currentGroup;
    ASSERT_NE(group, nullptr);
    std::vector<ChannelKey*> members;
    for (ChannelKey* key : group->members.Keys())
        if (key)
            members.push_back(key);
    EXPECT_EQ(members, keyed);
    for (ChannelKey* key : keyed)
        EXPECT_NE(KeyPixel(*key), SchemeRgb(kSchemeControlPoints)) << key->owner->GetName().CStr();
    auto* groupHandles = dynamic_cast<ChannelGroupManipulator*>(channelView->HeadManipulator());
    ASSERT_NE(groupHandles, nullptr);

    // The group dragged five frames right inside its rectangle, halfway between its top and its
    // middle handle, with Snap To Grid on to land on whole frames.
    ASSERT_TRUE(main->SendCommand(kCommandSnapToGrid));
    int top = graph->height(), bottom = 0;
    for (ChannelKey* key : keyed) {
        top = std::min(top, KeyWindowPoint(*key).y());
        bottom = std::max(bottom, KeyWindowPoint(*key).y());
    }
    const QPoint from(KeyWindowPoint(*keyed.front()).x(), (3 * top + bottom) / 4);
    const int frames = kLidMovedFrame - kLidKeyedFrame;
    const QPoint to =
        from + QPoint(int(std::lround(frames * channelView->renderInfo->HorizontalScale())), 0);
    const std::string actionBefore = PointText(LidEnd(*lidBone));
    const std::string stageBefore = StageLidEnd();
    const QImage actionPicture = view->GetViewWindow()->Surface().copy();
    PressIn(graph, from);
    ASSERT_EQ(CVeskView::GrabbedHandle(),
              &groupHandles->handles[ChannelGroupManipulator::kMoveArea]);
    MoveIn(graph, (from + to) / 2);
    MoveIn(graph, to);
    for (ChannelKey* key : keyed)
        EXPECT_FLOAT_EQ(key->Frame(), kLidMovedFrame) << key->owner->GetName().CStr();
    // While the drag goes on, the action window and Stage, both at 15, draw Lid as the moved
    // keys make it (Stage's lid moves by less than a pixel at its fit: its scene is read).
    const std::string actionDragged = PointText(LidEnd(*lidBone));
    const std::string stageDragged = StageLidEnd();
    EXPECT_NE(actionDragged, actionBefore);
    EXPECT_NE(stageDragged, stageBefore);
    EXPECT_NE(view->GetViewWindow()->Surface(), actionPicture);
    ReleaseIn(graph, to);
    main->SendCommand(kCommandSnapToGrid);
    // Key edits leave no undo step: Undo stays greyed while the channel window is active.
    ASSERT_EQ(main->MDIGetActive(), CMDIChildWnd::FrameOfView(channelView));
    EXPECT_FALSE(main->Route().Update(kCommandUndo).enabled);
    // What the action window showed is Lid evaluated afresh at 15.
    view->SetViewTime(kLidKeyedFrame);
    EXPECT_EQ(PointText(LidEnd(*lidBone)), actionDragged);

    // Stage stepped with Next Frame from 1 to 30: the lid moves on every step, and at 15 stands
    // as Stage showed it during the drag.
    main->MdiArea()->setActiveSubWindow(CMDIChildWnd::FrameOfView(chorView));
    QApplication::processEvents();
    ScrubTo(1);
    ASSERT_FLOAT_EQ(chorDoc->time, 1);
    std::map<int, std::string> stageLidEnds{{1, StageLidEnd()}};
    for (int frame = 2; frame <= kLidLastFrame; ++frame) {
        ASSERT_TRUE(main->SendCommand(kCommandNextFrame));
        ASSERT_FLOAT_EQ(chorDoc->time, frame);
        stageLidEnds[frame] = StageLidEnd();
        EXPECT_NE(stageLidEnds[frame], stageLidEnds[frame - 1]) << frame;
    }
    EXPECT_EQ(stageLidEnds[kLidKeyedFrame], stageDragged);

    // The action and the project saved; the program prints what the windows held.
    main->MdiArea()->setActiveSubWindow(CMDIChildWnd::FrameOfView(view));
    QApplication::processEvents();
    ASSERT_TRUE(main->SendCommand(kLidSaveAction));
    ASSERT_TRUE(main->SendCommand(kCommandSaveProject));
    for (int frame : {kLidKeyedFrame, kLidMovedFrame, kLidLastFrame}) {
        const std::string report = PrintedAt(frame);
        for (const auto& [path, value] : LidItemsAt(float(frame))) {
            const std::size_t at = report.find(path + " = ");
            ASSERT_NE(at, std::string::npos) << path << "\n" << report;
            std::istringstream number(report.substr(at + path.size() + 3));
            float printed = 0;
            number >> printed;
            EXPECT_NEAR(printed, value, 1e-3f) << path << " at " << frame;
        }
        const std::string line = "Stage/Shortcut to Box/Base/Lid end = " + stageLidEnds[frame];
        EXPECT_NE(report.find(line + "\n"), std::string::npos) << line << "\n" << report;
    }
}

} // namespace
