// The constraint pages on the program's real property panel: target choosers in an action and
// in the choreography, the pick button, the enforcement and ease keys, Translate Only and the
// three limit pages.
#include "BuildOutputs.h"
#include "ChorWindowFixture.h"
#include "ModalScript.h"
#include "TestSupport.h"

#include "animation/ChannelItem.h"
#include "animation/ChannelKey.h"
#include "animation/Constraint.h"
#include "animation/PathConstraint.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "model/Bone.h"
#include "model/Figure.h"
#include "model/Path.h"
#include "platform/ids/CommandIds.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/frame/CVeskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kPanelFrame = 10;

class ConstraintPanelTest : public ChorWindowFixture {
protected:
    void TearDown() override {
        GetCurrentProject()->DeselectCurrentObject(false);
        ChorWindowFixture::TearDown();
    }
    // The constraint joins Lid's channel of Lift and the project tree, and the panel shows it.
    template <class Kind> Kind* AddToLid(Kind* constraint) {
        constraint->UpdateName();
        LiftChannel("Lid")->AppendChild(constraint);
        constraint->AddToProjectTree(false);
        Show(constraint);
        return constraint;
    }
    void Show(VeskObject* object) {
        GetCurrentProject()->SetCurrentObject(object);
        main->ShowObjectProperties();
        QApplication::processEvents();
    }
    CPropertyDialog& Page() { return main->PropertyPanel().Dialog(); }
    QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(Page().GetDlgItem(id)); }
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(Page().GetDlgItem(id)); }
    QCheckBox* Box(int id) { return qobject_cast<QCheckBox*>(Page().GetDlgItem(id)); }
    std::vector<std::string> Items(int id) {
        std::vector<std::string> items;
        for (int i = 0; i < Combo(id)->count(); ++i)
            items.push_back(Combo(id)->itemText(i).toStdString());
        return items;
    }
    // The user picks the item of that text.
    void Choose(int id, const char* text) {
        const int index = Combo(id)->findText(text);
        ASSERT_GE(index, 0) << text;
        Combo(id)->setCurrentIndex(index);
        emit Combo(id)->activated(index);
        QApplication::processEvents();
    }
    // The user types into the edit; with `leave` the focus then moves on.
    void Type(int id, const char* text, bool leave = true) {
        QLineEdit* edit = Edit(id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        if (leave)
            QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }
    void Click(int id) {
        QTest::mouseClick(Box(id), Qt::LeftButton);
        QApplication::processEvents();
    }
    void OpenAtPanelFrame() {
        ASSERT_NO_FATAL_FAILURE(OpenLift());
        view->SetViewTime(kPanelFrame);
        ASSERT_EQ(host.Workspace().GetCurrentFrameTime(), kPanelFrame);
    }
};

TEST_F(ConstraintPanelTest, InAnActionTheBoneComboListsTheModelsBonesAndPickingToggles) {
    ASSERT_NO_FATAL_FAILURE(OpenAtPanelFrame());
    auto* aim = AddToLid(new AimAtConstraint);
    ASSERT_EQ(Page().ShownPageId(), 214);
    EXPECT_FALSE(Combo(1175)->isEnabled());
    EXPECT_EQ(Combo(1175)->count(), 0);
    std::vector<std::string> bones;
    ForEachBoneInTree(document->figure->FirstChildBone(),
                      [&](Bone* bone) { bones.push_back(bone->GetName().CStr()); });
    EXPECT_EQ(Items(1176), bones);
    EXPECT_EQ(Combo(1176)->currentIndex(), -1);
    EXPECT_EQ(Edit(1180)->text(), "100.00");

    // A bone chosen names "This Object" and marks the constraint.
    Choose(1176, "Base");
    EXPECT_STREQ(aim->target.objectName.CStr(), kThisObject);
    EXPECT_STREQ(aim->target.boneName.CStr(), "Base");
    EXPECT_STREQ(aim->GetName().CStr(), "Aim At \"Base\"");
    EXPECT_TRUE(aim->HasFlags(ObjectFlags::Modified));

    // The enforcement typed is keyed at the frame bar's time when the edit is left.
    Type(1180, "50");
    ChannelItem* percentage = aim->GetEnforcementItem();
    ASSERT_NE(percentage, nullptr);
    ASSERT_NE(percentage->FindKeyAt(kPanelFrame), nullptr);
    EXPECT_FLOAT_EQ(percentage->FindKeyAt(kPanelFrame)->value, 50);

    // The pick button starts picking, with the picking cursor in the window, and ends it.
    Click(1408);
    EXPECT_TRUE(GetApp().CommandMode.IsMode(kCommandModePickTarget));
    EXPECT_TRUE(Box(1408)->isChecked());
    EXPECT_EQ(view->CursorId(), 1408);
    Click(1408);
    EXPECT_TRUE(GetApp().CommandMode.IsMode(kCommandModeEdit));
    EXPECT_FALSE(Box(1408)->isChecked());

    // A name that no bone has selects nothing.
    auto* lost = new AimAtConstraint;
    lost->target.objectName = String(kThisObject);
    lost->target.boneName = String("Nothing");
    AddToLid(lost);
    EXPECT_EQ(Items(1176), bones);
    EXPECT_EQ(Combo(1176)->currentIndex(), -1);
}

TEST_F(ConstraintPanelTest, TheSecondTargetHasCombosOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(OpenAtPanelFrame());
    auto* aimLike = AddToLid(new AimLikeTwoConstraint);
    ASSERT_EQ(Page().ShownPageId(), 216);
    EXPECT_FALSE(Combo(1181)->isEnabled());
    Choose(1182, "Base");
    EXPECT_STREQ(aimLike->secondTarget.boneName.CStr(), "Base");
    EXPECT_STREQ(aimLike->secondTarget.objectName.CStr(), kThisObject);
    EXPECT_TRUE(aimLike->target.HasNoNames());
    Choose(1176, "Base");
    EXPECT_STREQ(aimLike->target.boneName.CStr(), "Base");
    EXPECT_STREQ(aimLike->GetName().CStr(), "Aim Like Two \"Base\" and \"Base\"");
}

TEST_F(ConstraintPanelTest, InTheChoreographyAnObjectChosenIsTheWholeTarget) {
    Chor* stage = dynamic_cast<Chor*>(GetCurrentProject()->FindInTreeByTitle(String("Stage"), 0));
    ASSERT_NE(stage, nullptr);
    std::vector<std::string> objects;
    ScriptObject* placedBox = nullptr;
    for (ScriptObject* object = ScriptObject::FirstChildObject(stage); object;
         object = ScriptObject::NextSiblingObject(object)) {
        objects.push_back(object->GetName().CStr());
        if (dynamic_cast<Figure*>(object) && !placedBox)
            placedBox = object;
    }
    ASSERT_NE(placedBox, nullptr);
    SkeletalChannel* channel = placedBox->GetOrCreateChannel(1, true, false);
    ASSERT_NE(channel, nullptr);
    auto* translate = new TranslateToConstraint;
    translate->UpdateName();
    channel->AppendChild(translate);
    Show(translate);
    ASSERT_EQ(Page().ShownPageId(), 214);
    EXPECT_TRUE(Combo(1175)->isEnabled());
    EXPECT_EQ(Items(1175), objects);
    // No target yet: no object shows as one.
    EXPECT_EQ(Combo(1175)->currentIndex(), -1);
    EXPECT_EQ(Combo(1175)->currentText().toStdString(), "");

    Choose(1175, placedBox->GetName().CStr());
    EXPECT_EQ(translate->target.object, placedBox);
    EXPECT_STREQ(translate->target.objectName.CStr(), placedBox->GetName().CStr());
    EXPECT_STREQ(translate->target.boneName.CStr(), placedBox->GetName().CStr());
    // The bone combo lists the object itself, then its bones, the object chosen.
    ASSERT_GE(Combo(1176)->count(), 2);
    EXPECT_EQ(Combo(1176)->itemText(0).toStdString(), placedBox->GetName().CStr());
    EXPECT_EQ(Combo(1176)->currentIndex(), 0);
}

TEST_F(ConstraintPanelTest, ThePathPageListsTheModelsPathsAndKeysEnforceAndEase) {
    ASSERT_NO_FATAL_FAILURE(OpenAtPanelFrame());
    // A path without a spline never settles the bone: the views' warning is answered.
    host.SetAnswerNoToEverything(true);
    auto* track = new Path;
    track->SetName(String("Track"));
    box->AppendChild(track);
    auto* ride = AddToLid(new PathConstraint);
    ASSERT_EQ(Page().ShownPageId(), 248);
    EXPECT_FALSE(Combo(1175)->isEnabled());
    EXPECT_EQ(Items(1176), std::vector<std::string>{"Track"});
    Choose(1176, "Track");
    EXPECT_EQ(ride->path, track);
    EXPECT_STREQ(ride->pathName.CStr(), "Track");
    EXPECT_STREQ(ride->objectName.CStr(), kThisObject);

    Type(1180, "40");
    Type(1181, "25");
    ASSERT_NE(ride->enforcementItem, nullptr);
    ASSERT_NE(ride->easeItem, nullptr);
    EXPECT_FLOAT_EQ(ride->GetEnforcement(kPanelFrame), 40);
    EXPECT_FLOAT_EQ(ride->GetPathParameter(kPanelFrame), 0.25f);

    // Translate Only flips its bit and marks the constraint, so the next save writes it.
    ride->ClearFlags(ObjectFlags::Modified);
    Click(1018);
    EXPECT_TRUE(ride->options & kPathTranslateOnly);
    EXPECT_TRUE(ride->HasFlags(ObjectFlags::Modified));
    Click(1408);
    EXPECT_TRUE(GetApp().CommandMode.IsMode(kCommandModePickPath));
    Click(1408);
    EXPECT_TRUE(GetApp().CommandMode.IsMode(kCommandModeEdit));
    GetCurrentProject()->DeselectCurrentObject(false);
    delete ride;
    delete track;
}

TEST_F(ConstraintPanelTest, TheLimitPagesShowTakeAndClampTheirValues) {
    ASSERT_NO_FATAL_FAILURE(OpenAtPanelFrame());
    // Vector limits are percentages, taken while they are typed.
    auto* vector = new VectorLimits;
    vector->minimum[0] = 0.5f;
    AddToLid(vector);
    ASSERT_EQ(Page().ShownPageId(), 215);
    EXPECT_EQ(Edit(1023)->text(), "50.00");
    EXPECT_EQ(Edit(1046)->text(), "100.00");
    vector->ClearFlags(ObjectFlags::Modified);
    Type(1023, "25", false);
    EXPECT_FLOAT_EQ(vector->minimum[0], 0.25f);
    EXPECT_TRUE(vector->HasFlags(ObjectFlags::Modified));

    // Euler limits are degrees as they stand.
    auto* euler = AddToLid(new EulerLimits);
    ASSERT_EQ(Page().ShownPageId(), 218);
    Type(1042, "45", false);
    EXPECT_FLOAT_EQ(euler->maximum[1], 45);

    // Spherical limits are taken when left, kept within each other.
    auto* spherical = new SphericalLimits;
    spherical->minimum[1] = -45;
    spherical->maximum[1] = 45;
    AddToLid(spherical);
    ASSERT_EQ(Page().ShownPageId(), 217);
    Type(1183, "200");
    EXPECT_FLOAT_EQ(spherical->minimum[2], spherical->maximum[2]);
    EXPECT_EQ(Edit(1183)->text(), "180.00");
    // A limit left as it was marks nothing; one changed marks the constraint.
    spherical->ClearFlags(ObjectFlags::Modified);
    Type(1182, Edit(1182)->text().toUtf8().constData());
    EXPECT_FALSE(spherical->HasFlags(ObjectFlags::Modified));
    Type(1182, "-30");
    EXPECT_FLOAT_EQ(spherical->minimum[0], -30);
    EXPECT_TRUE(spherical->HasFlags(ObjectFlags::Modified));

    // A longitude range of 180 or more allows no negative latitude; the user is told.
    ModalScript script;
    script.Press(QMessageBox::Ok);
    Type(1181, "-90");
    Type(1024, "90");
    EXPECT_FLOAT_EQ(spherical->minimum[0], 0);
    EXPECT_EQ(Edit(1182)->text(), "0.00");
    EXPECT_EQ(script.Shown(),
              QStringList{"Negative Latitude values only allowed with a Longitude range of "
                          "less than 180"});
}

// Ease typed at the frame a choreography window shows moves the constrained box along its path
// there and then, to where the saved project puts it at that frame.
TEST_F(ConstraintPanelTest, EaseTypedInAChoreographyMovesTheObjectAtTheFrameShown) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    ScriptObject* placed = Placed(*stage, "Shortcut to Box");
    ASSERT_NE(placed, nullptr);
    SkeletalChannel* channel = placed->GetOrCreateChannel(1, true, false);
    ASSERT_NE(channel, nullptr);
    auto* ride = new PathConstraint;
    ride->UpdateName();
    channel->AppendChild(ride);
    ride->AddToProjectTree(false);
    Show(ride);
    Choose(1175, "Path1");
    ASSERT_NE(ride->path, nullptr);
    CVeskEdit& frameEdit = main->GetFrameBar().Edit();
    frameEdit.setFocus();
    frameEdit.selectAll();
    QTest::keyClicks(&frameEdit, "15");
    QTest::keyClick(&frameEdit, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FLOAT_EQ(chorDoc->time, 15);
    const Vec3 before = placed->matrix3.TransformPoint(Vec3(0, 0, 0));

    Type(1181, "80");
    const Vec3 shown = placed->matrix3.TransformPoint(Vec3(0, 0, 0));
    EXPECT_GT((shown - before).Length(), 1);
    ASSERT_TRUE(main->SendCommand(kCommandSaveProject));
    bool ok = false;
    const std::string report = RunProgram({std::string(VeskProgramFile()), "--print", "--frame",
                                           "15", (folder.Path() / "Studio.prj").string()},
                                          ok);
    ASSERT_TRUE(ok) << report;
    const std::string key = "Stage/Shortcut to Box position = ";
    const std::size_t line = report.find(key);
    ASSERT_NE(line, std::string::npos) << report;
    Vec3 saved;
    std::istringstream(report.substr(line + key.size())) >> saved.x >> saved.y >> saved.z;
    EXPECT_NEAR(shown.x, saved.x, 1e-3f);
    EXPECT_NEAR(shown.y, saved.y, 1e-3f);
    EXPECT_NEAR(shown.z, saved.z, 1e-3f);
}

} // namespace
