// The model's and the placed model's pages on the real property panel off screen: the patch
// count and Calculate, the pose list, the File page's enabling, the render switches and the
// draw modes under the override, the bone pages' templates, and the file names that the File
// pages and the "Shortcut To:" fields of every kind shorten from the front to fit.
#include "ModalScript.h"
#include "PropertyPanelFixture.h"
#include "TestSupport.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "foundation/MemoryStream.h"
#include "materials/AttributeGroups.h"
#include "materials/Material.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/SurfaceAttributes.h"
#include "materials/SurfacePanelControls.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"
#include "platform/Profile.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/ShellWorkspace.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Each test shows one object's page through the base fixture, drives its controls by numeric id,
// then checks the object's own fields or the text shown. SetUp puts the example box model into the
// project's objects folder before each test, so a test may change the model's flags, name or
// records freely.
class ModelPagesTest : public PropertyPanelFixture {
protected:
    void SetUp() override {
        PropertyPanelFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the load below would run on a half-built project.
        if (HasFatalFailure())
            return;
        String path(ExamplePath("Box.mdl").c_str());
        box = FindOrLoadModelFile(path, project->GetObjectsFolder(), false);
        ASSERT_NE(box, nullptr);
    }

    // The box's first group; null when it has none.
    GroupObject* FirstGroup() const {
        // Only direct children are looked at; other kinds of child are passed over, and a group
        // nested deeper is not found.
        for (VeskObject* child = box->GetFirstChild(); child; child = child->GetNextSibling())
            if (auto* group = dynamic_cast<GroupObject*>(child))
                return group;
        return nullptr;
    }

    // Set by SetUp and never deleted by this class.
    FigureCache* box = nullptr;
};

TEST_F(ModelPagesTest, ThePatchCountIsBlankWhileStaleAndCalculateFindsThePatches) {
    // Set by hand, before the page is shown, so that the blank count does not depend on what
    // loading left in the flag.
    box->modelFlags |= kModelPatchesStale;
    ShowPage(box, 224);
    const QTabBar& tabs = main->PropertyPanel().TabCtrl().TabBar();
    ASSERT_EQ(tabs.count(), 4);
    const char* titles[] = {"General", "Attributes", "Position", "File"};
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(tabs.tabText(index), titles[index]);
    // The blank is one space, not an empty string.
    EXPECT_EQ(TextOf(1160), " ");
    auto* poses = qobject_cast<QComboBox*>(Control(1362));
    ASSERT_NE(poses, nullptr);
    // Only a lower bound, as the model's own poses may follow the "None" entry at index 0.
    ASSERT_GE(poses->count(), 1);
    EXPECT_EQ(poses->itemText(0), "None");
    EXPECT_EQ(poses->currentIndex(), 0);

    Click(1162);
    EXPECT_FALSE(box->modelFlags & kModelPatchesStale);
    // Above zero, so that the comparison below cannot pass on a count that was never found.
    ASSERT_GT(box->patches.count, 0);
    EXPECT_EQ(TextOf(1160), QString::number(box->patches.count));
}

TEST_F(ModelPagesTest, TheFilePageEnablesByEmbeddedAndHasFile) {
    ShowPage(box, 208);
    // Loaded from its own file: the separate-file button is on and enabled, the name shown.
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(Control(1141))->isChecked());
    EXPECT_TRUE(Control(1141)->isEnabled());
    EXPECT_TRUE(Control(1161)->isEnabled());
    // Only the end is compared, because the front of a long path may be cut to fit.
    EXPECT_TRUE(TextOf(1161).endsWith("Box.mdl"));

    // Embedding turns the name field and 1139 off, but the separate-file button stays enabled as
    // long as the model has its HasFile flag.
    Click(1142);
    EXPECT_TRUE(box->IsEmbedded());
    EXPECT_EQ(box->GetTreeImage(), 1);
    EXPECT_FALSE(Control(1161)->isEnabled());
    EXPECT_FALSE(Control(1139)->isEnabled());
    EXPECT_TRUE(Control(1141)->isEnabled());

    // The flag is cleared directly on the model, which is why the page is filled again before the
    // button is looked at.
    box->ClearFlags(ObjectFlags::HasFile);
    box->FillPropertyPanel(-1);
    EXPECT_FALSE(Control(1141)->isEnabled());
}

// Every box and button of the page is saved with the scene: each marks the placed model, and so
// the scene.
TEST_F(ModelPagesTest, APlacedModelsSwitchesMarkTheSceneAndTheOverrideEnablesTheDrawModes) {
    Chor* scene = new Chor;
    scene->SetName("Scene");
    project->AppendChild(scene);
    Figure* figure = Figure::FigureFromCache(box, scene, true);
    ASSERT_NE(figure, nullptr);
    // Cleared after the placing, so that a mark seen later can come only from a click.
    figure->ClearModified();
    scene->ClearModified();
    figure->scriptFlags &= ~kScriptOverridesDrawing;
    // Bit 0x8 belongs to box 1392 and bit 0x1 to box 1436. With 0x8 alone the first is checked and
    // the second is not; clicking 1392 takes the flags from 0x8 to 0, and clicking 1436 then takes
    // them from 0 to 0x1.
    figure->renderFlags = 0x8;
    ShowPage(figure, 210);
    EXPECT_TRUE(TextOf(1180).endsWith("Box.mdl"));
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(Control(1392))->isChecked());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(Control(1436))->isChecked());
    for (int id : {1169, 1170, 1171, 1361, 1362})
        EXPECT_FALSE(Control(id)->isEnabled()) << id;

    Click(1392);
    EXPECT_EQ(figure->renderFlags, 0u);
    EXPECT_TRUE(figure->IsModified());
    EXPECT_TRUE(scene->IsSubtreeModified());
    // Cleared between the clicks, or the mark of the first would hide a second box that leaves
    // none.
    figure->ClearModified();
    Click(1436);
    EXPECT_EQ(figure->renderFlags, 0x1u);
    EXPECT_TRUE(figure->IsModified());
    EXPECT_EQ(figure->channel, nullptr); // no switch keyed the placed model
    MemoryStream saved;
    saved.Open(VeskStream::kBinaryMarker);
    ASSERT_TRUE(figure->Save(saved));
    // The string is built with its length, so that a zero byte in the saved data does not end the
    // search early.
    EXPECT_NE(std::string(saved.Data(), saved.Size()).find("FrontProjectionTarget=TRUE\r\n"),
              std::string::npos);

    figure->ClearModified();
    Click(1371);
    EXPECT_TRUE(figure->scriptFlags & kScriptOverridesDrawing);
    EXPECT_TRUE(figure->IsModified());
    for (int id : {1169, 1170, 1171, 1361, 1362})
        EXPECT_TRUE(Control(id)->isEnabled()) << id;
    figure->ClearModified();
    Click(1170);
    // The draw mode is kept as a number starting at bit 1 of the script flags, hence the shift;
    // button 1170 stores the number 1.
    EXPECT_EQ((figure->scriptFlags & kScriptDrawModeMask) >> 1, 1u);
    EXPECT_TRUE(figure->IsModified());
    // Filled again from the flags, so that the checked button shows what was stored and not merely
    // what the click left on screen.
    figure->FillPropertyPanel(-1);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(Control(1170))->isChecked());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(Control(1169))->isChecked());
    Click(1371);
    for (int id : {1169, 1170, 1171, 1361, 1362})
        EXPECT_FALSE(Control(id)->isEnabled()) << id;
}

// A group's colour is saved in its model's file: the box that gives the group one marks it.
TEST_F(ModelPagesTest, AGroupsHasColorBoxMarksItsModel) {
    GroupObject* top = FirstGroup();
    ASSERT_NE(top, nullptr);
    // The group starts without a record of its own. The pointer is set to null as well, since the
    // page and the check below read it.
    delete top->surfaceAttributes;
    top->surfaceAttributes = nullptr;
    // Both are cleared, because the check on the model's subtree would also find an old mark on
    // the group.
    box->ClearModified();
    top->ClearModified();
    ShowPage(top, GroupObject::kAttributesPage);
    Click(1390);
    EXPECT_NE(top->surfaceAttributes, nullptr);
    EXPECT_TRUE(box->IsSubtreeModified());
}

// A surface box marks the model or group whose record it changes, and only then: an edit left
// as it was, the option that is on chosen again or the colour it has picked again leave the
// owner unmodified.
TEST_F(ModelPagesTest, ASurfaceBoxMarksItsOwnerOnlyWhenItChangesAValue) {
    GroupObject* top = FirstGroup();
    ASSERT_NE(top, nullptr);
    if (!top->surfaceAttributes)
        top->surfaceAttributes = new SurfaceAttributes;
    // The model holds its record by value and a group holds a pointer to one, so the owner and its
    // record are passed side by side.
    struct Owner {
        VeskObject* object;
        SurfaceAttributes* record;
    };
    for (const Owner& owner :
         {Owner{box, &box->surfaceAttributes}, Owner{top, top->surfaceAttributes}}) {
        SurfaceAttributes& record = *owner.record;
        // Known starting values, so that each case below knows what counts as unchanged: 50
        // percent ambiance, the additive flag off and a white diffuse colour.
        record.ambiance = 0.5f;
        record.flags = kAttributeAllValues;
        record.diffuseColor[0] = record.diffuseColor[1] = record.diffuseColor[2] = 1;
        ShowPage(owner.object, kSurfacePage);
        // Each box as it is left unchanged, then changed.
        struct BoxCase {
            const char* what;
            std::function<void()> unchanged, changed;
        };
        // The functions capture the loop's owner by reference, which is sound because they run
        // within the same pass.
        const BoxCase cases[] = {
            {"Ambiance", [&] { owner.object->HandleCommand(kSurfaceAmbiance, kNotifyKillFocus); },
             [&] {
                 // Setting the text and sending the notification are two steps, here and for the
                 // colour well; the command handler is called directly, as the panel would on a
                 // user's edit.
                 Edit(kSurfaceAmbiance)->setText("37");
                 owner.object->HandleCommand(kSurfaceAmbiance, kNotifyTextChange);
             }},
            {"Multiplicative", [&] { owner.object->HandleCommand(kSurfaceMultiplicative, 0); },
             [&] { owner.object->HandleCommand(kSurfaceAdditive, 0); }},
            {"Color",
             [&] {
                 GetPropertyDialog().SetWellColor(kSurfaceDiffuseWell, 0xffffff);
                 owner.object->HandleCommand(kSurfaceDiffuseWell, kNotifyWellColor);
             },
             [&] {
                 // The low byte is red: 0x0080ff has blue 0x00, green 0x80 and red 0xff, so the
                 // record ends with 0 at index 0 and 1 at index 2.
                 GetPropertyDialog().SetWellColor(kSurfaceDiffuseWell, 0x0080ff);
                 owner.object->HandleCommand(kSurfaceDiffuseWell, kNotifyWellColor);
             }},
        };
        for (const BoxCase& change : cases) {
            // The marks are cleared before each case, so that one box's change is not taken for
            // the next one's. The unchanged check asks the model's whole subtree, which covers the
            // group too.
            box->ClearModified();
            top->ClearModified();
            change.unchanged();
            EXPECT_FALSE(box->IsSubtreeModified()) << change.what << " left as it was";
            change.changed();
            EXPECT_TRUE(owner.object->IsModified()) << change.what << " changed";
        }
        // The box takes percent: 37 is stored as 0.37.
        EXPECT_FLOAT_EQ(record.ambiance, 0.37f);
        EXPECT_TRUE(record.flags & kAttributeAdditive);
        // Kept blue, green, red.
        EXPECT_FLOAT_EQ(record.diffuseColor[0], 0);
        EXPECT_FLOAT_EQ(record.diffuseColor[2], 1);
    }
}

// Deep enough that no page is wide enough for it.
const std::string kDeepFolder = "/home/animator/the first folder with a long name/the second "
                                "folder with a long name/the third folder with a long name/";

TEST_F(ModelPagesTest, ALongPathLosesItsLeadingFoldersAndAShortOneShowsWhole) {
    // The objects are only given these names; the test writes no files under them.
    box->SetName(String((kDeepFolder + "Walker.mdl").c_str()));
    auto* scene = new Chor;
    scene->SetName(String((kDeepFolder + "Stage.cho").c_str()));
    project->AppendChild(scene);
    Figure* figure = Figure::FigureFromCache(box, scene, true);
    Camera* camera = scene->NewCamera();
    ASSERT_TRUE(figure && camera && camera->cache);
    // The name goes on the cache, because the placed camera's field shows the file of its cache,
    // as the placed model's does.
    camera->cache->SetName(String((kDeepFolder + "Lens.cam").c_str()));
    MaterialCache* material = project->GetMaterialsFolder()->NewMaterial(false);
    ASSERT_NE(material, nullptr);
    material->SetName(String((kDeepFolder + "Marble.mat").c_str()));
    Material* shortcut = Material::ConstructShortcut(material, nullptr);
    ASSERT_NE(shortcut, nullptr);
    project->AppendChild(shortcut);
    ActionCache* action = project->GetActionsFolder()->NewActionCache(false);
    ASSERT_NE(action, nullptr);
    action->SetName(String((kDeepFolder + "Walk.act").c_str()));

    // Objects with a file of their own show it in 1161 on page 208. The placed model, the camera
    // and the material shortcut show their source's file in 1180, each on its own page.
    const struct {
        VeskObject* object;
        int page;
        int control;
        const char* fileName;
    } fields[] = {{box, 208, 1161, "Walker.mdl"},      {figure, 210, 1180, "Walker.mdl"},
                  {scene, 208, 1161, "Stage.cho"},     {camera, 1556, 1180, "Lens.cam"},
                  {material, 208, 1161, "Marble.mat"}, {shortcut, 250, 1180, "Marble.mat"},
                  {action, 208, 1161, "Walk.act"}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.fileName);
        ShowPage(field.object, field.page);
        const QString text = TextOf(field.control);
        // The shortened text keeps the start of the path and the whole file name, with the dots
        // standing for folders left out between them.
        EXPECT_TRUE(text.startsWith("/home/")) << text.toStdString();
        EXPECT_TRUE(text.contains("...")) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString("/") + field.fileName)) << text.toStdString();
        const QWidget* control = Control(field.control);
        // Measured in the control's own font and inner width, so the check holds whatever font the
        // platform supplies.
        EXPECT_LE(control->fontMetrics().horizontalAdvance(text), control->contentsRect().width())
            << text.toStdString();
    }

    // Only the material is renamed; the shortcut must show the new name too, as it takes it from
    // the material.
    material->SetName("/tmp/Marble.mat");
    ShowPage(material, 208);
    EXPECT_EQ(TextOf(1161), "/tmp/Marble.mat");
    ShowPage(shortcut, 250);
    EXPECT_EQ(TextOf(1180), "/tmp/Marble.mat");
}

TEST_F(ModelPagesTest, ABonesPositionPageShowsItsCoordinatesAndTakesATypedEnd) {
    SegmentCache* lid = nullptr;
    // The visit goes on after a match, so the test on lid keeps the first segment bone named
    // "Lid".
    ForEachBoneCache(box->GetFirstChildCache(), [&](BoneCache* cache) {
        if (!lid && cache->GetName().Equals("Lid"))
            lid = cache->AsSegmentCache();
    });
    ASSERT_NE(lid, nullptr);
    ShowPage(lid, 188);
    // isHidden looks at the control's own state, not at whether its parents are on screen.
    EXPECT_FALSE(Control(1280)->isHidden());
    ShowPage(lid, 191);
    EXPECT_EQ(TextOf(256), "0");
    auto* endZ = qobject_cast<QLineEdit*>(Control(1043));
    ASSERT_NE(endZ, nullptr);
    // With the old text selected the typed keys replace it; otherwise they would be added to the
    // number already there.
    endZ->setFocus();
    endZ->selectAll();
    QTest::keyClicks(endZ, "50");
    // No Tab or Enter is sent: the end follows the text as it is typed, through 5 to 50.
    EXPECT_FLOAT_EQ(lid->end.z, 50);
    EXPECT_TRUE(lid->IsModified());
}

} // namespace
