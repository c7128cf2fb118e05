// Choreography actions and chor channels: their place among the object's children, the member
// definition that sees their channels, frame ranges and the active test, binding at chor frames,
// growth with the chor and destruction with the placed object.
#include "RigFixture.h"

#include "animation/MuscleChannel.h"
#include "choreography/ChorAction.h"
#include "choreography/ChorChannel.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"

#include <vector>

namespace {

// Exercises one choreography action on a placed figure, from its creation to its destruction. Each
// test starts from the rig with a scene of 100 frames and an action the figure owns, then keys
// bones by making chor channels and giving them frame ranges. Ranges decide whether a channel is
// active at a frame, active channels make the action active, and a rebind hands them to the bones.
// Showing a frame therefore has to run those stages in order, and tests that step through frames
// carry state from one to the next.
class ChorActions : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        scene->frameCount = 100;
        chorAction = ChorAction::ChorActionWithOwner(figure);
        ASSERT_TRUE(chorAction);
    }

    // A chor channel for the bone, made as keying in the chor makes it.
    ChorChannel* ChorChannelFor(const char* boneName) {
        // The name must be that of a bone in the rig, since its definition is read without a
        // check.
        Bone* bone = BoneNamed(boneName);
        return ChorChannel::ChorChannelForBone(
            boneName, chorAction, bone->definition->GetDirection(),
            bone->definition->GetRollDirection(), bone->GetParentDirection(),
            bone->GetParentRollDirection());
    }

    // A point on a spline of its own in the model.
    ControlPoint* NewPoint() {
        ListNode* node = AppendListNode(model->splines);
        node->item = model->InsertCPAfter(nullptr, Vec3(0, 0, 0), false);
        return node->item;
    }

    // Copies the ranges in list order, so comparing the result checks the order of the list as
    // well as its contents.
    static std::vector<std::pair<float, float>> Ranges(const ChorChannel& channel) {
        std::vector<std::pair<float, float>> ranges;
        for (FrameRange* range = channel.firstRange; range; range = range->next)
            ranges.emplace_back(range->start, range->end);
        return ranges;
    }

    // The object's actions updated, bound and timed at the chor frame.
    void ShowFrame(float frame) {
        // Binding goes by what is active, so activity has to be settled for this frame before the
        // rebind. Rebinding first would use the state of the frame shown before.
        figure->UpdateActiveActions(frame);
        figure->RebindActions();
        figure->SetActionTimes(frame);
    }

    // Owned by the figure. After the figure or the action is deleted, the pointer may serve for
    // comparing addresses at most.
    ChorAction* chorAction = nullptr;
};

} // namespace

TEST_F(ChorActions, TheChoreographyActionComesLastAndLaterActionsGoAheadOfIt) {
    EXPECT_EQ(figure->firstChorAction, chorAction);
    EXPECT_EQ(chorAction->GetParent(), figure);
    EXPECT_EQ(chorAction->GetNextSibling(), nullptr);
    EXPECT_STREQ(chorAction->GetName().CStr(), "Choreography Action");
    EXPECT_EQ(chorAction->GetTypeId(), 46);
    EXPECT_STREQ(chorAction->GetTitle().CStr(), "Choreography Action");
    EXPECT_FALSE(chorAction->CanRename());
    EXPECT_EQ(chorAction->GetTreeImage(), 3);
    EXPECT_NE(chorAction->GetTreeItem(), 0u);
    // Its definition is its own, and it is the definition's only user.
    EXPECT_EQ(chorAction->cache, &chorAction->memberDefinition);
    ASSERT_TRUE(chorAction->memberDefinition.users);
    EXPECT_EQ(chorAction->memberDefinition.users->action, chorAction);
    EXPECT_EQ(chorAction->memberDefinition.users->next, nullptr);
    // Chor frames are its action frames.
    EXPECT_EQ(chorAction->SceneToActionTime(37.5f), 37.5f);
    EXPECT_EQ(chorAction->ActionToSceneTime(37.5f), 37.5f);

    // Made after the choreography action, yet it lands ahead of it: the figure's first action
    // becomes the new one, while the first choreography action stays the same.
    Action* action = Action::ActionWithOwner(figure, cache);
    EXPECT_EQ(action->GetNextSibling(), chorAction);
    EXPECT_EQ(figure->firstAction, action);
    EXPECT_EQ(action->NextAction(), chorAction);
    EXPECT_EQ(figure->firstChorAction, chorAction);
    // A second model placed in the chor has a choreography action of its own.
    Figure* second = Figure::FigureFromCache(model, scene, true);
    ChorAction* secondAction = ChorAction::ChorActionWithOwner(second);
    EXPECT_EQ(second->firstChorAction, secondAction);
    EXPECT_NE(secondAction, chorAction);
}

TEST_F(ChorActions, ChannelsStandInNameOrderAndTheDefinitionSeesThem) {
    // The thigh is made before the hip, so creation order and name order differ and the checks
    // below can tell them apart.
    ChorChannel* thigh = ChorChannelFor("Thigh");
    ChorChannel* hip = ChorChannelFor("Hip");
    EXPECT_EQ(chorAction->GetFirstChild(), hip);
    EXPECT_EQ(hip->GetNextSibling(), thigh);
    EXPECT_EQ(chorAction->memberDefinition.GetFirstChild(), hip);
    EXPECT_EQ(thigh->GetActionCache(), &chorAction->memberDefinition);
    // The bone is named "Thigh" and looked up as "thigh": the search ignores case.
    EXPECT_EQ(chorAction->memberDefinition.FindSkeletalChannel("thigh"), thigh);
    EXPECT_EQ(thigh->GetTypeId(), 47);
    EXPECT_FALSE(thigh->CanRename());
    EXPECT_TRUE(chorAction->memberDefinition.HasDescendant(thigh));

    // The thigh's base matrix comes from its own and the hip's directions, as a skeletal
    // channel's does.
    SkeletalChannel* reference = ChannelFor("Thigh", cache);
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(thigh->baseMatrix.row[r].x, reference->baseMatrix.row[r].x, 1e-6f);
        EXPECT_NEAR(thigh->baseMatrix.row[r].y, reference->baseMatrix.row[r].y, 1e-6f);
        EXPECT_NEAR(thigh->baseMatrix.row[r].z, reference->baseMatrix.row[r].z, 1e-6f);
    }
    // A quarter turn: the bones are at right angles.
    EXPECT_NEAR(std::fabs(thigh->baseMatrix.row[2].x), 1, 1e-6f);

    // The action and its definition report the same first child, so a deleted channel must vanish
    // from both at once.
    delete hip;
    EXPECT_EQ(chorAction->GetFirstChild(), thigh);
    EXPECT_EQ(chorAction->memberDefinition.GetFirstChild(), thigh);
    delete thigh;
    EXPECT_EQ(chorAction->memberDefinition.GetFirstChild(), nullptr);
}

TEST_F(ChorActions, RangesListFromTheLatestEndAndDecideWhereAChannelApplies) {
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> added;
        float chorFrames;
        float frame;
        bool active;
    };
    // The first two cases differ only in the chor's length: a range from 40 to 100 covers frame 5
    // while the chor ends at 100, but not when it ends at 120. Both ends of a range belong to it,
    // so 50, 60 and 100 are active while 55 and 101 are not.
    const Case cases[] = {
        {"a lone range ending at the chor's end applies before its start",
         {{40, 100}},
         100,
         5,
         true},
        {"... and no longer once the chor grew", {{40, 100}}, 120, 5, false},
        {"... though still inside it", {{40, 100}}, 120, 70, true},
        {"... and at its end", {{40, 100}}, 120, 100, true},
        {"no range never applies", {}, 100, 50, false},
        {"between two ranges", {{1, 50}, {60, 100}}, 200, 55, false},
        {"in the earlier range", {{1, 50}, {60, 100}}, 200, 50, true},
        {"in the later range", {{1, 50}, {60, 100}}, 200, 60, true},
        {"past every range", {{1, 50}, {60, 100}}, 200, 101, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->frameCount = c.chorFrames;
        // A new channel for each case, deleted at its end, keeps the ranges of one case out of the
        // next.
        ChorChannel* channel = ChorChannelFor("Hip");
        for (auto [start, end] : c.added)
            ASSERT_TRUE(channel->AddFrameRange(start, end));
        EXPECT_EQ(channel->IsActiveAt(c.frame), c.active);
        delete channel;
    }

    ChorChannel* channel = ChorChannelFor("Hip");
    EXPECT_EQ(channel->GetLastFrameRange(), nullptr);
    channel->AddFrameRange(1, 50);
    channel->AddFrameRange(60, 100);
    using Ranges_ = std::vector<std::pair<float, float>>;
    EXPECT_EQ(Ranges(*channel), (Ranges_{{60, 100}, {1, 50}}));
    // "Last" means the tail of the list, which is the range with the earliest end, not the latest
    // in time: here 1 to 50, although 60 to 100 was added after it.
    EXPECT_EQ(channel->GetLastFrameRange()->start, 1);
    // An equal end stays behind the ranges that had it first.
    channel->AddFrameRange(20, 50);
    EXPECT_EQ(Ranges(*channel), (Ranges_{{60, 100}, {1, 50}, {20, 50}}));
}

TEST_F(ChorActions, UpdateActiveVisitsEveryChannelAndReportsOnlyFlips) {
    // With 200 frames neither range reaches the chor's end, so neither channel is active before
    // its range starts.
    scene->frameCount = 200;
    ChorChannel* hip = ChorChannelFor("Hip");
    ChorChannel* thigh = ChorChannelFor("Thigh");
    hip->AddFrameRange(1, 50);
    thigh->AddFrameRange(60, 100);
    struct Step {
        float frame;
        bool changed;
        bool hipActive;
        bool thighActive;
    };
    // Each step depends on the one before, so the order matters. At 70 the hip goes off and the
    // thigh comes on: that counts as a change, although the action as a whole stays active. At 56
    // nothing differs from 55, so no change is reported.
    const Step steps[] = {
        {10, true, true, false},  {20, false, true, false},  {70, true, false, true},
        {55, true, false, false}, {56, false, false, false}, {1, true, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.frame);
        EXPECT_EQ(chorAction->UpdateActive(step.frame), step.changed);
        EXPECT_EQ(hip->IsActive(), step.hipActive);
        EXPECT_EQ(thigh->IsActive(), step.thighActive);
        EXPECT_EQ(chorAction->IsActive(), step.hipActive || step.thighActive);
    }
}

TEST_F(ChorActions, BindingTakesExactlyTheActiveChorChannelsAndActiveActions) {
    scene->frameCount = 200;
    // The thigh is keyed only in the ordinary action's cache and the hip only in the chor, so each
    // bone shows which of the two was bound.
    ChannelFor("Thigh", cache);
    Action* action = Action::ActionWithOwner(figure, cache); // frames 1 to 30
    ChorChannel* hip = ChorChannelFor("Hip");
    hip->AddFrameRange(1, 50);
    hip->AddFrameRange(60, 100);
    Bone* hipBone = BoneNamed("Hip");
    Bone* thighBone = BoneNamed("Thigh");
    struct Case {
        float frame;
        bool hipBound;
        bool thighBound;
    };
    // Frame 40 is past the action's 30 frames but inside the hip's first range, 55 falls between
    // the hip's ranges, and 150 is past everything. The return to 20 shows that released bones are
    // bound again.
    for (const Case& c : {Case{5, true, true}, Case{40, true, false}, Case{55, false, false},
                          Case{70, true, false}, Case{150, false, false}, Case{20, true, true}}) {
        SCOPED_TRACE(c.frame);
        ShowFrame(c.frame);
        EXPECT_EQ(hipBone->channel, c.hipBound ? hip : nullptr);
        EXPECT_EQ(hipBone->currentAction, c.hipBound ? chorAction : nullptr);
        EXPECT_EQ(thighBone->channel != nullptr, c.thighBound);
        EXPECT_EQ(thighBone->currentAction, c.thighBound ? action : nullptr);
        // The action's time is checked only where it is active; nothing is expected of it
        // elsewhere.
        if (c.hipBound) {
            EXPECT_EQ(chorAction->GetTime(), c.frame);
        }
    }
}

TEST_F(ChorActions, TheLastRangesGrowWithTheChorAndWithKeysPastTheEnd) {
    chorAction->memberDefinition.frameCount = 100;
    ChorChannel* hip = ChorChannelFor("Hip");
    ChorChannel* thigh = ChorChannelFor("Thigh");
    hip->AddFrameRange(1, 100);
    thigh->AddFrameRange(1, 80);
    // The hip's range ended at 100 with the chor, so it moves on to 130. The thigh's ended at 80,
    // short of the end, and stays.
    ASSERT_TRUE(scene->ExtendFrames(130));
    EXPECT_EQ(hip->GetLastFrameRange()->end, 130);
    EXPECT_EQ(thigh->GetLastFrameRange()->end, 80);
    EXPECT_EQ(chorAction->memberDefinition.frameCount, 130);

    // A key past the end moves the keyed channel's last range and the chor.
    EXPECT_TRUE(chorAction->memberDefinition.GrowToFrame(140.5f, hip));
    EXPECT_EQ(hip->GetLastFrameRange()->end, 140.5f);
    EXPECT_EQ(scene->frameCount, 140.5f);
    EXPECT_EQ(chorAction->GetTime(), 140.5f);
    // The definition counts whole frames, 140, where the scene and the range keep 140.5.
    EXPECT_EQ(chorAction->memberDefinition.frameCount, 140);
    EXPECT_EQ(thigh->GetLastFrameRange()->end, 80);
    // A channel whose last range stops short of the end keeps it.
    EXPECT_TRUE(chorAction->memberDefinition.GrowToFrame(150, thigh));
    EXPECT_EQ(thigh->GetLastFrameRange()->end, 80);
    EXPECT_EQ(scene->frameCount, 140.5f);
    // A key inside a last range that reaches past the definition's end never shortens it.
    chorAction->memberDefinition.frameCount = 12;
    hip->GetLastFrameRange()->end = 160;
    // Frame 13 is past the definition's 12 frames but well inside the range that ends at 160;
    // setting the end to the key's frame would cut the range.
    EXPECT_TRUE(chorAction->memberDefinition.GrowToFrame(13, hip));
    EXPECT_EQ(hip->GetLastFrameRange()->end, 160);
}

TEST_F(ChorActions, AMuscleContainerGoesFirstUnderTheChoreographyAction) {
    // Made before the muscle container, so the container has to be put in front of an existing
    // channel rather than just appended.
    ChorChannel* hip = ChorChannelFor("Hip");
    ControlPoint& point = *NewPoint();
    MuscleChannel* muscle = FindOrCreateChannel(chorAction, point, chorAction);
    ASSERT_TRUE(muscle);
    VeskObject* container = muscle->GetParent();
    EXPECT_EQ(container->GetParent(), chorAction);
    EXPECT_EQ(chorAction->GetFirstChild(), container);
    EXPECT_EQ(container->GetNextSibling(), hip);
    EXPECT_EQ(chorAction->memberDefinition.GetFirstChild(), container);
    EXPECT_EQ(FindOrCreateChannel(chorAction, point, chorAction), muscle);
    // The container does not count among the channels that decide the action's activity.
    EXPECT_FALSE(chorAction->UpdateActive(1));
    EXPECT_FALSE(chorAction->IsActive());
}

TEST_F(ChorActions, DestroyingThePlacedObjectFreesItsChoreographyActionOnce) {
    ChorChannel* hip = ChorChannelFor("Hip");
    ChorChannelFor("Thigh");
    hip->AddFrameRange(1, 100);
    ASSERT_TRUE(FindOrCreateChannel(chorAction, *NewPoint(), chorAction));
    // Binds the hip first, so that the figure is destroyed while a bone still points at a channel
    // of the dying action.
    ShowFrame(10);
    ASSERT_EQ(BoneNamed("Hip")->channel, hip);
    // Taken just before the deletion, so that the single cleared reference expected below comes
    // from it.
    HeadlessHost& host = FreshHost();
    // Kept for its address alone; the object no longer exists when it is compared.
    ChorAction* dead = chorAction;
    delete figure;
    ASSERT_EQ(host.Workspace().ChorActionRefsCleared().size(), 1u);
    EXPECT_EQ(host.Workspace().ChorActionRefsCleared()[0], dead);
}

TEST_F(ChorActions, DeletingTheChoreographyActionUnbindsItsBones) {
    ChorChannel* hip = ChorChannelFor("Hip");
    hip->AddFrameRange(1, 100);
    ShowFrame(10);
    ASSERT_EQ(BoneNamed("Hip")->channel, hip);
    delete chorAction;
    EXPECT_EQ(figure->firstChorAction, nullptr);
    // It was the figure's only action, so both list heads must become null.
    EXPECT_EQ(figure->firstAction, nullptr);
    EXPECT_EQ(BoneNamed("Hip")->channel, nullptr);
    EXPECT_EQ(BoneNamed("Hip")->currentAction, nullptr);
    // A further round with no actions left must run through and must not bring the deleted channel
    // back.
    ShowFrame(20);
    EXPECT_EQ(BoneNamed("Hip")->channel, nullptr);
}
