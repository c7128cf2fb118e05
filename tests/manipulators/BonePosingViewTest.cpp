// The example box posed in a left action view of the program, off screen: its Lift action's
// Base channel selected from the project, its pivot and its chained Lid dragged, the translate,
// scale and rotate forms used by key and mouse, a nudge; the project saved, read again and
// printed at the frame; the view's picture looked at.
#include "ProgramWindowFixture.h"
#include "TestDisplayDriver.h"
#include "TestSupport.h"

#include "BuildOutputs.h"
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/ChannelItem.h"
#include "animation/ChannelUserLink.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/ModeContainer.h"
#include "foundation/ViewProjection.h"
#include "framework/ViewWindow.h"
#include "manipulators/BoneModeManipulators.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int kLeftViewKind = 2;
constexpr float kPosingFrame = 10;

// An action window's document: it edits the action and shows it on its own scene's figure.
class PosingDocument : public CVeskDoc {
public:
    PosingDocument(ActionCache* action, Chor* ownScene, Figure* shown)
        : action_(action), figure_(shown) {
        rootObject = action;
        scene = ownScene;
    }
    bool IsDocumentOf(const VeskObject* object) override { return object == action_; }
    VeskObject* FindObject(const VeskObject* key) override {
        if (VeskObject* found = CVeskDoc::FindObject(key))
            return found;
        VeskObject* bone = nullptr;
        if (key == figure_)
            bone = figure_;
        ForEachBoneOfObject(*figure_, [&](Bone* each) {
            if (each == key)
                bone = each;
        });
        return bone;
    }

private:
    ActionCache* action_;
    Figure* figure_;
};

// The action view as the animation editors will make it: left, skeletal, keys in the action;
// a selected channel of the action gets the manipulator of its bone.
class PosingView : public CVeskView {
public:
    explicit PosingView(Figure* shown) : CVeskView(new ActionRenderInfo), figure_(shown) {
        renderInfo->viewKind = kLeftViewKind;
        renderInfo->viewMode.SetMode(kViewModeSkeletal);
    }
    void OnDraw() override { DrawView(); }
    // The window's time, which the frame bar shows while it is active.
    float GetViewTime() override { return kPosingFrame; }
    void ZoomToFit() override { FitViewToBounds({-6, 0}, {16, 24}); }
    void OnObjectSelected(VeskObject* object) override {
        auto* channel = dynamic_cast<SkeletalChannel*>(object);
        if (Bone* bone = channel ? figure_->FindByChannel(channel) : nullptr)
            SetManipulator(new BoneManipulator(bone, this));
        else
            CVeskView::OnObjectSelected(object);
    }

private:
    Figure* figure_;
};

template <class Kind> Kind* FindBelow(VeskObject* top, const char* title) {
    for (VeskObject* child = top->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* found = dynamic_cast<Kind*>(child);
            found && child->GetName().GetTitle().Equals(String(title)))
            return found;
        if (Kind* deeper = FindBelow<Kind>(child, title))
            return deeper;
    }
    return nullptr;
}

bool KeyedAtFrame(SkeletalChannel* channel, int item) {
    ChannelItem* keyed = channel ? channel->FindItem(item) : nullptr;
    return keyed && keyed->FindKeyAt(kPosingFrame);
}

class BonePosingViewTest : public ProgramWindowFixture {
protected:
    void SetUp() override {
        CopyExamples();
        projectPath = (folder.Path() / "Studio.prj").string();

        host.SetAnswerNoToEverything(true);
        ASSERT_NO_FATAL_FAILURE(StartProgram(projectPath));
        main->GetFrameBar().SetFrame(int(kPosingFrame));
        Project* project = GetCurrentProject();
        ASSERT_NE(project, nullptr);
        box = FindBelow<FigureCache>(project, "Box");
        lift = FindBelow<ActionCache>(project, "Lift");
        ASSERT_NE(box, nullptr);
        ASSERT_NE(lift, nullptr);

        scene.reset(Chor::ChorWithFlag(false));
        figure = Figure::FigureFromCache(box, scene.get(), true);
        ASSERT_NE(figure, nullptr);
        // The window's figure is its scene's current object: its bones are drawn.
        figure->scriptFlags |= kScriptCurrent;
        scene->currentObject = figure;
        Action::ActionWithOwner(figure, lift);
        figure->UpdateActiveActions(kPosingFrame);
        figure->RebindActions();
        figure->SetActionTimes(kPosingFrame);
        auto* document = new PosingDocument(lift, scene.get(), figure);
        view = new PosingView(figure);
        ASSERT_NO_FATAL_FAILURE(OpenViewWindow(document, "Lift", view));
        main->GetFrameBar().SetFrame(int(kPosingFrame));
        QApplication::processEvents();
        ASSERT_EQ(host.Workspace().GetCurrentFrameTime(), kPosingFrame);
    }

    SkeletalChannel* Channel(const char* name) {
        return static_cast<SkeletalChannel*>(
            lift->FindChild(String(name), SkeletalChannel::kTypeId));
    }
    Bone* BoneOf(const char* name) { return FindBoneByName(figure, String(name)); }
    // The channel becomes the current object, as the project tree makes it.
    void SelectChannel(SkeletalChannel* channel) {
        GetCurrentProject()->SetCurrentObject(channel);
        host.Workspace().ShowObjectProperties(channel);
        QApplication::processEvents();
    }
    QPoint WindowOf(const Vec3& world) {
        Vec3 point = view->renderInfo->worldToView.TransformPoint(world);
        view->renderInfo->ProjectViewPoint(point);
        return QPoint(int(std::lround(point.x)), int(std::lround(point.y)));
    }
    QPoint HandlePoint(const BoneManipulator& manipulator, int index) {
        return WindowOf(manipulator.bone->matrix3.TransformPoint(
            manipulator.handles[std::size_t(index)].position));
    }
    QPoint PivotOf(const char* name) {
        Bone* bone = BoneOf(name);
        return WindowOf(bone->matrix3.TransformPoint(bone->definition->pivot));
    }
    void DragFrom(QPoint from, std::initializer_list<QPoint> to) {
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (QPoint point : to)
            QTest::mouseMove(window, point);
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, *(to.end() - 1));
        QApplication::processEvents();
    }
    float Value(const char* channel, int item) {
        return Channel(channel)->GetItemValue(item, kPosingFrame);
    }

    std::string projectPath;
    FigureCache* box = nullptr;
    ActionCache* lift = nullptr;
    std::unique_ptr<Chor> scene;
    Figure* figure = nullptr;
    PosingView* view = nullptr;
};

TEST_F(BonePosingViewTest, TheBoxIsPosedByItsBonesHandlesAndTheProjectKeepsTheKeys) {
    // Selecting Base lights it and gives the view its manipulator.
    SkeletalChannel* base = Channel("Base");
    ASSERT_NE(base, nullptr);
    SelectChannel(base);
    auto* manipulator = dynamic_cast<BoneManipulator*>(view->HeadManipulator());
    ASSERT_NE(manipulator, nullptr);
    EXPECT_EQ(manipulator->bone, BoneOf("Base"));
    EXPECT_TRUE(base->HasFlags(ObjectFlags::Selected));
    bool linked = false;
    for (ChannelUserLink* link = base->users; link; link = link->next)
        linked = linked || link->bone == BoneOf("Base");
    EXPECT_TRUE(linked);

    // Base's pivot dragged: its translation keyed at the frame bar's frame.
    const QPoint basePivot = PivotOf("Base");
    DragFrom(basePivot, {basePivot + QPoint(6, 0), basePivot + QPoint(15, -10)});
    for (int item : {kItemXTranslate, kItemYTranslate, kItemZTranslate})
        EXPECT_TRUE(KeyedAtFrame(base, item)) << item;
    EXPECT_NEAR(
        WindowOf(BoneOf("Base")->matrix3.TransformPoint(BoneOf("Base")->definition->pivot)).x(),
        basePivot.x() + 15, 1);

    // Lid, chained to Base: its pivot drags the chain through the solver.
    SkeletalChannel* lid = Channel("Lid");
    ASSERT_NE(lid, nullptr);
    SelectChannel(lid);
    manipulator = dynamic_cast<BoneManipulator*>(view->HeadManipulator());
    ASSERT_NE(manipulator, nullptr);
    const QPoint lidPivot = PivotOf("Lid");
    ASSERT_EQ(view->HitTestManipulators(lidPivot.x(), lidPivot.y(), 0)->part, kBonePartChainPivot);
    DragFrom(lidPivot, {lidPivot + QPoint(-4, -6), lidPivot + QPoint(-9, -12)});
    for (SkeletalChannel* chained : {base, lid})
        EXPECT_TRUE(KeyedAtFrame(chained, kItemYOrient)) << chained->GetName().CStr();

    // The view turned a little, so that every axis of Lid shows.
    Matrix34& toView = view->renderInfo->worldToView;
    toView = RotationX(0.4f) * RotationY(0.5f) * toView;
    view->renderInfo->viewToWorld = toView.InverseRigid();
    view->DrawNow();

    // N, then the X arrow: X-Translate alone changes.
    QTest::keyClick(window, Qt::Key_N);
    auto* translate = dynamic_cast<TranslateBoneManipulator*>(view->HeadManipulator());
    ASSERT_NE(translate, nullptr);
    const float lidY = Value("Lid", kItemYTranslate), lidZ = Value("Lid", kItemZTranslate),
                lidX = Value("Lid", kItemXTranslate);
    const QPoint arrow = HandlePoint(*translate, 12);
    ASSERT_EQ(view->HitTestManipulators(arrow.x(), arrow.y(), 0)->part, 1);
    DragFrom(arrow, {arrow + QPoint(10, 3), arrow + QPoint(25, 8)});
    EXPECT_NE(Value("Lid", kItemXTranslate), lidX);
    EXPECT_NEAR(Value("Lid", kItemYTranslate), lidY, 1e-4f);
    EXPECT_NEAR(Value("Lid", kItemZTranslate), lidZ, 1e-4f);

    // S, then a corner: all three scales.
    QTest::keyClick(window, Qt::Key_S);
    auto* scale = dynamic_cast<ScaleBoneManipulator*>(view->HeadManipulator());
    ASSERT_NE(scale, nullptr);
    int corner = 0;
    for (int i = 1; i < 8; ++i)
        if (view->HitTestManipulators(HandlePoint(*scale, i).x(), HandlePoint(*scale, i).y(), 0) ==
            &scale->handles[std::size_t(i)])
            corner = i;
    const QPoint cornerAt = HandlePoint(*scale, corner);
    const QPoint lidAt = PivotOf("Lid");
    const QPoint outwards((cornerAt - lidAt).x() > 0 ? 8 : -8, (cornerAt - lidAt).y() > 0 ? 8 : -8);
    DragFrom(cornerAt, {cornerAt + outwards});
    for (int item : {kItemXScale, kItemYScale, kItemZScale}) {
        EXPECT_TRUE(KeyedAtFrame(lid, item)) << item;
        EXPECT_TRUE(std::isfinite(Value("Lid", item))) << item;
    }

    // R, then the Z circle: the roll alone.
    QTest::keyClick(window, Qt::Key_R);
    auto* rotate = dynamic_cast<RotateBoneManipulator*>(view->HeadManipulator());
    ASSERT_NE(rotate, nullptr);
    const float orient[3] = {Value("Lid", kItemXOrient), Value("Lid", kItemYOrient),
                             Value("Lid", kItemZOrient)};
    const float roll = Value("Lid", kItemRoll);
    int circle = 9;
    for (int i = 9; i <= 12; ++i)
        if (view->HitTestManipulators(HandlePoint(*rotate, i).x(), HandlePoint(*rotate, i).y(),
                                      0) == &rotate->handles[std::size_t(i)])
            circle = i;
    const QPoint circleAt = HandlePoint(*rotate, circle);
    ASSERT_EQ(view->HitTestManipulators(circleAt.x(), circleAt.y(), 0)->part, 3);
    DragFrom(circleAt, {circleAt + QPoint(6, -9)});
    EXPECT_NE(Value("Lid", kItemRoll), roll);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Value("Lid", kItemXOrient + i), orient[i], 1e-4f) << i;

    // Escape returns to the standard form; Up nudges one pixel.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_NE(view->HeadManipulator(), nullptr);
    EXPECT_EQ(view->HeadManipulator()->GetMode(), kManipulatorStandard);
    const float before = Value("Lid", kItemYTranslate) + Value("Lid", kItemZTranslate) +
                         Value("Lid", kItemXTranslate);
    QTest::keyClick(window, Qt::Key_Up);
    EXPECT_NE(Value("Lid", kItemYTranslate) + Value("Lid", kItemZTranslate) +
                  Value("Lid", kItemXTranslate),
              before);

    // A channel that a selection made and nothing keyed goes when another is selected.
    SkeletalChannel* spare = SkeletalChannel::SkeletalChannelForBone(
        "Spare", lift, Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(0, 0, 0), Vec3(0, 0, 0));
    ASSERT_NE(spare, nullptr);
    spare->AddToProjectTree(true);
    SelectChannel(spare);
    SelectChannel(base);
    EXPECT_EQ(Channel("Spare"), nullptr);
    EXPECT_NE(dynamic_cast<BoneManipulator*>(view->HeadManipulator()), nullptr);
    SelectChannel(lid);

    // The view's picture, fitted to the posed box.
    view->ZoomToFit();
    view->DrawNow();
    EXPECT_TRUE(KeepPicture("posed_box.png"));

    // Saved, read again: every key. Printed at the frame: the choreography's first box has
    // Base's pivot where the keys put it.
    struct Kept {
        const char* channel;
        int item;
        float value;
    };
    std::vector<Kept> kept;
    for (const char* name : {"Base", "Lid"})
        for (int item = 0; item < kSkeletalItemCount; ++item)
            if (KeyedAtFrame(Channel(name), item))
                kept.push_back({name, item, Value(name, item)});
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    ActionCacheContainer elsewhere;
    String liftPath((folder.Path() / "Lift.act").string().c_str());
    ActionCache* reread = FindOrLoadActionCache(liftPath, &elsewhere, false);
    ASSERT_NE(reread, nullptr);
    for (const Kept& k : kept) {
        auto* channel = static_cast<SkeletalChannel*>(
            reread->FindChild(String(k.channel), SkeletalChannel::kTypeId));
        ASSERT_NE(channel, nullptr) << k.channel;
        EXPECT_NEAR(channel->GetItemValue(k.item, kPosingFrame), k.value,
                    1e-3f * (1 + std::fabs(k.value)))
            << k.channel << " item " << k.item;
    }
    bool ok = false;
    const std::string report =
        RunProgram({std::string(VeskProgramFile()), "--print", "--frame", "10", projectPath}, ok);
    ASSERT_TRUE(ok) << report;
    const std::string line = "Stage/Shortcut to Box/Base pivot = ";
    const std::size_t at = report.find(line);
    ASSERT_NE(at, std::string::npos) << report;
    std::istringstream numbers(report.substr(at + line.size()));
    Vec3 printed;
    numbers >> printed.x >> printed.y >> printed.z;
    // Lift alone lifts Base by 9 at frame 10 from (5, 5, 0): the drag moved it elsewhere.
    EXPECT_GT((printed - Vec3(5, 14, 0)).Length(), 0.5f) << report.substr(at, 80);
}

} // namespace
