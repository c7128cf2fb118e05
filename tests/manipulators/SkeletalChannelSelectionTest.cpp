// Selecting a skeletal channel links every bone that shows it; deselecting frees the links and
// takes away a channel that nothing was keyed in; selecting a bone selects or makes its channel.
#include "animation/ChannelUserLink.h"
#include "animation/SkeletalChannel.h"
#include "platform/HeadlessHost.h"

#include "choreography/RigFixture.h"

#include <algorithm>
#include <vector>

namespace {

// Checks both ends of the tie between channels and bones: a channel's selection is followed
// through its list of user links, a bone's through its channel pointer. Deselect frees the links
// and may take the channel away too, so a channel pointer taken before it stays good only if the
// channel has keys.
class SkeletalChannelSelectionTest : public Rig {
protected:
    HeadlessWorkspace& Workspace() { return static_cast<HeadlessHost&>(Host()).Workspace(); }
    // Any kind of channel: in a choreography the bone's keys go to a chor channel.
    bool CacheHolds(const char* name, const VeskObject* owner = nullptr) {
        // Without an owner the action cache is searched; the walk covers direct children only, not
        // deeper levels.
        owner = owner ? owner : cache;
        for (VeskObject* child = owner->GetFirstChild(); child; child = child->GetNextSibling())
            if (dynamic_cast<SkeletalChannel*>(child) && child->GetName().Equals(String(name)))
                return true;
        return false;
    }
};

TEST_F(SkeletalChannelSelectionTest, AChannelPlayedByTwoPlacedCopiesLinksBothBones) {
    Figure* second = Figure::FigureFromCache(model, scene, true);
    ASSERT_NE(second, nullptr);
    SkeletalChannel* channel = ChannelFor("Thigh", cache);
    Place(cache);
    // An action of the same cache gives the second figure a thigh that the one channel also plays.
    Action::ActionWithOwner(second, cache);
    second->UpdateActiveActions(1);
    second->RebindActions();
    channel->Select();
    std::vector<Bone*> linked;
    for (ChannelUserLink* link = channel->users; link; link = link->next)
        linked.push_back(link->bone);
    // Two links, with two different bones found among them, mean exactly one link for each
    // figure's thigh, in either order.
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_NE(std::find(linked.begin(), linked.end(), BoneNamed("Thigh")), linked.end());
    EXPECT_NE(std::find(linked.begin(), linked.end(), FindBoneByName(second, "Thigh")),
              linked.end());
    const auto& requests = Workspace().ViewRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().second, WorkspaceHost::ViewRequest::SelectInViews);

    // Without this key Deselect would take the channel away, and the reads of channel after it
    // would be invalid.
    channel->SetItemKey(kItemRoll, 5, 30);
    channel->Deselect();
    EXPECT_EQ(channel->users, nullptr);
    EXPECT_TRUE(CacheHolds("Thigh")) << "a keyed channel stays";
    EXPECT_EQ(requests.back().second, WorkspaceHost::ViewRequest::RenderDirty);
}

TEST_F(SkeletalChannelSelectionTest, AChannelNeverKeyedGoesOnDeselectAndABoneMakesItsChannel) {
    Place(cache);
    Bone* thigh = BoneNamed("Thigh");
    ASSERT_EQ(thigh->channel, nullptr);
    thigh->Select();
    SkeletalChannel* made = thigh->channel;
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName().CStr(), "Thigh");
    // The parent is taken while the channel exists; after Deselect only owner and thigh may still
    // be used.
    VeskObject* owner = made->GetParent();
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(CacheHolds("Thigh", owner));
    made->Select();
    made->Deselect();
    EXPECT_FALSE(CacheHolds("Thigh", owner));
    EXPECT_EQ(thigh->channel, nullptr);
}

} // namespace
