// The material nodes' pages as the panel shows them and keys what is typed into them.
#include "app/Project.h"
#include "materials/CheckerNode.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/TurbulenceNode.h"
#include "platform/PropertyDialog.h"

#include "MaterialTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The notification codes of Windows edit controls for losing the focus and for changed text. Node
// pages key a typed value on the first and leave the channel alone on the second.
constexpr int kKillFocus = 0x200;
constexpr int kTextChange = 0x300;

// Drives the pages through a recorder that stands in for the property dialog: a test puts a text
// or colour into a control, sends its notification, then looks at the node's keys or at what the
// panel shows.
class MaterialPages : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        panel = &HeadlessPropertyDialog();
        // The recorder is shared between tests, so controls left by an earlier one are cleared
        // here and again in TearDown.
        panel->Clear();
        project = CreateProject("Project1");
        material = project->GetMaterialsFolder()->NewMaterial(false);
        // The cast is unchecked and relies on a new material starting with an attribute node as
        // its root.
        attribute = static_cast<AttributeNode*>(material->GetRootNode());
    }
    void TearDown() override {
        panel->Clear();
        delete GetCurrentProject();
    }

    // A control that was never written to gives its own text, which keeps it apart from one that
    // was blanked with a single space.
    std::string Shown(int id) const {
        const PropertyDialogRecorder::Control* control = panel->Find(id);
        return control ? control->text : "(never set)";
    }
    // The key of the node's item at the frame; -1 when none.
    static float KeyAt(MaterialNode& node, int item, float frame) {
        MaterialNodeChannel* channel = node.GetChannel();
        bool keyed = false;
        const float value = channel ? channel->GetItemValueKeyed(item, frame, keyed) : 0;
        return keyed ? value : -1;
    }

    HeadlessHost* host = nullptr;
    PropertyDialogRecorder* panel = nullptr;
    Project* project = nullptr;
    MaterialCache* material = nullptr;
    AttributeNode* attribute = nullptr;
};

TEST_F(MaterialPages, ARecordWithNothingSetShowsBlanksAndKeepsTheWells) {
    KeyAtFrameOne(*attribute, {{kDiffuseRed, 255}, {kSpecularSize, 30}, {kRefraction, 50}});
    // Keyed here, not through the page: the node reads its channel again.
    attribute->ClearAnimatedFlags();
    attribute->InitPropertyPage(238);
    attribute->FillPropertyPanel(-1);
    // Red sits in the low byte of a well colour, so diffuse red 255 with no green or blue gives
    // 0x0000ff.
    EXPECT_EQ(panel->GetWellColor(1243), 0x0000ffu);
    // Refraction is shown as 1 plus a hundredth of the key: 50 becomes 1.50. The specular size is
    // shown as keyed.
    EXPECT_EQ(Shown(1247), "1.50");
    EXPECT_EQ(Shown(1249), "30.00");
    attribute->InitPropertyPage(238);
    EXPECT_EQ(panel->Find(1254)->spinPosition, 1);
    EXPECT_EQ(panel->Find(1254)->spinHighest, 2);
    EXPECT_EQ(panel->Find(1020)->check, 1);
    EXPECT_EQ(panel->Find(1019)->check, 0);

    // A new page for a record with nothing set: every edit blank, the wells as they were.
    panel->Clear();
    SurfaceAttributes plain;
    // This flag moves the check from control 1020 to control 1019.
    plain.flags = 0x8000;
    plain.InitPanelControls();
    plain.FillPanel();
    for (int edit : {1244, 1248, 1257, 1245, 1246, 1247, 1249, 1028})
        EXPECT_EQ(Shown(edit), " ") << edit;
    EXPECT_EQ(panel->GetWellColor(1243), 0x0000ffu);
    EXPECT_EQ(panel->Find(1019)->check, 1);
    EXPECT_EQ(panel->Find(1020)->check, 0);
}

TEST_F(MaterialPages, AControlsValueGoesIntoTheRecordOnAnyNotification) {
    struct RecordCase {
        int control;
        float SurfaceAttributes::*field;
        float expected;
    };
    // The same text "50" goes into every control. Most fields store it as a fraction, 0.5, but
    // refraction keeps the plain 50.
    const RecordCase cases[] = {
        {1244, &SurfaceAttributes::ambiance, 0.5f},
        {1245, &SurfaceAttributes::reflectivity, 0.5f},
        {1247, &SurfaceAttributes::refraction, 50},
        {1248, &SurfaceAttributes::roughness, 0.5f},
        {1249, &SurfaceAttributes::specularSize, 0.5f},
        {1257, &SurfaceAttributes::roughnessScale, 0.5f},
        {1028, &SurfaceAttributes::specularIntensity, 0.5f},
    };
    SurfaceAttributes record;
    for (const RecordCase& control : cases) {
        panel->SetItemText(control.control, "50");
        // A record has no keys, so it takes the value as soon as the text changes and does not
        // wait for the focus to leave.
        EXPECT_TRUE(record.OnPanelCommand(control.control, kTextChange)) << control.control;
        EXPECT_FLOAT_EQ(record.*control.field, control.expected) << control.control;
    }
    panel->SetItemText(1246, "25");
    record.OnPanelCommand(1246, 0);
    EXPECT_FLOAT_EQ(record.transparency[2], 0.25f);
    // Pure red ends up as 1 in element 2 and leaves element 0 at 0: the record holds its colour
    // with blue first.
    panel->SetWellColor(1024, 0x0000ff);
    record.OnPanelCommand(1024, 1125);
    EXPECT_FLOAT_EQ(record.specularColor[2], 1);
    EXPECT_FLOAT_EQ(record.specularColor[0], 0);
    record.OnPanelCommand(1019, 0);
    EXPECT_EQ(record.flags, 0x8000);
    record.OnPanelCommand(1020, 0);
    EXPECT_EQ(record.flags, 0);
    // An id the record does not know is answered with false, so a caller can tell that nothing was
    // handled.
    EXPECT_FALSE(record.OnPanelCommand(1390, 0));
}

TEST_F(MaterialPages, AnAttributeEditKeysTheCurrentFrameWhenItLosesTheFocus) {
    host->Workspace().SetCurrentFrameTime(12);
    attribute->InitPropertyPage(238);
    panel->SetItemText(1244, "40");
    // The change is answered as handled but creates no channel, so half-typed numbers never become
    // keys.
    EXPECT_EQ(attribute->HandleCommand(1244, kTextChange), 1);
    EXPECT_EQ(attribute->GetChannel(), nullptr);
    EXPECT_EQ(attribute->HandleCommand(1244, kKillFocus), 1);
    EXPECT_FLOAT_EQ(KeyAt(*attribute, kAmbiance, 12), 40);

    // Height and refraction key what the node reads back as the typed number.
    struct TypedCase {
        int control;
        const char* text;
        int item;
        float keyed;
        const char* shownAgain;
    };
    // Each text is keyed, then shown again from the key. Roughness 20 is stored five times larger,
    // as 100; refraction 1.5 becomes (1.5 - 1) * 100 = 50. Text that is no number, and "inf", are
    // keyed as 0, so no infinite value gets into a channel.
    for (const TypedCase& typed : {TypedCase{1248, "20", kRoughness, 100, "20.00"},
                                   TypedCase{1247, "1.5", kRefraction, 50, "1.50"},
                                   TypedCase{1245, "junk", kReflectivity, 0, "0.00"},
                                   TypedCase{1246, "inf", kTransparency, 0, "0.00"}}) {
        panel->SetItemText(typed.control, typed.text);
        attribute->HandleCommand(typed.control, kKillFocus);
        EXPECT_FLOAT_EQ(KeyAt(*attribute, typed.item, 12), typed.keyed) << typed.control;
        attribute->FillPropertyPanel(238);
        EXPECT_EQ(Shown(typed.control), typed.shownAgain) << typed.control;
    }

    // A refresh leaves alone the edit being typed in.
    panel->SetItemText(1244, "77");
    // Without the focus on this edit, the refill would put the keyed 40 back over the 77 still
    // being typed.
    panel->SetFocusedEdit(1244);
    attribute->FillPropertyPanel(238);
    EXPECT_EQ(Shown(1244), "77");
}

TEST_F(MaterialPages, AColourPickKeysTheDiffuseItemsAndRedrawsTheIconsUpward) {
    MaterialNode* checker = attribute->ChangeType(33026);
    // The change of type puts a checker on top, so the attribute to edit is fetched again from
    // beneath it.
    auto* leaf = static_cast<AttributeNode*>(checker->FirstChildNode());
    const int checkerIcon = checker->iconIndex;
    // Taken as a baseline because only the growth of this count matters.
    const int replacements = DefaultHeadlessHost().ProjectTree().ImageReplacements();
    host->Workspace().SetCurrentFrameTime(5);
    panel->SetWellColor(1243, 0x804020); // red 0x20, green 0x40, blue 0x80
    EXPECT_EQ(leaf->HandleCommand(1243, 1125), 1);
    EXPECT_FLOAT_EQ(KeyAt(*leaf, kDiffuseRed, 5), 0x20);
    EXPECT_FLOAT_EQ(KeyAt(*leaf, kDiffuseGreen, 5), 0x40);
    EXPECT_FLOAT_EQ(KeyAt(*leaf, kDiffuseBlue, 5), 0x80);
    // The leaf's picture is drawn first, the checker's drawn again in its place.
    EXPECT_NE(leaf->iconIndex, 0);
    EXPECT_EQ(checker->iconIndex, checkerIcon);
    // Exactly one replacement, the checker's; the leaf's new picture does not count as one.
    EXPECT_EQ(DefaultHeadlessHost().ProjectTree().ImageReplacements(), replacements + 1);
}

TEST_F(MaterialPages, EveryEditOfTheAttributePageMarksTheMaterialModified) {
    // Clears an object, its later siblings and everything below them; null ends both the loop and
    // the recursion. The lambda is held in a std::function so that it can call itself by name.
    const std::function<void(VeskObject*)> clearMarks = [&](VeskObject* object) {
        for (; object; object = object->GetNextSibling()) {
            object->ClearModified();
            clearMarks(object->GetFirstChild());
        }
    };
    panel->SetWellColor(1243, 0x804020);
    panel->SetItemText(1244, "40");
    // Colour wells and check controls take effect on code 0, but the edit needs the loss of focus
    // before it changes anything.
    const struct {
        int control;
        int code;
    } edits[] = {{1243, 0}, {1024, 0}, {1244, kKillFocus}, {1019, 0}, {1020, 0}};
    for (const auto& edit : edits) {
        // Cleared before every edit, so the mark checked afterwards can come only from that edit.
        clearMarks(material);
        ASSERT_FALSE(material->IsSubtreeModified());
        EXPECT_EQ(attribute->HandleCommand(edit.control, edit.code), 1);
        EXPECT_TRUE(material->IsSubtreeModified()) << edit.control;
    }
}

TEST_F(MaterialPages, ProceduralEditsKeyFrameOneAndShowTheirUnits) {
    auto* checker = static_cast<CheckerNode*>(attribute->ChangeType(33026));
    // Frame 20 is current, yet the key is expected at frame 1: procedural settings do not follow
    // the current frame as attribute edits do.
    host->Workspace().SetCurrentFrameTime(20);
    checker->InitPropertyPage(241);
    panel->SetItemText(1248, "30");
    EXPECT_EQ(checker->HandleCommand(1248, kTextChange), 1);
    EXPECT_EQ(checker->GetChannel(), nullptr);
    EXPECT_EQ(checker->HandleCommand(1248, kKillFocus), 1);
    EXPECT_FLOAT_EQ(KeyAt(*checker, 3, 1), 30);
    // The node's own field changes with the key, with no separate animation step in between.
    EXPECT_FLOAT_EQ(checker->scale.x, 30);
    EXPECT_EQ(panel->Find(1268)->spinLowest, -10000);
    EXPECT_EQ(checker->HandleCommand(1999, kKillFocus), 0);

    TurbulenceNode* turbulence = checker->AddTurbulence();
    turbulence->FillPropertyPanel(243);
    EXPECT_EQ(Shown(1248), "100.00");
    EXPECT_EQ(Shown(1274), "100.00");
    panel->SetItemText(1274, "50");
    turbulence->HandleCommand(1274, kKillFocus);
    // Amplitude is typed in tenths: 50 on the page is 5 in the node.
    EXPECT_FLOAT_EQ(turbulence->amplitude, 5);
    // Another node's page is left alone.
    checker->FillPropertyPanel(243);
    EXPECT_EQ(Shown(1274), "50");
}

} // namespace
