// Binding a placed object's actions to its bones: names, scale factors, deleting actions and
// caches, rebuilding the bone tree and the posed-segment mark.
#include "RigFixture.h"

#include "animation/ChannelUserLink.h"
#include "model/BoneTreeMark.h"

namespace {

// Stands in for a choreography action in the child list.
class FakeChorAction : public VeskObject {
public:
    int GetTypeId() const override { return 46; }
};

// The script search ignores case, tries the figure's own name first-hand as well as the names of
// its bones, and returns null for a name that none of them has.
TEST_F(Rig, NameSearchesWalkTheRootAndTheBonesBelowIt) {
    figure->SetName("Shortcut to Rig");
    EXPECT_EQ(FindScriptObjectByName(figure, "shortcut to rig"), figure);
    EXPECT_EQ(FindScriptObjectByName(figure, "THIGH"), BoneNamed("Thigh"));
    EXPECT_EQ(FindScriptObjectByName(figure, "Knee"), nullptr);
    // A sibling of the root is never found.
    Figure* second = Figure::FigureFromCache(model, scene, true);
    second->SetName("Second");
    EXPECT_EQ(FindScriptObjectByName(figure, "Second"), nullptr);
    // Bone names are compared by their file-name part.
    BoneNamed("Thigh")->SetName("C:\\Rigs\\Thigh");
    EXPECT_EQ(FindBoneByName(figure, "thigh"), BoneNamed("thigh"));
    // Unlike the bone search, the script search compares the stored name whole, folder included,
    // so the bone just found as "thigh" is not found here.
    EXPECT_EQ(FindScriptObjectByName(figure, "Thigh"), nullptr);
}

// A new action goes behind the actions already there but before the choreography action, which
// gives the sibling order first, second, chorAction.
TEST_F(Rig, ActionsGoAheadOfTheChoreographyAction) {
    FakeChorAction* chorAction = new FakeChorAction;
    figure->AppendChild(chorAction);
    Action* first = Action::ActionWithOwner(figure, cache);
    Action* second = Action::ActionWithOwner(figure, cache);
    EXPECT_EQ(first->GetNextSibling(), second);
    EXPECT_EQ(second->GetNextSibling(), chorAction);
    EXPECT_EQ(figure->firstAction, first);
    EXPECT_EQ(first->NextAction(), second);
    // NextAction yields null here although chorAction is the next sibling, so a walk over the
    // actions does not run into objects of another type.
    EXPECT_EQ(second->NextAction(), nullptr);
    EXPECT_TRUE(figure->IsModified());
}

TEST_F(Rig, ABoneWithoutAChannelOfItsNameStaysUnbound) {
    // Only Thigh gets a channel, so placing the action leaves Hip without a current action as well
    // as without a channel.
    ChannelFor("Thigh", cache);
    Place(cache);
    EXPECT_EQ(BoneNamed("Hip")->channel, nullptr);
    EXPECT_EQ(BoneNamed("Hip")->currentAction, nullptr);
    EXPECT_NE(BoneNamed("Thigh")->channel, nullptr);
    EXPECT_TRUE(hip->AsSegmentCache()->EvaluatesModifiers());
}

TEST_F(Rig, ScaleFactorsOnBothBases) {
    Action* action = Place(cache);
    // With no scale bone chosen yet, the factor is the neutral 1.
    EXPECT_EQ(ComputeActionScale(action, figure), 1.0f);
    cache->scaleBoneName = "Thigh";
    cache->options |= kActionCacheScale;
    cache->MeasureScaleStandard(true);
    EXPECT_FLOAT_EQ(cache->scaleStandard, 10); // the thigh's length
    struct Case {
        bool byPosition;
        float standard;
        float expected;
    };
    // The factor is the thigh's own measure divided by the standard: 10 / 5 gives 2 and 10 / 20
    // gives 0.5. Length and distance from the origin are both 10 in this rig, so one set of
    // numbers serves both bases. A standard of 0 gives 1 instead of a division by zero.
    const Case cases[] = {{false, 5, 2}, {true, 20, 0.5f}, {false, 0, 1}};
    for (const Case& c : cases) {
        if (c.byPosition)
            cache->options |= kActionCacheScaleByPosition;
        else
            cache->options &= ~kActionCacheScaleByPosition;
        cache->scaleStandard = c.standard;
        EXPECT_FLOAT_EQ(ComputeActionScale(action, figure), c.expected);
        // Binding stores the computed factor in the action, so it has to be repeated after each
        // change of the standard or the basis.
        figure->BindActionChannels(action);
        EXPECT_FLOAT_EQ(action->scaleFactor, c.expected);
    }
    // The last case cleared this flag, so it is set again before measuring by position.
    cache->options |= kActionCacheScaleByPosition;
    cache->MeasureScaleStandard(true);
    EXPECT_FLOAT_EQ(cache->scaleStandard, 10); // the thigh's pivot from the origin
    // The rig has no bone of this name, and the factor is 1.
    cache->scaleBoneName = "Knee";
    EXPECT_EQ(ComputeActionScale(action, figure), 1.0f);
}

// The deletion tests run on this rig, whose ofProject answers false; the other tests keep the
// answer of Rig.
class PrivateRig : public Rig {
protected:
    bool ofProject() const override { return false; }
};

TEST_F(PrivateRig, DeletingAnActionBindsTheRemainingOnesAtTheCurrentFrame) {
    ActionCache* walk = cache;
    ActionCache* run = ActionCache::ActionCacheInParent("Run", project->GetActionsFolder());
    // Both caches key the same bone at frame 1 with different values, so the hip's x tells which
    // action drives it: 5 for walk, 7 for run.
    ChannelFor("Hip", walk)->SetItemKey(kItemXTranslate, 1, 5);
    ChannelFor("Hip", run)->SetItemKey(kItemXTranslate, 1, 7);
    Action* walking = Place(walk);
    Action* running = Place(run);
    Bone* hipBone = BoneNamed("Hip");
    hipBone->EvaluateChannels();
    EXPECT_EQ(hipBone->currentAction, running); // the later action wins the bone
    EXPECT_FLOAT_EQ(hipBone->translate.x, 7);

    // Deleting an action rebinds the remaining ones at the workspace's current frame, so the frame
    // is set to the keyed one before the delete.
    DefaultHeadlessHost().Workspace().SetCurrentFrameTime(1);
    EXPECT_EQ(running->Delete(), 1);
    EXPECT_EQ(figure->firstAction, walking);
    EXPECT_EQ(walking->NextAction(), nullptr);
    EXPECT_EQ(hipBone->currentAction, walking);
    EXPECT_EQ(figure->boundAction, walking);
    hipBone->EvaluateChannels();
    EXPECT_FLOAT_EQ(hipBone->translate.x, 5);
    // The deleted action was the only user of its cache and has to take itself off that list.
    EXPECT_EQ(run->users, nullptr);
}

// The cache is shared by two actions on one figure and a third on another, so its deletion has to
// reach beyond a single figure.
TEST_F(PrivateRig, DeletingACacheDeletesTheActionsThatUseIt) {
    ChannelFor("Hip", cache);
    ChannelFor("Thigh", cache);
    Place(cache);
    Place(cache);
    Figure* second = Figure::FigureFromCache(model, scene, true);
    Action* elsewhere = Action::ActionWithOwner(second, cache);
    elsewhere->UpdateActive(1);
    second->RebindActions();
    // Without this check the null channels expected below could pass on a figure that had never
    // been bound.
    ASSERT_NE(FindBoneByName(second, "Hip")->channel, nullptr);

    EXPECT_EQ(cache->Delete(), 1);
    EXPECT_EQ(figure->firstAction, nullptr);
    EXPECT_EQ(second->firstAction, nullptr);
    EXPECT_EQ(figure->boundAction, nullptr);
    for (Bone* root : {static_cast<Bone*>(figure), static_cast<Bone*>(second)}) {
        ForEachBoneInTree(root->FirstChildBone(), [](Bone* bone) {
            EXPECT_EQ(bone->channel, nullptr);
            EXPECT_EQ(bone->currentAction, nullptr);
            // Evaluating a bone after its channel is gone must work without reaching for the
            // deleted channel.
            bone->EvaluateChannels();
        });
    }
}

TEST_F(Rig, ADeletedChannelLeavesTheBonesThatUsedIt) {
    SkeletalChannel* channel = ChannelFor("Hip", cache);
    Place(cache);
    ASSERT_EQ(BoneNamed("Hip")->channel, channel);
    // The channel is destroyed directly, not through its cache, so its own destruction has to
    // clear the pointer the bone holds.
    delete channel;
    EXPECT_EQ(BoneNamed("Hip")->channel, nullptr);
    BoneNamed("Hip")->EvaluateChannels();
}

TEST_F(Rig, RebuildingTheBoneTreeKeepsTheActionsAndBindsNewBones) {
    Action* action = Place(cache);
    // Both channels are made after the action was placed, and the Knee segment is added to the
    // model only now, so the rebuild has to create the new bone and bind it together with Thigh.
    ChannelFor("Thigh", cache);
    AddSegment("Knee", thigh, {10, 0, 10}, {20, 0, 10}, {20, 4, 10});
    SkeletalChannel* knee = SkeletalChannel::SkeletalChannelForBone(
        "Knee", cache, Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 1, 0));
    figure->RebuildHierarchy();
    EXPECT_EQ(figure->firstAction, action);
    ASSERT_NE(BoneNamed("Knee"), nullptr);
    EXPECT_EQ(BoneNamed("Knee")->channel, knee);
    EXPECT_EQ(BoneNamed("Knee")->currentAction, action);
    EXPECT_NE(BoneNamed("Thigh")->channel, nullptr);
}

TEST_F(Rig, ActiveActionsAndTheirTimesInAProjectChoreography) {
    Action* action = Action::ActionWithOwner(figure, cache);
    action->startFrame = 5;
    action->length = 10;
    // The result tells whether an action switched between active and inactive. With start 5 and
    // length 10 the action switches on at 5, is still on at 14.9 and switches off at 15, so the
    // end frame is already outside.
    EXPECT_TRUE(figure->UpdateActiveActions(5));
    EXPECT_FALSE(figure->UpdateActiveActions(14.9f));
    EXPECT_TRUE(figure->UpdateActiveActions(15));
    figure->SetActionTimes(15);
    EXPECT_EQ(action->GetTime(), 1.0f); // an inactive action keeps its time
    // Frame 7 lies within 5 to 15, so the action is active again and SetActionTimes now moves its
    // time.
    figure->UpdateActiveActions(7);
    figure->SetActionTimes(7);
    EXPECT_FLOAT_EQ(action->GetTime(), action->SceneToActionTime(7));
}

// The mark is set through the figure's bones and read back from the rig's segments: 1 turns their
// modifiers off, 3 turns them on.
TEST_F(Rig, ThePosedSegmentMarkFollowsTheViewMode) {
    Place(cache);
    SetBoneTreeMark(figure->FirstChildBone(), 1);
    EXPECT_FALSE(hip->EvaluatesModifiers());
    EXPECT_FALSE(thigh->EvaluatesModifiers());
    SetBoneTreeMark(figure->FirstChildBone(), 3);
    EXPECT_TRUE(hip->EvaluatesModifiers());
    EXPECT_TRUE(thigh->EvaluatesModifiers());
}

TEST_F(Rig, ADyingBoneLeavesEveryListOfUsers) {
    SkeletalChannel* hipChannel = ChannelFor("Hip", cache);
    SkeletalChannel* thighChannel = ChannelFor("Thigh", cache);
    Place(cache);
    Bone* thighBone = BoneNamed("Thigh");
    // Thigh is entered with two channels, and its own channel also gets Hip as a user, so the
    // delete must clear Thigh from both lists and leave Hip's entry in place.
    ChannelUserLink::Attach(*hipChannel, thighBone, nullptr);
    ChannelUserLink::Attach(*thighChannel, thighBone, nullptr);
    ChannelUserLink::Attach(*thighChannel, BoneNamed("Hip"), nullptr);
    delete thighBone;
    // Thigh was the only entry here: Hip is bound to this channel by the placed action, but that
    // binding adds no user link.
    EXPECT_EQ(hipChannel->users, nullptr);
    ASSERT_NE(thighChannel->users, nullptr);
    EXPECT_EQ(thighChannel->users->bone, BoneNamed("Hip"));
    EXPECT_EQ(thighChannel->users->next, nullptr);
    // Frees the link left for Hip and resets the head of the list to null.
    FreeChannelUsers(*thighChannel);
    EXPECT_EQ(thighChannel->users, nullptr);
}

} // namespace
