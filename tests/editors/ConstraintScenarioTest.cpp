// A person's way to a constraint's target: the studio whose Lift gives Lid an Aim At with no
// target, Lift's window opened, the constraint chosen in the tree, its pick button pressed and
// Base clicked in the front view; the action saved and the project printed by the program.
#include "ActionWindowFixture.h"
#include "BuildOutputs.h"

#include "animation/Constraint.h"
#include "foundation/ViewProjection.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "shell/frame/CPropertyBar.h"

#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

constexpr int kSaveActionCommand = 57603;
constexpr int kScenarioLeftView = 2;

// The three numbers after "<path> = " in the program's report.
bool ReportedPoint(const std::string& report, const std::string& path, Vec3& point) {
    const std::size_t at = report.find(path + " = ");
    if (at == std::string::npos)
        return false;
    std::istringstream numbers(report.substr(at + path.size() + 3));
    return static_cast<bool>(numbers >> point.x >> point.y >> point.z);
}

// How far `point` lies from the line through `from` and `to`.
float DistanceFromLine(const Vec3& point, const Vec3& from, const Vec3& to) {
    const Vec3 along = to - from;
    const float length = along.Length();
    return length == 0 ? (point - from).Length() : (point - from).Cross(along).Length() / length;
}

class ConstraintScenarioTest : public ActionWindowFixture {
protected:
    void SetUp() override {
        for (const auto& entry :
             std::filesystem::directory_iterator(TestDataPath("editors/AimAtLid")))
            std::filesystem::copy(entry.path(), folder.Path() / entry.path().filename());
        ASSERT_NO_FATAL_FAILURE(StartProgram((folder.Path() / "Studio.prj").string()));
        Project* project = GetCurrentProject();
        ASSERT_NE(project, nullptr);
        lift = dynamic_cast<ActionCache*>(project->FindInTreeByTitle(String("Lift"), 0));
        box = dynamic_cast<FigureCache*>(project->FindInTreeByTitle(String("Box"), 0));
        ASSERT_TRUE(lift && box);
    }
    QPoint WindowOf(const Vec3& world) {
        Vec3 point = view->renderInfo->worldToView.TransformPoint(world);
        view->renderInfo->ProjectViewPoint(point);
        return QPoint(int(std::lround(point.x)), int(std::lround(point.y)));
    }
    Bone* BoneOf(const char* name) { return FindBoneByName(document->figure, String(name)); }
    Vec3 PivotOf(Bone* bone) { return bone->matrix3.TransformPoint(bone->definition->pivot); }
    Vec3 EndOf(Bone* bone) { return bone->matrix3.TransformPoint(bone->definition->end); }
};

TEST_F(ConstraintScenarioTest, LidIsAimedAtBasePickedInTheFrontViewAndKeepsItAfterSaving) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    window = view->GetViewWindow();
    auto* aim = static_cast<OneTargetConstraint*>(
        LiftChannel("Lid")->FindChild(String("Aim At \"\""), AimAtConstraint::kTypeId));
    ASSERT_NE(aim, nullptr);
    ASSERT_TRUE(aim->target.HasNoNames());

    SelectInTree(aim);
    CPropertyDialog& page = main->PropertyPanel().Dialog();
    ASSERT_EQ(page.ShownPageId(), 214);
    auto* pick = qobject_cast<QCheckBox*>(page.GetDlgItem(1408));
    ASSERT_NE(pick, nullptr);
    QTest::mouseClick(pick, Qt::LeftButton);
    EXPECT_TRUE(GetApp().CommandMode.IsMode(kCommandModePickTarget));
    EXPECT_EQ(view->CursorId(), 1408);

    // Straight from the front Lid hides Base, which runs along the line of sight behind it: the
    // front view is turned a little so that Base shows beside Lid; the press goes halfway
    // along Base.
    ASSERT_EQ(view->renderInfo->viewKind, 0);
    Matrix34& toView = view->renderInfo->worldToView;
    toView = RotationY(0.5f) * toView;
    view->renderInfo->viewToWorld = toView.InverseRigid();
    view->DrawNow();
    const QPoint base = WindowOf((PivotOf(BoneOf("Base")) + EndOf(BoneOf("Base"))) * 0.5f);
    host.ScriptKeyState(false, false, false, true, false);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, base);
    host.ScriptKeyState(false, false, false, false, false);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, base);
    QApplication::processEvents();
    EXPECT_EQ(aim->target.object, BoneOf("Base"));
    EXPECT_STREQ(aim->target.boneName.CStr(), "Base");
    EXPECT_STREQ(aim->target.objectName.CStr(), kThisObject);
    EXPECT_STREQ(aim->GetName().CStr(), "Aim At \"Base\"");
    EXPECT_TRUE(GetApp().CommandMode.IsMode(kCommandModeEdit));

    // The window shows Lid turned to Base's pivot.
    Bone* lid = BoneOf("Lid");
    EXPECT_LT(DistanceFromLine(EndOf(lid), PivotOf(lid), PivotOf(BoneOf("Base"))), 1e-3f);
    // From the left the lid's points, which follow Lid, fold back over the box.
    view->SetViewAngle(kScenarioLeftView);
    view->ZoomToFit();
    view->DrawNow();
    EXPECT_TRUE(KeepPicture("lid-aimed-at-base.png"));

    ASSERT_TRUE(main->SendCommand(kSaveActionCommand));
    bool ok = false;
    const std::string report = RunProgram({std::string(VeskProgramFile()), "--print", "--frame",
                                           "1", (folder.Path() / "Studio.prj").string()},
                                          ok);
    ASSERT_TRUE(ok) << report;
    EXPECT_NE(report.find("Aim At \"Base\""), std::string::npos) << report;
    Vec3 lidPivot, lidEnd, basePivot;
    ASSERT_TRUE(ReportedPoint(report, "Stage/Shortcut to Box/Base/Lid end", lidEnd)) << report;
    ASSERT_TRUE(ReportedPoint(report, "Stage/Shortcut to Box/Base/Lid pivot", lidPivot));
    ASSERT_TRUE(ReportedPoint(report, "Stage/Shortcut to Box/Base pivot", basePivot));
    EXPECT_LT(DistanceFromLine(lidEnd, lidPivot, basePivot), 1e-3f)
        << lidEnd.x << " " << lidEnd.y << " " << lidEnd.z;
}

} // namespace
