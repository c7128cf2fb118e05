// Skeletal channels: item tables of the three kinds, orientation from directions, the base
// matrix, name order in a cache, and the list of users.
#include "animation/ActionCache.h"
#include "animation/ChannelUserLink.h"
#include "animation/ObjectSkeletalChannels.h"
#include "model/Bone.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks skeletal channels from their item tables to their links with bones. Channels are made
// directly or through SkeletalChannelForBone, which puts them into an action cache and works out a
// base matrix from the direction and roll vectors of the bone and its parent. The users list
// changes from two sides: by attaching and freeing on the channel, and by destroying a bone.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

Vec3 Apply(const Mat3& m, const Vec3& v) {
    Vec3 out;
    TransformVector(out, m, v);
    return out;
}

TEST(SkeletalChannels, ItemTablesOfTheThreeKinds) {
    FreshHost();
    SkeletalChannel skeletal;
    EXPECT_EQ(skeletal.GetItemCount(), 10);
    EXPECT_EQ(skeletal.GetTypeId(), 28);
    // The position in both tables is the item index, so the order is checked too. Scales default
    // to 100, and so does Z-Orient, which points the default direction along +z.
    const char* names[] = {"X-Translate", "Y-Translate", "Z-Translate", "X-Scale",  "Y-Scale",
                           "Z-Scale",     "X-Orient",    "Y-Orient",    "Z-Orient", "Roll"};
    const float defaults[] = {0, 0, 0, 100, 100, 100, 0, 0, 100, 0};
    for (int i = 0; i < 10; ++i) {
        EXPECT_STREQ(skeletal.GetItemName(i).CStr(), names[i]);
        EXPECT_EQ(skeletal.GetDefaultValue(i), defaults[i]) << names[i];
        // The name is looked up in capitals and must still be found, so the search ignores case.
        EXPECT_EQ(skeletal.FindItemIndex(String(names[i]).Upper()), i);
    }

    CameraSkeletalChannel camera;
    LightSkeletalChannel light;
    struct Case {
        const SkeletalChannel* channel;
        int item;
        const char* name;
        float defaultValue;
    };
    const Case cases[] = {
        {&camera, 9, "Roll", 0},
        {&camera, 10, "Red Background", 0},
        {&camera, 13, "Focal Length", 50},
        {&camera, 14, "Focus Distance", 600},
        {&camera, 15, "Aperture", 0},
        {&camera, 16, "Fog Distance", 0},
        {&camera, 17, "Global Ambiance", 0},
        {&light, 8, "Z-Orient", 100},
        {&light, 10, "Red", 192},
        {&light, 12, "Blue", 192},
        {&light, 13, "Intensity", 100},
        {&light, 14, "Width", 5},
        {&light, 15, "Fall-Off", 500},
        {&light, 16, "Cone Angle", 30},
        {&light, 17, "Softness", 50},
    };
    for (const Case& c : cases) {
        // Ten items as in the plain kind plus eight of its own give 18. The calls go through base
        // pointers, so the derived tables must answer.
        EXPECT_EQ(c.channel->GetItemCount(), 18);
        EXPECT_STREQ(c.channel->GetItemName(c.item).CStr(), c.name);
        EXPECT_EQ(c.channel->GetDefaultValue(c.item), c.defaultValue) << c.name;
    }
    // A light channel keeps the plain channel's type id of 28, so the id does not tell these two
    // apart.
    EXPECT_EQ(dynamic_cast<const SkeletalChannel*>(&light)->GetTypeId(), 28);
}

TEST(SkeletalChannels, OrientationTakesTheDirectionOntoZAndTheRollOntoY) {
    struct Case {
        Vec3 direction, roll;
    };
    const Case cases[] = {{{0, 0, 1}, {0, 1, 0}},
                          {{1, 0, 0}, {0, 0, -1}},
                          {{0.6f, 0, 0.8f}, {0, 1, 0}},
                          {{0, -1, 0}, {1, 0, 0}}};
    for (const Case& c : cases) {
        // In the second case the direction +x must land on +z and the roll -z on +y.
        Mat3 m = OrientationFromDirections(c.direction, c.roll);
        ExpectNear(Apply(m, c.direction), {0, 0, 1});
        Vec3 roll = Apply(m, c.roll);
        EXPECT_NEAR(roll.x, 0, 1e-5f);
        EXPECT_GT(roll.y, 0);
    }
    // A roll direction along the direction gets no roll correction.
    Mat3 parallel = OrientationFromDirections(Vec3(0, 0, 1), Vec3(0, 0, 2));
    // The direction already lies on +z, so without a roll correction the identity remains.
    for (int r = 0; r < 3; ++r)
        ExpectNear(parallel.row[r], Mat3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}).row[r]);
}

TEST(SkeletalChannels, TheBaseMatrixTurnsTheBoneIntoItsParentsFrame) {
    FreshHost();
    std::unique_ptr<ActionCache> cache(new ActionCache);
    // A root bone: its parent is no bone.
    SkeletalChannel* root = SkeletalChannel::SkeletalChannelForBone(
        "Root", cache.get(), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 0), Vec3(0, 0, 0));
    // Zero vectors for the parent give the identity, even though this bone points along +x.
    for (int r = 0; r < 3; ++r)
        ExpectNear(root->baseMatrix.row[r], Mat3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}).row[r]);
    // A child along +x under a parent along +z: the child's +z is the parent's +x.
    SkeletalChannel* child = SkeletalChannel::SkeletalChannelForBone(
        "Child", cache.get(), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    // A parent along +z with roll +y has the world's own frame, so the child's +z, its direction,
    // comes out as world +x.
    ExpectNear(Apply(child->baseMatrix, Vec3(0, 0, 1)), {1, 0, 0});
    ExpectNear(Apply(child->baseMatrix, Vec3(0, 1, 0)), {0, 1, 0});
    EXPECT_TRUE(child->IsModified());
}

TEST(SkeletalChannels, ACachesChannelsStandInNameOrder) {
    FreshHost();
    std::unique_ptr<ActionCache> cache(new ActionCache);
    for (const char* name : {"Thigh", "hip", "Knee", "Ankle"})
        SkeletalChannel::SkeletalChannelForBone(name, cache.get(), Vec3(0, 0, 1), Vec3(0, 1, 0),
                                                Vec3(0, 0, 0), Vec3(0, 0, 0));
    std::string order;
    for (VeskObject* child = cache->GetFirstChild(); child; child = child->GetNextSibling())
        order += std::string(child->GetName().CStr()) + " ";
    // A case-sensitive sort would put hip last, because small letters follow capitals in ASCII.
    EXPECT_EQ(order, "Ankle hip Knee Thigh ");
    EXPECT_TRUE(cache->IsModified());
}

TEST(SkeletalChannels, UsersArePushedAtTheHeadAndFreedTogether) {
    FreshHost();
    SkeletalChannel channel;
    std::unique_ptr<Bone> first(new Bone);
    std::unique_ptr<Bone> second(new Bone);
    ChannelUserLink::Attach(channel, first.get(), nullptr);
    ChannelUserLink::Attach(channel, second.get(), nullptr);
    ASSERT_NE(channel.users, nullptr);
    EXPECT_EQ(channel.users->bone, second.get());
    EXPECT_EQ(channel.users->next->bone, first.get());
    // Destroying a bone takes its own link out of the list and leaves the other in place.
    second.reset();
    EXPECT_EQ(channel.users->bone, first.get());
    EXPECT_EQ(channel.users->next, nullptr);
    // The bone is still alive here, so the list can be emptied from the channel's side as well.
    FreeChannelUsers(channel);
    EXPECT_EQ(channel.users, nullptr);
    // A channel that dies with users frees them.
    ChannelUserLink::Attach(channel, first.get(), nullptr);
}

} // namespace
