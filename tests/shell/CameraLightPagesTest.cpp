// The pages of cameras, lights and null objects on the real property panel off screen: a
// definition's edits reach every placed copy, a placed object's edits key its channel at the
// frame bar's frame, and the pages enable and show what the object holds.
#include "ModalScript.h"
#include "PropertyPanelFixture.h"
#include "TestSupport.h"
#include "animation/ObjectSkeletalChannels.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/NullObject.h"
#include "images/Rotoscope.h"
#include "model/ObjectCacheContainer.h"
#include "platform/Profile.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/ShellWorkspace.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Drives the property pages of cameras, lights and null objects as a user would and checks where
// each edit lands. SetUp adds a scene to the fixture's project; each test then makes its objects,
// shows a page by its number, types, clicks or picks a colour, and reads back fields, flags and
// channel keys. An edit on a definition changes the definition and the objects placed from it,
// while an edit of an animated value on a placed object becomes a key in that object's own
// channel. Tests that check keys set the frame bar first, because the key lands at its frame.
class CameraLightPagesTest : public PropertyPanelFixture {
protected:
    void SetUp() override {
        PropertyPanelFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this test
        // the lines below would go on with a project that may not exist.
        if (HasFatalFailure())
            return;
        scene = new Chor;
        scene->SetName("Scene");
        // The frames that the tests key, 4, 5 and 10, lie within these 30.
        scene->frameCount = 30;
        project->AppendChild(scene);
    }
    // Picks (r, g, b) in the well's colour dialog.
    void PickWellColor(int id, const QColor& colour) {
        // The script has to be in place before the click, because the dialog is modal and the
        // click does not return until it is answered.
        ModalScript script;
        script.Run([colour](QDialog& chooser) {
            // The cast is to a reference, so a dialog of another kind throws std::bad_cast instead
            // of being accepted unnoticed.
            auto& colours = dynamic_cast<QColorDialog&>(chooser);
            colours.setCurrentColor(colour);
            colours.accept();
        });
        Button(id)->click();
    }
    // The item's value at the frame if a key stands there, or -1 when the object has no channel or
    // no key at that frame. The values the tests expect are all positive, so -1 cannot pass for
    // one of them.
    static float KeyAt(const Bone& object, int item, float frame) {
        bool keyed = false;
        const float value =
            object.channel ? object.channel->GetItemValueKeyed(item, frame, keyed) : 0;
        return keyed ? value : -1;
    }

    Chor* scene = nullptr;
};

TEST_F(CameraLightPagesTest, GameOnTheDefinitionPageReachesEveryPlacedCamera) {
    Camera* first = scene->NewCamera();
    ASSERT_NE(first, nullptr);
    CameraCache* definition = first->GetCameraCache();
    // A second camera placed from the same definition, so that one edit has two copies to reach.
    Camera* second = Camera::CameraFromCache(definition, scene, false, true);
    ASSERT_NE(second, nullptr);
    ShowPage(definition, 228);
    const QTabBar& tabs = main->PropertyPanel().TabCtrl().TabBar();
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(0), "Attributes");
    EXPECT_EQ(tabs.tabText(1), "Bone");
    EXPECT_TRUE(Button(1204)->isChecked());
    EXPECT_EQ(Edit(1214)->text(), "50.00");
    EXPECT_EQ(Edit(1429)->text(), "600.00");

    Click(1203);
    EXPECT_EQ(definition->type, kCameraGame);
    EXPECT_TRUE(definition->IsModified());

    Type(1214, "35");
    EXPECT_FLOAT_EQ(definition->focalLength, 35);
    // Each placed camera was evaluated again from the definition.
    EXPECT_FLOAT_EQ(first->focalLength, 35);
    EXPECT_FLOAT_EQ(second->focalLength, 35);
    // The new focal length came from the definition alone: the edit gave the placed camera no
    // channel, and so no key.
    EXPECT_EQ(first->channel, nullptr);
}

TEST_F(CameraLightPagesTest, ABackgroundPickedOnEitherPageGivesItsFloatsAndKeysThePlacedCamera) {
    Camera* camera = scene->NewCamera();
    ASSERT_NE(camera, nullptr);
    CameraCache* definition = camera->GetCameraCache();
    ShowPage(definition, 228);
    PickWellColor(1024, QColor(128, 64, 255));
    // The definition holds each colour part twice, as a float from 0 to 1 and as a byte: a red of
    // 128 is 128 / 255, about 0.502, here and plain 128 in backgroundColor.
    EXPECT_FLOAT_EQ(definition->backgroundRed, 128 / 255.0f);
    EXPECT_FLOAT_EQ(definition->backgroundGreen, 64 / 255.0f);
    EXPECT_FLOAT_EQ(definition->backgroundBlue, 1.0f);
    EXPECT_EQ(definition->backgroundColor[0], 128);

    main->GetFrameBar().SetFrame(4);
    ShowPage(camera, 1556);
    PickWellColor(1024, QColor(128, 64, 255));
    EXPECT_FLOAT_EQ(camera->backgroundRed, 128 / 255.0f);
    EXPECT_FLOAT_EQ(camera->backgroundGreen, 64 / 255.0f);
    EXPECT_FLOAT_EQ(camera->backgroundBlue, 1.0f);
    // Keys hold the colour on the 0 to 255 scale while the camera's fields hold it from 0 to 1, so
    // one pick gives 128 here and about 0.502 there.
    EXPECT_FLOAT_EQ(KeyAt(*camera, kItemRedBackground, 4), 128);
    EXPECT_FLOAT_EQ(KeyAt(*camera, kItemGreenBackground, 4), 64);
    EXPECT_FLOAT_EQ(KeyAt(*camera, kItemBlueBackground, 4), 255);
}

TEST_F(CameraLightPagesTest, AFocalLengthTypedOnAPlacedCameraKeysItsChorChannelOnly) {
    Camera* camera = scene->NewCamera();
    ASSERT_NE(camera, nullptr);
    CameraCache* definition = camera->GetCameraCache();
    // A newly placed camera has no channel, so one found later must come from the edit.
    ASSERT_EQ(camera->channel, nullptr);
    // Placing the camera may have marked the definition modified; cleared here, the flag tells at
    // the end whether the edit on the placed camera touched it.
    definition->ClearModified();
    main->GetFrameBar().SetFrame(10);
    ShowPage(camera, 1556);
    const QTabBar& tabs = main->PropertyPanel().TabCtrl().TabBar();
    ASSERT_EQ(tabs.count(), 4);
    EXPECT_EQ(tabs.tabText(0), "Attributes");
    EXPECT_EQ(tabs.tabText(3), "Rotate");
    EXPECT_TRUE(Edit(1180)->text().startsWith("Camera"));
    EXPECT_TRUE(Button(1018)->isChecked());

    // Moving the focus through an edit keys nothing.
    Edit(1214)->setFocus();
    // Leaving the focal length box unchanged must not count as an edit; otherwise tabbing through
    // the page would key values nobody typed.
    Edit(1429)->setFocus();
    EXPECT_EQ(camera->channel, nullptr);

    Type(1214, "35");
    ASSERT_NE(camera->firstChorAction, nullptr);
    ASSERT_NE(camera->channel, nullptr);
    // The channel made by the first edit hangs below the camera's action in the choreography, not
    // below the shared definition.
    EXPECT_EQ(camera->channel->GetParent(), camera->firstChorAction);
    EXPECT_FLOAT_EQ(KeyAt(*camera, kItemFocalLength, 10), 35);
    EXPECT_FLOAT_EQ(camera->focalLength, 35);
    // The definition keeps its 50 while the placed camera shows 35, so other cameras placed from
    // it are not affected.
    EXPECT_FLOAT_EQ(definition->focalLength, 50);
    EXPECT_FALSE(definition->IsModified());

    // The box was found checked above, so one click turns the cone's display off.
    Click(1018);
    EXPECT_FALSE(camera->cameraFlags & kCameraConeVisible);
}

TEST_F(CameraLightPagesTest, ImportRotoscopeFillsTheCamerasFrame) {
    Camera* camera = scene->NewCamera();
    ASSERT_NE(camera, nullptr);
    ShowPage(camera, 1556);
    // The answer is given before the command runs, since the command asks for the file while it is
    // being handled.
    host.ScriptFileDialogAnswer(TestDataPath("images/maps/Tex.tga").string());
    EXPECT_EQ(camera->HandleCommand(32948, 0), 1);
    auto* rotoscope = dynamic_cast<Rotoscope*>(camera->rotoscope);
    ASSERT_NE(rotoscope, nullptr);
    // Corners (0, 0) and (1, 1) span the whole frame, so the picture starts out filling the
    // camera's view.
    EXPECT_FLOAT_EQ(rotoscope->cornerA.x, 0);
    EXPECT_FLOAT_EQ(rotoscope->cornerA.y, 0);
    EXPECT_FLOAT_EQ(rotoscope->cornerB.x, 1);
    EXPECT_FLOAT_EQ(rotoscope->cornerB.y, 1);
}

TEST_F(CameraLightPagesTest, ExportProposesTheKupNameAndWritesNothing) {
    CameraCache* definition = project->GetObjectsFolder()->NewCamera(false);
    ASSERT_NE(definition, nullptr);
    ASSERT_TRUE(definition->GetName().Equals("Camera1"));
    // The real save dialog, as the desktop program shows it.
    DesktopHost desktop;
    // The fixture's host answers file dialogs from a script; this one opens a real dialog whose
    // proposed name can be read.
    InstallHostServices(&desktop);
    ScratchFolder folder;
    // The first pass accepts the dialog and the second cancels it; both must be proposed the same
    // name, and neither may leave a file behind.
    for (bool confirm : {true, false}) {
        ModalScript script;
        QString proposed;
        script.Run([&](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            proposed = name->text();
            if (!confirm) {
                dialog.reject();
                return;
            }
            // The dialog is pointed at the scratch folder so that a file written on accepting
            // would turn up in the emptiness check at the end.
            files.setDirectory(QString::fromStdString(folder.Path().string()));
            name->setText(QStringLiteral("Camera1.kup"));
            dialog.accept();
        });
        project->SetCurrentObject(definition);
        // The command reports itself handled even when the dialog is cancelled.
        EXPECT_EQ(definition->HandleCommand(32906, 0), 1);
        EXPECT_EQ(proposed, "Camera1.kup");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // The fixture's host goes back in before desktop leaves scope, or the installed pointer would
    // refer to a destroyed object.
    InstallHostServices(&host);
}

TEST_F(CameraLightPagesTest, TheLightTypeEnablesWhatItUses) {
    Light* light = scene->NewLight();
    ASSERT_NE(light, nullptr);
    LightCache* definition = light->GetLightCache();
    struct Case {
        int radio;
        int type;
        bool size;
        bool cone;
        // "Use Shadow Maps": a bulb's shadows cannot come from a map.
        bool maps;
    };
    // The bulb comes twice, so it is reached once from the sun and once from the klieg: the second
    // time its cone controls must be switched off again, the first time its size controls must be
    // switched on.
    const Case cases[] = {{1199, kLightSun, false, false, true},
                          {1198, kLightBulb, true, false, false},
                          {1197, kLightKlieg, true, true, true},
                          {1198, kLightBulb, true, false, false}};
    for (const Case& step : cases) {
        // Each round ends on the placed light's page, so the definition's page has to be brought
        // back before the next radio button is clicked.
        ShowPage(definition, 227);
        Click(step.radio);
        EXPECT_EQ(definition->type, step.type);
        for (int id : {1207, 1210, 1208, 1211})
            EXPECT_EQ(Control(id)->isEnabled(), step.size) << step.radio << " " << id;
        for (int id : {1209, 1212, 1433, 1432})
            EXPECT_EQ(Control(id)->isEnabled(), step.cone) << step.radio << " " << id;
        EXPECT_EQ(Control(1019)->isEnabled(), step.maps) << step.radio;
        // A bulb's box says why it stays grey; a light that can take maps needs no word.
        EXPECT_EQ(Control(1019)->toolTip().toStdString(),
                  step.maps ? ""
                            : "A bulb's shadows are always traced: shadow maps are for spots and "
                              "suns.")
            << step.radio;
        // Cast Shadows off and on again leaves the box as the type has it.
        Click(1018);
        // With Cast Shadows off the map box is grey for every type, even for the sun and the
        // klieg, which can use maps.
        EXPECT_FALSE(Control(1019)->isEnabled()) << step.radio;
        Click(1018);
        EXPECT_EQ(Control(1019)->isEnabled(), step.maps) << step.radio;
        ShowPage(definition, 227);
        EXPECT_EQ(Control(1019)->isEnabled(), step.maps) << step.radio;
        // Shown afresh, the page enables the same.
        ShowPage(light, 1557);
        for (int id : {1207, 1208})
            EXPECT_EQ(Control(id)->isEnabled(), step.size) << step.radio << " " << id;
        for (int id : {1209, 1433})
            EXPECT_EQ(Control(id)->isEnabled(), step.cone) << step.radio << " " << id;
    }
}

TEST_F(CameraLightPagesTest, AConeTypedOnTheDefinitionIsStoredAsItsHalfAngle) {
    Light* light = scene->NewLight();
    ASSERT_NE(light, nullptr);
    LightCache* definition = light->GetLightCache();
    // Only a klieg enables the cone boxes, so the type is set before the page is shown and the
    // angle typed.
    definition->type = kLightKlieg;
    definition->softness = 0.5f;
    ShowPage(definition, 227);
    Type(1209, "40");
    // The box takes the full angle: 40 typed is stored as 20, and with a softness of 0.5 the inner
    // cone is half of that, 10.
    EXPECT_FLOAT_EQ(definition->coneAngle, 20);
    EXPECT_FLOAT_EQ(definition->innerConeAngle, 10);
    EXPECT_FLOAT_EQ(light->coneAngle, 20);
    Edit(1214)->setFocus();
    definition->FillPropertyPanel(-1);
    // Refilling the page doubles the stored 20 back to the 40 that was typed.
    EXPECT_EQ(Edit(1209)->text(), "40.00");

    // Shadow maps follow Cast Shadows; choosing them is a change the definition's file keeps.
    definition->ClearModified();
    Click(1019);
    EXPECT_TRUE(definition->flags & kLightUseShadowMaps);
    EXPECT_TRUE(definition->IsModified());
    // Cleared again so that the next check speaks for the Cast Shadows click alone and not for the
    // map box before it.
    definition->ClearModified();
    Click(1018);
    EXPECT_FALSE(definition->flags & kLightCastShadows);
    EXPECT_FALSE(Control(1019)->isEnabled());
    EXPECT_TRUE(definition->IsModified());
    Click(1018);
    EXPECT_TRUE(Control(1019)->isEnabled());
}

TEST_F(CameraLightPagesTest, AnIntensityTypedOnAPlacedLightKeysItInPercent) {
    Light* light = scene->NewLight();
    ASSERT_NE(light, nullptr);
    main->GetFrameBar().SetFrame(5);
    ShowPage(light, 1557);
    EXPECT_EQ(Edit(1214)->text(), "100.00");
    Type(1214, "150");
    EXPECT_FLOAT_EQ(KeyAt(*light, kItemIntensity, 5), 150);
    // The page and the key hold percent while the field holds a factor: 150 typed is keyed as 150
    // and evaluates to 1.5. The definition keeps its own 1.
    EXPECT_FLOAT_EQ(light->intensity, 1.5f);
    EXPECT_FLOAT_EQ(light->GetLightCache()->intensity, 1);

    PickWellColor(1205, QColor(10, 20, 30));
    EXPECT_FLOAT_EQ(KeyAt(*light, kItemRed, 5), 10);
    EXPECT_FLOAT_EQ(KeyAt(*light, kItemBlue, 5), 30);
    // The light's colour array starts with blue: the picked (10, 20, 30) puts 30 / 255 in element
    // 0.
    EXPECT_FLOAT_EQ(light->color[0], 30 / 255.0f);
}

TEST_F(CameraLightPagesTest, TheNullObjectsBoxSetsWireframeWhichIsSavedAndReadBack) {
    NullObject* null = scene->NewNullObject();
    ASSERT_NE(null, nullptr);
    // Cleared first, so the box starts unchecked and the click can only turn wireframe on.
    null->scriptFlags &= ~kScriptWireframe;
    ShowPage(null, 233);
    EXPECT_TRUE(Edit(1180)->text().startsWith("Null"));
    EXPECT_FALSE(Button(1361)->isChecked());
    Click(1361);
    EXPECT_TRUE(null->scriptFlags & kScriptWireframe);
    // Wireframe is a flag of the object and not an animated value, so setting it makes no channel.
    EXPECT_EQ(null->channel, nullptr);

    // Copied before the project is reopened, because the saved object is found there by its title
    // and not through the old pointer.
    const String title = null->GetTitle();
    ScratchFolder folder;
    const std::string path = (folder / "Nulls.prj").string();
    project->SetName(String(path.c_str()));
    project->SetFlags(ObjectFlags::HasFile);
    ASSERT_TRUE(project->SaveFile());
    ASSERT_TRUE(OpenProjectFile(String(path.c_str())));
    Project* reopened = GetCurrentProject();
    ASSERT_NE(reopened, nullptr);
    auto* placed = dynamic_cast<NullObject*>(reopened->FindInTreeByTitle(title, 21));
    ASSERT_NE(placed, nullptr);
    // The reopened object is a new one built from the file, so the flag can be set here only if it
    // was written and read back.
    EXPECT_TRUE(placed->scriptFlags & kScriptWireframe);
}

} // namespace
