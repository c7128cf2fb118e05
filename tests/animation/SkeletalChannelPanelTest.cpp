// A skeletal channel's Translate, Scale and Rotate pages on the recording panel: the angle
// forms, world and local values through the first bone that shows the channel, the requests
// after a key, and the New Constraint commands.
#include "animation/ChannelUserLink.h"
#include "animation/Constraint.h"
#include "animation/PathConstraint.h"
#include "animation/SkeletalChannel.h"
#include "animation/SkeletalChannelOptions.h"
#include "foundation/Angles.h"
#include "model/Bone.h"
#include "platform/HeadlessHost.h"
#include "platform/PropertyDialog.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using PanelOptions = SkeletalChannelOptions;

// Drives a skeletal channel's property pages through the headless dialog and checks the keys that
// result. A test shows a page, types text into its edits and reads the keys back at time 5.
// Without a bone attached the pages work on local values; AttachUser supplies a bone and a parent
// whose matrices turn them into world values. The panel flags and the dialog live outside the
// fixture, so they are reset around each test.
class SkeletalPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        HeadlessPropertyDialog().Clear();
        SkeletalChannelPanelFlags() = PanelOptions::Vector;
        // Edits are keyed at the workspace's current time and Key reads at a literal 5, so the two
        // numbers must change together.
        host->Workspace().SetCurrentFrameTime(5);
        channel = std::make_unique<SkeletalChannel>();
    }
    void TearDown() override {
        // The user bone outlives its parent bone (children move up): it goes first, while its
        // channel is there to forget it.
        delete userBone;
        parentBone.reset();
        channel.reset();
        SkeletalChannelPanelFlags() = PanelOptions::Vector;
        HeadlessPropertyDialog().SetShownPageId(0);
    }
    void ShowPage(int page) {
        HeadlessPropertyDialog().SetShownPageId(page);
        channel->InitPropertyPage(page);
        channel->FillPropertyPanel(page);
    }
    // A missing control gives an empty text, on which the std::stof in Shown throws, so it cannot
    // pass for a 0.
    std::string Text(int id) {
        const auto* control = HeadlessPropertyDialog().Find(id);
        return control ? control->text : "";
    }
    float Shown(int id) { return std::stof(Text(id)); }
    // The user types into the edits, then leaves the last one.
    void Type(std::initializer_list<std::pair<int, const char*>> edits) {
        // One focus loss, sent for the last edit, has to key all the edits changed before it; the
        // Euler angles are typed this way.
        int last = 0;
        for (const auto& [id, text] : edits) {
            HeadlessPropertyDialog().SetItemText(id, text);
            last = id;
        }
        EXPECT_EQ(channel->HandleCommand(last, kNotifyKillFocus), 1);
    }
    // An item without a key at time 5 gives NaN. NaN compares equal to nothing, so a value check
    // fails on a missing key, and std::isnan asserts that none was written.
    float Key(int item) {
        bool keyed = false;
        const float value = channel->GetItemValueKeyed(item, 5, keyed);
        return keyed ? value : NAN;
    }
    Vec3 Keyed(int first) { return {Key(first), Key(first + 1), Key(first + 2)}; }
    // A child bone under a parent bone whose world matrix is `parentWorld`, showing the channel.
    void AttachUser(const Matrix34& parentWorld, const Matrix34& parentInverse,
                    const Matrix34& placement) {
        // The inverse is passed in, not computed here, so that a test can use a parent whose world
        // matrix has none.
        parentBone = std::make_unique<Bone>();
        userBone = new Bone;
        parentBone->AppendChild(userBone);
        parentBone->matrix3 = parentWorld;
        parentBone->matrix4 = parentInverse;
        userBone->restMatrix = placement;
        ChannelUserLink::Attach(*channel, userBone, nullptr);
    }

    HeadlessHost* host = nullptr;
    std::unique_ptr<Bone> parentBone;
    Bone* userBone = nullptr;
    std::unique_ptr<SkeletalChannel> channel;
};

void ExpectVecNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(SkeletalPanelTest, TheAngleFormsShowAndKeyTheOrientation) {
    ShowPage(232);
    // The default direction is 0, 0, 100. In the vector form the first three edits hold the
    // direction and 1230 the roll; the spherical form hides 1230 and takes the roll in 1229.
    EXPECT_EQ(Text(1227), "0.00");
    EXPECT_EQ(Text(1228), "0.00");
    EXPECT_EQ(Text(1229), "100.00");
    EXPECT_TRUE(HeadlessPropertyDialog().Find(1230)->visible);
    EXPECT_FALSE(HeadlessPropertyDialog().Find(1220)->visible);

    // Spherical: latitude 0 points along z whatever the longitude; 90, 0 along y.
    EXPECT_EQ(channel->HandleCommand(1019, kNotifyClicked), 1);
    EXPECT_EQ(SkeletalChannelPanelFlags() & PanelOptions::AngleTypeMask, PanelOptions::Spherical);
    EXPECT_TRUE(HeadlessPropertyDialog().Find(1220)->visible);
    EXPECT_FALSE(HeadlessPropertyDialog().Find(1224)->visible);
    EXPECT_FALSE(HeadlessPropertyDialog().Find(1230)->visible);
    EXPECT_EQ(channel->GetFirstChild(), nullptr) << "switching the type keys nothing";
    Type({{1227, "0"}, {1228, "73"}});
    ExpectVecNear(Keyed(kItemXOrient), {0, 0, 1}, "latitude 0");
    Type({{1227, "90"}, {1228, "0"}});
    ExpectVecNear(Keyed(kItemXOrient), {0, 1, 0}, "latitude 90");
    Type({{1229, "25"}});
    EXPECT_FLOAT_EQ(Key(kItemRoll), 25);
    EXPECT_NEAR(Shown(1227), 90, 0.01);
    EXPECT_NEAR(Shown(1229), 25, 0.01);

    // Euler 30, 20, 10: Rz(10) Ry(20) Rx(30) worked out by hand.
    channel->HandleCommand(1020, kNotifyClicked);
    Type({{1227, "30"}, {1228, "20"}, {1229, "10"}});
    const float r = kPi / 180;
    const float cx = std::cos(30 * r), sx = std::sin(30 * r), cy = std::cos(20 * r),
                sy = std::sin(20 * r), cz = std::cos(10 * r), sz = std::sin(10 * r);
    // The orientation is the image of the z axis, the third column of the product: about (0.379,
    // -0.441, 0.814), keyed with length 1, not 100.
    ExpectVecNear(Keyed(kItemXOrient), {cz * sy * cx + sz * sx, sz * sy * cx - cz * sx, cy * cx},
                  "Euler orient");
    // The image of the y axis, the second column. Its x of about 0.018 and y of about 0.883 give a
    // roll of about -1.17 degrees.
    const Vec3 up(cz * sy * sx - sz * cx, sz * sy * sx + cz * cx, cy * sx);
    EXPECT_NEAR(Key(kItemRoll), std::atan2(-up.x, up.y) / r, 1e-3);
    EXPECT_NEAR(Shown(1227), 30, 0.02);
    EXPECT_NEAR(Shown(1228), 20, 0.02);
    EXPECT_NEAR(Shown(1229), 10, 0.02);

    // Vector: each edit keys its item as typed; no page writes a non-finite key.
    channel->HandleCommand(1025, kNotifyClicked);
    // The roll key still holds about -1.17 from the Euler step, so reading 0 shows that a finite
    // value was keyed in its place.
    Type({{1230, "nan"}});
    EXPECT_FLOAT_EQ(Key(kItemRoll), 0);
    Type({{1227, "0.5"}});
    EXPECT_FLOAT_EQ(Key(kItemXOrient), 0.5f);
}

TEST_F(SkeletalPanelTest, TranslationAndScaleKeyLocallyWithoutAUser) {
    // Both global modes are on, but with no bone attached there is no parent frame, so the typed 7
    // and 150 must reach the keys unchanged.
    SkeletalChannelPanelFlags() |= PanelOptions::GlobalTranslation | PanelOptions::GlobalAngles;
    ShowPage(230);
    EXPECT_EQ(HeadlessPropertyDialog().IsDlgButtonChecked(1232), 1);
    Type({{1266, "7"}});
    EXPECT_FLOAT_EQ(Key(kItemYTranslate), 7);
    EXPECT_TRUE(std::isnan(Key(kItemXTranslate))) << "only the changed edit is keyed";

    HeadlessPropertyDialog().SetShownPageId(231);
    Type({{1249, "150"}});
    EXPECT_FLOAT_EQ(Key(kItemYScale), 150);
}

TEST_F(SkeletalPanelTest, WorldValuesGoThroughTheFirstUserAndBackToTheSameLocalKeys) {
    const Matrix34 parentWorld = TranslationMatrix(10, 0, 0) * RotationZ(kPi / 2);
    AttachUser(parentWorld, parentWorld.InverseRigid(), TranslationMatrix(0, 5, 0));
    channel->SetItemKey(kItemXTranslate, 5, 1);
    channel->SetItemKey(kItemYTranslate, 5, 2);
    channel->SetItemKey(kItemZTranslate, 5, 3);
    SkeletalChannelPanelFlags() |= PanelOptions::GlobalTranslation;
    ShowPage(230);
    // The user bone's placement is added to the keys before the parent's matrix applies: 2 on y
    // plus 5 gives the 7.
    const Vec3 world = parentWorld.TransformPoint({1, 7, 3});
    ExpectVecNear({Shown(1265), Shown(1266), Shown(1267)}, world, "shown");
    const std::size_t before = host->Workspace().ViewRequests().size();
    // The strings returned by Text live until this whole call ends, which keeps the c_str pointers
    // valid inside Type. Typing back the shown values must undo both the parent matrix and the
    // placement.
    Type({{1265, Text(1265).c_str()}, {1266, Text(1266).c_str()}, {1267, Text(1267).c_str()}});
    ExpectVecNear(Keyed(kItemXTranslate), {1, 2, 3}, "keyed back");

    using Request = WorkspaceHost::ViewRequest;
    // Three items are keyed by one focus loss, yet a single redraw request, for the attached bone,
    // is expected.
    const std::vector<std::pair<VeskObject*, Request>> expected = {
        {userBone, Request::RedrawAfterKeying}};
    const auto& requests = host->Workspace().ViewRequests();
    ASSERT_GE(requests.size(), before);
    EXPECT_EQ(std::vector(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end()),
              expected);

    // Global angles: the world direction shown is keyed back as the same local one.
    SkeletalChannelPanelFlags() |= PanelOptions::GlobalAngles;
    // The z component defaults to 100, so it is keyed to 0 to leave a pure x direction, which the
    // quarter turn shows as y.
    channel->SetItemKey(kItemXOrient, 5, 1);
    channel->SetItemKey(kItemZOrient, 5, 0);
    ShowPage(232);
    ExpectVecNear({Shown(1227), Shown(1228), Shown(1229)}, {0, 1, 0}, "world orient");
    // Turning +y by 90 degrees about z gives -x, so world -x must come back as local +y.
    Type({{1227, "-1"}, {1228, "0"}, {1229, "0"}});
    ExpectVecNear(Keyed(kItemXOrient), {0, 1, 0}, "local orient");
}

TEST_F(SkeletalPanelTest, AParentOfZeroScaleShowsAndKeysLocalValues) {
    // A scale of 0 on x has no inverse, so a world value could not be turned back into a key. The
    // identity takes the inverse's place.
    AttachUser(ScaleMatrix(0, 1, 1), IdentityMatrix(), TranslationMatrix(0, 5, 0));
    SkeletalChannelPanelFlags() |= PanelOptions::GlobalTranslation;
    channel->SetItemKey(kItemXTranslate, 5, 4);
    ShowPage(230);
    EXPECT_EQ(Text(1265), "4.00");
    Type({{1265, "6"}});
    EXPECT_FLOAT_EQ(Key(kItemXTranslate), 6);
    EXPECT_TRUE(std::isnan(Key(kItemYTranslate)));
}

TEST_F(SkeletalPanelTest, ConstraintCommandsAppendTheirKindAndPickTargets) {
    struct Case {
        int command;
        int typeId;
    };
    const Case cases[] = {
        {33105, TargetChainToConstraint::kTypeId}, {33106, PathConstraint::kTypeId},
        {33107, AimAtConstraint::kTypeId},         {33108, TranslateToConstraint::kTypeId},
        {33109, OrientLikeConstraint::kTypeId},    {33110, AimRollAtConstraint::kTypeId},
        {33111, AimLikeTwoConstraint::kTypeId},    {33112, AimRollLikeTwoConstraint::kTypeId},
        {33113, SphericalLimits::kTypeId},
    };
    VeskObject* first = nullptr;
    // The children pile up over the loop, so each pass looks at the last one, while
    // firstConstraint must stay at the first.
    for (const Case& step : cases) {
        EXPECT_EQ(channel->HandleCommand(step.command, 0), 1);
        VeskObject* last = channel->GetFirstChild();
        while (last && last->GetNextSibling())
            last = last->GetNextSibling();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->GetTypeId(), step.typeId) << step.command;
        if (!first)
            first = last;
        EXPECT_EQ(channel->firstConstraint, first) << step.command;
    }
    // The table's last command appends SphericalLimits, and the loop has checked its type id,
    // which the static_cast below relies on.
    VeskObject* last = channel->GetFirstChild();
    while (last->GetNextSibling())
        last = last->GetNextSibling();
    auto* limits = static_cast<SphericalLimits*>(last);
    const float values[6] = {limits->minimum[0], limits->minimum[1], limits->minimum[2],
                             limits->maximum[0], limits->maximum[1], limits->maximum[2]};
    const float expected[6] = {0, -180, -180, 180, 180, 180};
    for (int at = 0; at < 6; ++at)
        EXPECT_EQ(values[at], expected[at]) << at;
}

} // namespace
