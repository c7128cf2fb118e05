// Keying a bone in its choreography: the object's choreography action and the bone's chor
// channel made once, a bone driven by a regular action copied into a chor channel, and keys past
// the chor's end.
#include "RigFixture.h"

#include "animation/Constraint.h"
#include "choreography/ChorAction.h"
#include "choreography/ChorChannel.h"

namespace {

class ChorKeying : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        scene->frameCount = 90;
    }

    static float KeyAt(const Channel& channel, int item, float frame) {
        ChannelItem* slot = channel.FindItem(item);
        ChannelKey* key = slot ? slot->FindKeyAt(frame) : nullptr;
        EXPECT_TRUE(key) << "no key at " << frame;
        return key ? key->value : -1;
    }
};

} // namespace

TEST_F(ChorKeying, TheFirstKeyMakesTheChoreographyActionAndAChannelOverTheWholeChor) {
    Bone* hip = BoneNamed("Hip");
    SkeletalChannel* made = hip->GetOrCreateChannel(10, true, false);
    ASSERT_TRUE(made);
    auto* channel = dynamic_cast<ChorChannel*>(made);
    ASSERT_TRUE(channel);
    ChorAction* action = figure->firstChorAction;
    ASSERT_TRUE(action);
    EXPECT_STREQ(action->GetName().CStr(), "Choreography Action");
    EXPECT_EQ(channel->GetParent(), action);
    EXPECT_STREQ(channel->GetName().CStr(), "Hip");
    EXPECT_NE(channel->GetTreeItem(), 0u);
    ASSERT_TRUE(channel->firstRange);
    EXPECT_EQ(channel->firstRange->start, 1);
    EXPECT_EQ(channel->firstRange->end, 90);
    EXPECT_EQ(channel->firstRange->next, nullptr);
    EXPECT_EQ(action->memberDefinition.frameCount, 90);
    EXPECT_EQ(hip->channel, channel);
    EXPECT_EQ(hip->currentAction, action);
    EXPECT_EQ(figure->boundAction, action);

    // Keyed again, and another bone keyed: one action, one channel per bone.
    EXPECT_EQ(hip->GetOrCreateChannel(10, true, false), channel);
    SkeletalChannel* thigh = BoneNamed("Thigh")->GetOrCreateChannel(10, true, false);
    ASSERT_TRUE(thigh);
    EXPECT_NE(thigh, channel);
    EXPECT_EQ(thigh->GetParent(), action);
    EXPECT_EQ(action->GetNextSibling(), nullptr);
    int actions = 0;
    for (Action* each = figure->firstAction; each; each = each->NextAction())
        ++actions;
    EXPECT_EQ(actions, 1);

    // A bone that lost its binding finds its channel in the action again.
    hip->channel = nullptr;
    EXPECT_EQ(hip->GetOrCreateChannel(10, true, false), channel);

    // A second model placed in the chor gets a choreography action of its own.
    Figure* second = Figure::FigureFromCache(model, scene, true);
    SkeletalChannel* secondHip = FindBoneByName(second, "Hip")->GetOrCreateChannel(10, true, false);
    ASSERT_TRUE(secondHip && second->firstChorAction);
    EXPECT_NE(second->firstChorAction, action);
    EXPECT_EQ(secondHip->GetParent(), second->firstChorAction);
}

TEST_F(ChorKeying, ABoneDrivenByACroppedActionIsCopiedAtTheMappedFrames) {
    SkeletalChannel* source = ChannelFor("Thigh", cache);
    source->SetItemKey(kItemXOrient, 1, 0);
    source->SetItemKey(kItemXOrient, 3, 30);
    source->SetItemKey(kItemXOrient, 8, 80);
    source->SetItemKey(kItemZTranslate, 6, 12);
    auto* aim = new AimAtConstraint;
    aim->target.objectName = figure->GetName();
    aim->target.boneName = "Hip";
    aim->UpdateName();
    source->AppendChild(aim);
    Action* action = Place(cache);
    // Action frames 1 to 5 played at chor frames 11 to 15.
    action->cropStart = 1;
    action->cropEnd = 5;
    action->startFrame = 11;
    action->length = 5;
    figure->UpdateActiveActions(12);
    figure->RebindActions();
    Bone* thigh = BoneNamed("Thigh");
    ASSERT_EQ(thigh->channel, source);
    const float closingX = source->FindItem(kItemXOrient)->GetValueAt(5);
    const float closingZ = source->FindItem(kItemZTranslate)->GetValueAt(5);

    SkeletalChannel* made = thigh->GetOrCreateChannel(10, true, false);
    auto* copy = dynamic_cast<ChorChannel*>(made);
    ASSERT_TRUE(copy);
    EXPECT_EQ(thigh->channel, copy);
    EXPECT_EQ(thigh->currentAction, figure->firstChorAction);
    ASSERT_TRUE(copy->firstRange);
    EXPECT_EQ(copy->firstRange->start, 11);
    EXPECT_EQ(copy->firstRange->end, 15);
    // The keys inside the crop range at their chor frames, then the closing key.
    EXPECT_EQ(KeyAt(*copy, kItemXOrient, 11), 0);
    EXPECT_EQ(KeyAt(*copy, kItemXOrient, 13), 30);
    EXPECT_EQ(KeyAt(*copy, kItemXOrient, 15), closingX);
    EXPECT_EQ(copy->FindItem(kItemXOrient)->FindKeyAt(18), nullptr);
    // An item whose first key lies past the crop start is read there, and closed.
    EXPECT_EQ(KeyAt(*copy, kItemZTranslate, 11), source->FindItem(kItemZTranslate)->GetValueAt(1));
    EXPECT_EQ(KeyAt(*copy, kItemZTranslate, 15), closingZ);
    // Its constraint came along, with its own tree item.
    ASSERT_TRUE(copy->firstConstraint);
    EXPECT_NE(copy->firstConstraint, aim);
    EXPECT_STREQ(copy->firstConstraint->GetName().CStr(), aim->GetName().CStr());
    EXPECT_EQ(source->firstConstraint, aim);
    // The chor channel is used from now on.
    EXPECT_EQ(thigh->GetOrCreateChannel(10, true, false), copy);
}

TEST_F(ChorKeying, AKeyPastTheChorsEndStretchesTheChannelsLastRangeAndTheChor) {
    Bone* hip = BoneNamed("Hip");
    auto* first =
        dynamic_cast<ChorChannel*>(BoneNamed("Thigh")->GetOrCreateChannel(5, true, false));
    auto* channel = dynamic_cast<ChorChannel*>(hip->GetOrCreateChannel(120.5f, true, false));
    ASSERT_TRUE(channel && first);
    EXPECT_EQ(channel->GetLastFrameRange()->end, 120.5f);
    EXPECT_EQ(scene->frameCount, 120.5f);
    EXPECT_EQ(figure->firstChorAction->memberDefinition.frameCount, 120);
    // The other channel's range reached the old end: it grows with the chor.
    EXPECT_EQ(first->GetLastFrameRange()->end, 120.5f);
    EXPECT_FALSE(hip->HasFlags(ObjectFlags::Evaluated));
    // Keyed inside the chor, nothing grows.
    hip->GetOrCreateChannel(60, true, false);
    EXPECT_EQ(scene->frameCount, 120.5f);
}
