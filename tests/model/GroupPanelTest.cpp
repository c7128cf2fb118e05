// A control-point group's property pages, headless: what the Selected CP, Group and Attributes
// pages show, what their edits do (typed values the program cannot read change nothing), the
// bias setting, Flip, Create Path and the colour swatch in the tree.
#include "ModelTestSupport.h"
#include "PatchTestSupport.h"
#include "TestSupport.h"

#include "materials/SurfaceAttributes.h"
#include "model/ControlPointSelection.h"
#include "model/GroupObject.h"
#include "model/Path.h"
#include "platform/HeadlessHost.h"
#include "platform/PropertyDialog.h"

#include <cmath>

namespace {

constexpr int kPanelKillFocus = kNotifyKillFocus;
constexpr int kPanelChange = kNotifyTextChange;

// A named group of the points under the fixture's model, the project's selection marks set.
GroupObject* PanelGroupOf(FigureCache& model, const std::vector<ControlPoint*>& members) {
    auto* group = new GroupObject;
    group->SetName("Arm");
    model.AppendChild(group);
    for (ControlPoint* member : members)
        AddCPToList(group->controlPoints, member, true);
    return group;
}

// The headless panel showing `page`, emptied.
PropertyDialogRecorder& PanelOn(int page) {
    PropertyDialogRecorder& panel = HeadlessPropertyDialog();
    InstallPropertyDialog(nullptr);
    panel.Clear();
    panel.SetFocusedEdit(0);
    panel.SetShownPageId(page);
    return panel;
}

std::string PanelText(int id) {
    return HeadlessPropertyDialog().GetItemText(id);
}

// The user leaves the edit `id` with `text` in it.
void TypeAndLeave(GroupObject& group, int id, const char* text) {
    HeadlessPropertyDialog().SetItemText(id, text);
    EXPECT_EQ(group.HandleCommand(id, kPanelKillFocus), 1) << id;
}

class GroupPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        points = fixture.AddSpline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
        group = PanelGroupOf(fixture.Model(), points);
        // Points move through the bone of a placed model.
        fixture.Place(*scene);
    }
    void TearDown() override { SetCurrentControlPointReference(nullptr); }

    HeadlessHost* host = nullptr;
    TestModel fixture;
    Owned<Chor> scene{new Chor};
    std::vector<ControlPoint*> points;
    GroupObject* group = nullptr;
};

TEST_F(GroupPanelTest, TheGroupPageShowsNeutralTransformsAndUniformBiasOnly) {
    EXPECT_EQ(group->GetPropertyTitleId(), 129);
    ASSERT_EQ(group->GetPropertyPageCount(), 3);
    const PropertyPageEntry* pages = group->GetPropertyPages();
    EXPECT_EQ(pages[0].dialogId, 197);
    EXPECT_EQ(pages[1].dialogId, 196);
    EXPECT_EQ(pages[2].dialogId, 238);

    for (ControlPoint* point : points)
        point->bias1 = point->bias2 = Vec3(10, 20, 1.5f);
    points[2]->bias2.y = 25; // gamma differs on one side of one point
    PanelOn(196);
    group->FillPropertyPanel(-1);
    for (int id : {1076, 1077, 1078})
        EXPECT_EQ(PanelText(id), "100.00") << id;
    for (int id : {1073, 1074, 1075, 1048, 1053, 1056})
        EXPECT_EQ(PanelText(id), "0") << id;
    EXPECT_EQ(PanelText(1082), "10.00");
    EXPECT_EQ(PanelText(1083), "");
    EXPECT_EQ(PanelText(1084), "150.00");

    // Another page shown: nothing written.
    PanelOn(197);
    group->FillPropertyPanel(196);
    EXPECT_EQ(HeadlessPropertyDialog().Find(1076), nullptr);

    // A group without points leaves the three bias fields blank.
    auto* empty = PanelGroupOf(fixture.Model(), {});
    PanelOn(196);
    empty->FillPropertyPanel(-1);
    for (int id : {1082, 1083, 1084})
        EXPECT_EQ(PanelText(id), "") << id;
}

TEST_F(GroupPanelTest, TheSelectedCPPageShowsTheCurrentPointAndItsNumber) {
    PanelOn(197);
    group->FillPropertyPanel(-1);
    EXPECT_FALSE(HeadlessPropertyDialog().Find(1055)->enabled);
    EXPECT_FALSE(HeadlessPropertyDialog().Find(1066)->enabled);
    EXPECT_EQ(PanelText(1055), "0.00");
    EXPECT_EQ(PanelText(1066), "");

    SetCurrentControlPointReference(points[1]);
    group->FillPropertyPanel(-1);
    EXPECT_TRUE(HeadlessPropertyDialog().Find(1060)->enabled);
    EXPECT_EQ(PanelText(1055), "2.00");
    EXPECT_EQ(PanelText(1066), std::to_string(points[1]->cpid));
    // While points are added after the current one (Add Lock Mode sets that), the number is still
    // the point's own, never negated.
    fixture.Model().modelFlags |= kModelSplinePicking;
    group->FillPropertyPanel(-1);
    EXPECT_EQ(PanelText(1066), std::to_string(points[1]->cpid));

    // A typed position moves the whole group by the difference.
    TypeAndLeave(*group, 1058, "3");
    ExpectNear(points[0]->position, {0, 3, 0});
    ExpectNear(points[2]->position, {2, 5, 0});
    EXPECT_EQ(PanelText(1058), "3.00");
    // A word changes nothing and shows the coordinate again.
    TypeAndLeave(*group, 1055, "left");
    ExpectNear(points[1]->position, {2, 3, 0});
    EXPECT_EQ(PanelText(1055), "2.00");
    EXPECT_EQ(host->Beeps(), 1);
    // Only the focus loss acts; other notifications are the panel's.
    EXPECT_EQ(group->HandleCommand(1055, kPanelChange), 0);
}

TEST_F(GroupPanelTest, OffsetScaleAndRotateEditsActOnceAndWordsChangeNothing) {
    PanelOn(196);
    // A keystroke in an Offset field does nothing; leaving it moves once and shows "0".
    HeadlessPropertyDialog().SetItemText(1073, "1.5");
    EXPECT_EQ(group->HandleCommand(1073, kPanelChange), 1);
    ExpectNear(points[1]->position, {2, 0, 0});
    TypeAndLeave(*group, 1073, "1.5");
    ExpectNear(points[1]->position, {3.5f, 0, 0});
    EXPECT_EQ(PanelText(1073), "0");

    // Scale about the pivot (the origin): a word beeps and keeps the points, "0" collapses the
    // axis, and the field shows 100.00 again.
    struct ScaleCase {
        const char* text;
        float expectedY;
        int beeps;
    };
    points[2]->position = Vec3(2, 2, 0);
    for (const ScaleCase& edit : {ScaleCase{"wide", 2, 1}, ScaleCase{"", 2, 2},
                                  ScaleCase{"50", 1, 2}, ScaleCase{"0", 0, 2}}) {
        SCOPED_TRACE(edit.text);
        TypeAndLeave(*group, 1077, edit.text);
        EXPECT_NEAR(points[2]->position.y, edit.expectedY, 1e-6f);
        EXPECT_NEAR(points[2]->position.x, 2, 1e-6f);
        EXPECT_EQ(host->Beeps(), edit.beeps);
        EXPECT_EQ(PanelText(1077), "100.00");
    }

    // 30 in the Rotate X field turns about X by -30 degrees.
    points[2]->position = Vec3(0, 1, 0);
    TypeAndLeave(*group, 1048, "30");
    ExpectNear(points[2]->position, {0, std::cos(0.5235988f), -0.5f}, 1e-5f);
    EXPECT_EQ(PanelText(1048), "0");
    // The Y field's angle turns about Y: a quarter turn takes x to z.
    points[2]->position = Vec3(1, 0, 0);
    TypeAndLeave(*group, 1053, "-90");
    ExpectNear(points[2]->position, {0, 0, -1}, 1e-5f);
}

TEST_F(GroupPanelTest, BiasKeystrokesApplyToThePrimarySideAndBothSidesOfSmoothPoints) {
    PanelOn(196);
    points[0]->flags |= CP_SMOOTH;
    points[1]->flags &= ~CP_SMOOTH;
    struct Keystroke {
        const char* text;
        float alpha;
    };
    // "-" is no number yet and waits; out-of-range values are held at 180.
    for (const Keystroke& key :
         {Keystroke{"4", 4}, Keystroke{"-", 4}, Keystroke{"-4", -4}, Keystroke{"-400", -180}}) {
        SCOPED_TRACE(key.text);
        HeadlessPropertyDialog().SetFocusedEdit(0);
        HeadlessPropertyDialog().SetItemText(1082, key.text);
        HeadlessPropertyDialog().SetFocusedEdit(1082);
        EXPECT_EQ(group->HandleCommand(1082, kPanelChange), 1);
        // Added forward (the flag clear) the second triple is the primary one.
        EXPECT_EQ(points[1]->bias2.x, key.alpha);
        EXPECT_EQ(points[1]->bias1.x, 0);
        EXPECT_EQ(points[0]->bias1.x, key.alpha);
        EXPECT_EQ(points[0]->bias2.x, key.alpha);
    }
    EXPECT_EQ(host->Beeps(), 0);
    EXPECT_TRUE(fixture.Model().IsModified());

    // Added backward the first triple is the primary one; magnitude is a percentage, at least 5.
    fixture.Model().modelFlags |= kModelSplinePicking;
    const float otherSide = points[1]->bias2.z;
    HeadlessPropertyDialog().SetFocusedEdit(0);
    HeadlessPropertyDialog().SetItemText(1084, "2");
    group->HandleCommand(1084, kPanelChange);
    EXPECT_FLOAT_EQ(points[1]->bias1.z, 0.05f);
    EXPECT_FLOAT_EQ(points[1]->bias2.z, otherSide);
    EXPECT_EQ(PanelText(1084), "");
    group->SetBiasGamma(33);
    EXPECT_EQ(points[1]->bias1.y, 33);
    EXPECT_EQ(points[0]->bias2.y, 33);
}

TEST_F(GroupPanelTest, FlipTwiceRestoresAndCreatePathNamesTheNextFreePath) {
    points[1]->bias1 = Vec3(25, 5, 1);
    const std::vector<Vec3> before = {points[0]->position, points[1]->position,
                                      points[2]->position};
    group->transform.row[0].w = 1;
    EXPECT_EQ(group->HandleCommand(32929, 0), 1);
    ExpectNear(points[1]->position, {0, 0, 0});
    EXPECT_EQ(points[1]->bias1.x, -25);
    group->HandleCommand(32929, 0);
    for (std::size_t i = 0; i < before.size(); ++i)
        ExpectNear(points[i]->position, before[i]);
    EXPECT_EQ(points[1]->bias1.x, 25);

    // Without a current point nothing is made.
    group->HandleCommand(33039, 0);
    EXPECT_EQ(fixture.Model().firstPath, nullptr);
    SetCurrentControlPointReference(points[2]);
    group->HandleCommand(33039, 0);
    group->HandleCommand(33039, 0);
    for (const char* name : {"Path1", "Path2"}) {
        auto* path = dynamic_cast<Path*>(fixture.Model().FindPathByName(name));
        ASSERT_NE(path, nullptr) << name;
        EXPECT_EQ(path->spline, points[0]) << name;
        EXPECT_EQ(path->GetTreeImage(), 40);
    }
}

TEST_F(GroupPanelTest, ACreatedPathStartsAfterTheLoopCloser) {
    auto ring = fixture.AddSpline({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}, true);
    SetCurrentControlPointReference(ring[2]);
    group->CreatePath();
    auto* path = dynamic_cast<Path*>(fixture.Model().FindPathByName("Path1"));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->spline, ring[0]);
}

TEST_F(GroupPanelTest, TheColorBoxGivesAttributesWithASwatchAndTakesThemAfterAQuestion) {
    PanelOn(238);
    group->FillPropertyPanel(-1);
    EXPECT_TRUE(HeadlessPropertyDialog().Find(1390)->enabled);
    EXPECT_EQ(HeadlessPropertyDialog().Find(1390)->check, 0);
    EXPECT_FALSE(HeadlessPropertyDialog().Find(1243)->enabled);

    EXPECT_EQ(group->HandleCommand(1390, kNotifyClicked), 1);
    ASSERT_NE(group->surfaceAttributes, nullptr);
    EXPECT_EQ(group->surfaceAttributes->flags, kAttributeAllValues);
    EXPECT_EQ(HeadlessPropertyDialog().Find(1390)->check, 1);
    EXPECT_TRUE(HeadlessPropertyDialog().Find(1243)->enabled);

    // The swatch: the diffuse colour (kept blue, green, red) inside a black outline dashed with
    // white, opaque over the rectangle (1, 2)-(14, 12) only.
    group->surfaceAttributes->diffuseColor[0] = 0.0f;
    group->surfaceAttributes->diffuseColor[1] = 0.5f;
    group->surfaceAttributes->diffuseColor[2] = 1.0f;
    group->UpdateTreeIcon();
    const int swatch = group->swatchImage;
    ASSERT_NE(swatch, 0);
    EXPECT_EQ(group->GetTreeImage(), swatch);
    const TreeImagePicture* picture = host->ProjectTree().FindImage(swatch);
    ASSERT_NE(picture, nullptr);
    auto pixel = [&](int x, int y) { return picture->pixels[y * 16 + x]; };
    auto opaque = [&](int x, int y) { return picture->opaque[y * 16 + x] != 0; };
    EXPECT_EQ(pixel(7, 7), 0xff8000u);
    EXPECT_EQ(pixel(1, 5), 0u);
    EXPECT_EQ(pixel(3, 2), 0xffffffu);
    EXPECT_EQ(pixel(14, 10), 0xffffffu);
    EXPECT_TRUE(opaque(1, 2) && opaque(14, 12));
    EXPECT_FALSE(opaque(0, 7) || opaque(15, 7) || opaque(7, 1) || opaque(7, 13));
    // A second swatch replaces the first.
    const int replacements = host->ProjectTree().ImageReplacements();
    group->UpdateTreeIcon();
    EXPECT_EQ(group->swatchImage, swatch);
    EXPECT_EQ(host->ProjectTree().ImageReplacements(), replacements + 1);

    // No keeps them; Yes removes them and the plain picture comes back.
    host->ScriptMessageAnswer(kAnswerNo);
    group->HandleCommand(1390, kNotifyClicked);
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text,
              "There are attributes on this group.\nAre you sure you want to remove them?");
    EXPECT_NE(group->surfaceAttributes, nullptr);
    host->ScriptMessageAnswer(kAnswerYes);
    group->HandleCommand(1390, kNotifyClicked);
    EXPECT_EQ(group->surfaceAttributes, nullptr);
    EXPECT_EQ(group->GetTreeImage(), 4);
    EXPECT_EQ(HeadlessPropertyDialog().Find(1390)->check, 0);

    // The selection's own group cannot have attributes.
    group->options |= kGroupTemporary;
    group->FillPropertyPanel(-1);
    EXPECT_FALSE(HeadlessPropertyDialog().Find(1390)->enabled);
}

TEST(GroupPanelAttributes, DeletingAGroupWithAttributesGivesItsPatchesTheOthers) {
    FreshHost();
    TriangleModel triangle;
    FigureCache& model = triangle.fixture.Model();
    std::vector<ControlPoint*> corners = {triangle.pq[0], triangle.qr[0], triangle.rp[0]};
    GroupObject* first = PanelGroupOf(model, corners);
    GroupObject* second = PanelGroupOf(model, corners);
    for (GroupObject* group : {first, second}) {
        group->surfaceAttributes = new SurfaceAttributes;
        group->surfaceAttributes->flags = kAttributeAllValues;
    }
    model.AssignGroupAttributes();
    ASSERT_EQ(model.patches.count, 1);
    std::vector<Patch*> patches = PatchesOf(model);
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0]->groupAttributes, second->surfaceAttributes);
    SurfaceAttributes* remaining = first->surfaceAttributes;
    second->Delete();
    patches = PatchesOf(model);
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0]->groupAttributes, remaining);
}

} // namespace
