// The per-frame update of a scene: passes over the bone hierarchies with their constraints and
// chains, the rest pose of a window's own figure, setting the scene's time, the marks of what
// moves, and the placed models' previous-position buffers.
#include "animation/FigureUpdate.h"
#include "animation/Constraint.h"
#include "choreography/ChorAction.h"
#include "choreography/ChorChannel.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Patch.h"

#include "ChainFixture.h"

#include <filesystem>
#include <vector>

namespace {

// The update functions take the first placed object and walk on through its siblings, so this is
// what the tests hand them as the whole scene.
ScriptObject* FirstPlaced(Chor* scene) {
    return ScriptObject::FirstChildObject(scene);
}

// The definition holds the pivot in the rest pose. The bone's matrix3 carries it to its posed
// place in the world, with the parent's movement included.
Vec3 WorldPivot(const Bone& bone) {
    return bone.matrix3.TransformPoint(bone.definition->pivot);
}

Vec3 WorldEnd(const Bone& bone) {
    return bone.matrix3.TransformPoint(bone.definition->end);
}

// The rig placed twice, the hip keyed to move along y over 30 frames.
class SceneUpdate : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        // The second figure shares the model but gets no action here, so its bones stay at rest,
        // hip at the origin, until a test animates it.
        other = Figure::FigureFromCache(model, scene, true);
        ASSERT_TRUE(other);
        hipChannel = ChannelFor("Hip", cache);
        // Keys of 0 at frame 1 and 29 at frame 30 put the hip at y = frame - 1, so frame 10 gives
        // 9, frame 20 gives 19 and frame 30 gives 29. The expected positions below rest on this.
        hipChannel->SetItemKey(kItemYTranslate, 1, 0);
        hipChannel->SetItemKey(kItemYTranslate, 30, 29);
        // The channel and its keys are made before the action is placed, so that the hip already
        // has a channel when a test adds a constraint to it.
        action = Place(cache);
    }

    // Hangs a new constraint on the channel the bone is bound to now. The channel pointer is used
    // unchecked, so an action must drive the bone first: for the second figure that means calling
    // AnimateOther beforehand. The returned pointer is for adjusting the constraint, and no test
    // deletes it.
    template <class Class>
    Class* Constrain(Bone* bone, ScriptObject& targetObject, const char* targetBone) {
        auto* constraint = new Class;
        // The target is held as a pair of names rather than a pointer, which is why a test can
        // make it unfindable just by writing another object name.
        constraint->target.objectName = targetObject.GetName();
        constraint->target.boneName = targetBone;
        // The name is refreshed once the target is filled in, and before the constraint joins the
        // channel.
        constraint->UpdateName();
        bone->channel->AppendChild(constraint);
        return constraint;
    }

    // Runs the silent form of the update over the whole scene. With `animate` false, a window's
    // own figure is put at rest instead of following its keys. `passes`, when given, receives the
    // number of passes that were run.
    ConstraintStatus Update(bool animate, int* passes = nullptr) {
        return ApplyConstraintsIteratively(FirstPlaced(scene), animate, nullptr, passes);
    }

    Bone* OtherBone(const char* name) { return FindBoneByName(other, name); }

    // An action of its own for the second figure, with a channel for each of its bones.
    void AnimateOther() {
        // The channels go into the cache first, then an action ties the cache to the figure. Only
        // after the active actions are worked out for frame 1 and rebound do the bones point at
        // their channels.
        otherCache = ActionCache::ActionCacheInParent("Action2", project->GetActionsFolder());
        otherCache->frameCount = 30;
        ChannelFor("Hip", otherCache);
        ChannelFor("Thigh", otherCache);
        Action::ActionWithOwner(other, otherCache);
        other->UpdateActiveActions(1);
        other->RebindActions();
        // Constrain goes through these pointers, so a failed binding is caught here rather than by
        // a crash in the test that follows.
        ASSERT_TRUE(OtherBone("Hip")->channel && OtherBone("Thigh")->channel);
    }

    Figure* other = nullptr;
    // Stays null unless the test calls AnimateOther.
    ActionCache* otherCache = nullptr;
    SkeletalChannel* hipChannel = nullptr;
    Action* action = nullptr;
};

TEST_F(SceneUpdate, AHierarchyWithoutConstraintsSettlesInOnePass) {
    // Frame 30 is the hip's last key, so everything below the hip is lifted by 29.
    scene->SetTime(30);
    int passes = 0;
    EXPECT_EQ(Update(true, &passes), ConstraintStatus::Settled);
    EXPECT_EQ(passes, 1);
    ExpectNear(WorldPivot(*BoneNamed("Hip")), {0, 29, 0});
    // The thigh has no keys of its own. Its rest pivot (0, 0, 10) becomes (0, 29, 10) purely
    // through its parent.
    ExpectNear(WorldPivot(*BoneNamed("Thigh")), {0, 29, 10});
    ExpectNear(WorldEnd(*BoneNamed("Thigh")), {10, 29, 10});
    // Both figures share one model, so this shows that the pose belongs to the placed figure and
    // not to the model.
    ExpectNear(WorldPivot(*OtherBone("Hip")), {0, 0, 0});
    ForEachBoneOfObject(*figure, [](Bone* bone) {
        EXPECT_TRUE(bone->state & kBoneStateSettled);
        EXPECT_TRUE(bone->state & kBoneStateEvaluated);
    });
}

TEST_F(SceneUpdate, AnUnchangedPoseKeepsItsMatricesAndAMovedParentMovesItsChildren) {
    scene->SetTime(10);
    Update(true);
    EXPECT_TRUE(BoneNamed("Hip")->state & kBoneStateLocalChanged);
    // The time has not changed since the last update, so the hip's keys give the same local pose
    // and neither change flag may be set again.
    Update(true);
    EXPECT_FALSE(BoneNamed("Hip")->state & kBoneStateLocalChanged);
    EXPECT_FALSE(BoneNamed("Thigh")->state & kBoneStateWorldChanged);
    // Moving from frame 10 to 20 lifts the hip from 9 to 19. The thigh's pose relative to its
    // parent is the same as before, but its place in the world is not, so just the world flag is
    // expected.
    scene->SetTime(20);
    Update(true);
    EXPECT_FALSE(BoneNamed("Thigh")->state & kBoneStateLocalChanged);
    EXPECT_TRUE(BoneNamed("Thigh")->state & kBoneStateWorldChanged);
    ExpectNear(WorldPivot(*BoneNamed("Thigh")), {0, 19, 10});
}

TEST_F(SceneUpdate, ConstraintsOnLaterObjectsTakeMorePassesAndFollowTheirTargets) {
    // The first figure's thigh moves onto the second figure's thigh, which is settled only
    // after the first figure.
    Constrain<TranslateToConstraint>(BoneNamed("Hip"), *other, "Thigh");
    // At frame 1 the hip's own key is 0, so whatever moves it comes from the constraint.
    scene->SetTime(1);
    int passes = 0;
    EXPECT_EQ(Update(true, &passes), ConstraintStatus::Settled);
    // In the first pass the target is still unsettled when the first figure is reached. The second
    // pass finds it settled and can finish the hip.
    EXPECT_EQ(passes, 2);
    // The second figure is at rest, so its thigh pivot is (0, 0, 10), and the hip's pivot lands
    // there.
    ExpectNear(WorldPivot(*BoneNamed("Hip")), {0, 0, 10});
}

TEST_F(SceneUpdate, ConstraintsTargetingEachOtherAreReportedOncePerCall) {
    Constrain<TranslateToConstraint>(BoneNamed("Hip"), *other, "Hip");
    // This has to come before the next constraint, because the second figure's hip has no channel
    // until then.
    AnimateOther();
    Constrain<TranslateToConstraint>(OtherBone("Hip"), *figure, "Hip");
    scene->SetTime(2);
    int passes = 0;
    EXPECT_EQ(Update(true, &passes), ConstraintStatus::Circular);
    // Each hip waits for the other to settle, so no pass makes progress and the loop gives up
    // after ten.
    EXPECT_EQ(passes, 10);
    EXPECT_FALSE(BoneNamed("Hip")->state & kBoneStateSettled);
    // A new host starts with no messages, so the counts below cover just the calls made from here
    // on.
    HeadlessHost& host = FreshHost();
    for (int call = 1; call <= 2; ++call) {
        EXPECT_EQ(ApplyConstraintsAndReport(FirstPlaced(scene), true), ConstraintStatus::Circular);
        // Each reporting call adds one message, giving 1 after the first call and 2 after the
        // second. A missing target, by contrast, is told once and then kept quiet.
        ASSERT_EQ(host.Messages().size(), static_cast<std::size_t>(call));
        EXPECT_EQ(host.Messages().back().text, "Circular Constraint Detected.");
    }
    // The worker's form shows nothing.
    Update(true);
    EXPECT_EQ(host.Messages().size(), 2u);
}

// The thigh, keyed in the action and following the hip that is keyed to rise along y, made to
// move onto a target that is not there.
class MissingTarget : public SceneUpdate {
protected:
    void SetUp() override {
        SceneUpdate::SetUp();
        // The thigh needs a channel of its own to carry a constraint. The action is already placed
        // by now, so the figure must be rebound before the bone sees the new channel.
        ChannelFor("Thigh", cache);
        figure->RebindActions();
        scene->SetTime(10);
    }
    void ExpectThighWhereHipAndKeysPutIt() {
        // At frame 10 the hip stands at y = 9, which takes the thigh's rest pivot (0, 0, 10) to
        // (0, 9, 10) and its end (10, 0, 10) to (10, 9, 10).
        ExpectNear(WorldPivot(*BoneNamed("Thigh")), {0, 9, 10});
        ExpectNear(WorldEnd(*BoneNamed("Thigh")), {10, 9, 10});
    }
    void ExpectNothingCircular(const HeadlessHost& host) {
        // The search leaves out the first letter so that it matches both \"Circular\" and
        // \"circular\".
        for (const auto& message : host.Messages())
            EXPECT_EQ(message.text.find("ircular"), std::string::npos) << message.text;
    }
};

TEST_F(MissingTarget, AConstraintWhoseTargetIsNotFoundLeavesTheBoneToParentAndKeysAndSaysSo) {
    auto* constraint = Constrain<TranslateToConstraint>(BoneNamed("Thigh"), *other, "Hip");
    // Changed after the constraint is built and attached, so only the lookup of the object fails.
    // The bone name \"Hip\" stays valid and appears in the message.
    constraint->target.objectName = "Gone";
    HeadlessHost& host = FreshHost();
    int passes = 0;
    EXPECT_EQ(Update(true, &passes), ConstraintStatus::Settled);
    // A target that cannot be found must not count as one still waiting to settle. If it did, the
    // bone would hold up the passes and end as a circular case.
    EXPECT_EQ(passes, 1);
    ExpectThighWhereHipAndKeysPutIt();
    // Told once, by the walk the user interface runs, until the target is found again.
    for (int call = 1; call <= 2; ++call)
        EXPECT_EQ(ApplyConstraintsAndReport(FirstPlaced(scene), true), ConstraintStatus::Settled);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, "The target \"Hip\" (Gone) of a constraint on \"Thigh\" "
                                       "is not found: the constraint has no effect.");
    ExpectThighWhereHipAndKeysPutIt();
    // The scene's moving marks are not held up by it either.
    scene->MarkMovingObjects(figure);
    EXPECT_TRUE(BoneNamed("Thigh")->state & kBoneStateSettled);
    ExpectNothingCircular(host);
}

TEST_F(MissingTarget, DeletingATargetSaysWhichConstraintsLoseItBeforeAsking) {
    auto* constraint = Constrain<TranslateToConstraint>(BoneNamed("Thigh"), *other, "Hip");
    // An update with the target still present shows the constraint at work: the thigh leaves (0,
    // 9, 10) for the second figure's hip at the origin.
    ApplyConstraintsAndReport(FirstPlaced(scene), true);
    ExpectNear(WorldPivot(*BoneNamed("Thigh")), {0, 0, 0});
    // Copied to a string of its own before the deletion, so the comparison does not depend on what
    // deleting does to the constraint.
    const std::string constraintName = constraint->GetName().CStr();
    HeadlessHost& host = FreshHost();
    // The answer has to be waiting before Delete is called, since the question is asked during
    // that call.
    host.ScriptMessageAnswer(kAnswerYes);
    ASSERT_EQ(other->Delete(), 1);
    ASSERT_EQ(host.Messages().size(), 2u);
    // The order matters: the list of constraints that lose their target comes first, so the user
    // has read it when the yes-or-no question appears.
    EXPECT_EQ(host.Messages()[0].kind, kMessageInformation);
    EXPECT_NE(host.Messages()[0].text.find("\n\"Thigh\": " + constraintName), std::string::npos)
        << host.Messages()[0].text;
    EXPECT_EQ(host.Messages()[1].kind, kMessageYesNo);

    // With the target gone the constraint stays on the thigh without effect, so the bone falls
    // back to its parent and keys.
    EXPECT_EQ(ApplyConstraintsAndReport(FirstPlaced(scene), true), ConstraintStatus::Settled);
    ExpectThighWhereHipAndKeysPutIt();
    // What the deletion told is not told again.
    EXPECT_EQ(host.Messages().size(), 2u);
    ExpectNothingCircular(host);
}

// Where the constraint points: at the second figure by name, at whichever object holds it through
// This Object, or at the first figure by name.
enum class TargetOf { OtherFigure, ThisObject, Figure };
// What holds the constraint, unbound at frame 10: an action nothing plays, one placed on the
// figure from frame 40, or the figure's choreography action, whose channel plays from 20 to 25.
enum class Holder { Unplayed, PlayedLater, ChorActionLater };

// One row of the table: who holds the constraint, which bone it is on, what it targets, and
// whether deleting the target should name it in the information message.
struct HeldConstraint {
    const char* what;
    Holder holder;
    const char* constrainedBone;
    TargetOf targetOf;
    const char* targetBone;
    bool listed;
};

const HeldConstraint kHeldConstraints[] = {
    {"nothing plays the action; the other figure's hip", Holder::Unplayed, "Thigh",
     TargetOf::OtherFigure, "Hip", true},
    {"nothing plays the action; This Object's thigh", Holder::Unplayed, "Hip", TargetOf::ThisObject,
     "Thigh", true},
    {"the action plays later; the other figure's hip", Holder::PlayedLater, "Thigh",
     TargetOf::OtherFigure, "Hip", true},
    {"the choreography action plays later; the other figure's hip", Holder::ChorActionLater,
     "Thigh", TargetOf::OtherFigure, "Hip", true},
    {"nothing plays the action; the figure's own hip", Holder::Unplayed, "Thigh", TargetOf::Figure,
     "Hip", false},
};

class HeldConstraintLoss : public MissingTarget {
protected:
    // Builds a channel for the bone inside the chosen holder and returns it while the bone is
    // still bound to another channel. The constraint put on it is therefore one that a search over
    // bound channels alone would miss.
    SkeletalChannel* HeldChannel(Holder holder, const char* boneName) {
        SkeletalChannel* held = nullptr;
        if (holder == Holder::ChorActionLater) {
            Bone* bone = BoneNamed(boneName);
            ChorChannel* channel = ChorChannel::ChorChannelForBone(
                boneName, ChorAction::ChorActionWithOwner(figure), bone->definition->GetDirection(),
                bone->definition->GetRollDirection(), bone->GetParentDirection(),
                bone->GetParentRollDirection());
            // Frame 10 lies outside 20 to 25, so this channel is not in play when the actions are
            // worked out below.
            channel->AddFrameRange(20, 25);
            held = channel;
        } else {
            auto* spare = ActionCache::ActionCacheInParent("Spare", project->GetActionsFolder());
            spare->frameCount = 30;
            held = ChannelFor(boneName, spare);
            if (holder == Holder::PlayedLater)
                Action::ActionWithOwner(figure, spare)->startFrame = 40;
        }
        // The active actions are worked out for frame 10 after the holder's range or start frame
        // is set. Only then does rebinding leave the new channel out.
        figure->UpdateActiveActions(10);
        figure->RebindActions();
        return held;
    }
};

// Deleting the other figure, or the thigh for a target on This Object.
TEST_F(HeldConstraintLoss, DeletingATargetListsTheConstraintsOfActionsNoSceneBinds) {
    for (const HeldConstraint& heldCase : kHeldConstraints) {
        SCOPED_TRACE(heldCase.what);
        SkeletalChannel* channel = HeldChannel(heldCase.holder, heldCase.constrainedBone);
        ASSERT_NE(channel, nullptr);
        // The premise of the case: were the bone bound to this channel, the test would prove
        // nothing about unbound constraints.
        ASSERT_NE(BoneNamed(heldCase.constrainedBone)->channel, channel);
        auto* constraint = new TranslateToConstraint;
        // The last row names the first figure while the second is deleted. Its target survives, so
        // that constraint must not be listed even though both figures have a bone called Hip.
        constraint->target.objectName = heldCase.targetOf == TargetOf::ThisObject
                                            ? String(kThisObject)
                                        : heldCase.targetOf == TargetOf::Figure ? figure->GetName()
                                                                                : other->GetName();
        constraint->target.boneName = heldCase.targetBone;
        constraint->UpdateName();
        channel->AppendChild(constraint);
        // Built in the form the message uses, the constrained bone in quotes followed by the
        // constraint's name, and before the deletion takes place.
        const std::string line =
            std::string("\"") + heldCase.constrainedBone + "\": " + constraint->GetName().CStr();

        HeadlessHost& host = FreshHost();
        host.ScriptMessageAnswer(kAnswerYes);
        // For This Object the thigh's definition is deleted from the model, while the constraint
        // sits on the hip and so keeps its own bone.
        VeskObject* doomed =
            heldCase.targetOf == TargetOf::ThisObject ? static_cast<VeskObject*>(thigh) : other;
        ASSERT_EQ(doomed->Delete(), 1);
        // The empty check comes first because the first message is read right after it. A case
        // that is not listed may still have messages, such as the question itself.
        const bool listed = !host.Messages().empty() &&
                            host.Messages()[0].kind == kMessageInformation &&
                            host.Messages()[0].text.find(line) != std::string::npos;
        EXPECT_EQ(listed, heldCase.listed);
        // Deleting changes the scene, so each case gets a new one. Ending on SetUp also leaves a
        // live fixture for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(SceneUpdate, AWindowsOwnFigureShowsTheRestPoseUnlessAnimated) {
    figure->sceneMarks |= kScriptDocumentFigure;
    scene->SetTime(30);
    // The hip is keyed to 29 at this frame, so finding it at the origin shows that the keys were
    // passed over. The bone must still end up settled.
    Update(false);
    ExpectNear(WorldPivot(*BoneNamed("Hip")), {0, 0, 0});
    EXPECT_TRUE(BoneNamed("Hip")->state & kBoneStateSettled);
    Update(true);
    ExpectNear(WorldPivot(*BoneNamed("Hip")), {0, 29, 0});
    // Going back to rest after an animated update checks that nothing of the animated pose is left
    // behind.
    Update(false);
    ExpectNear(WorldPivot(*BoneNamed("Hip")), {0, 0, 0});
    // Other figures animate either way.
    other->sceneMarks &= ~kScriptDocumentFigure;
    EXPECT_EQ(Update(false), ConstraintStatus::Settled);
}

TEST_F(SceneUpdate, SettingTheStoredTimeDoesNothingAndObjectsAfterARotoscopeAreTimed) {
    class SceneImage : public VeskObject {
    public:
        int GetTypeId() const override { return 9; }
    };
    // The second figure's action after an image placed between the figures.
    scene->InsertChildAfter(new SceneImage, figure);
    Action* otherAction = Action::ActionWithOwner(other, cache);
    scene->SetTime(12);
    EXPECT_EQ(action->GetTime(), 12);
    EXPECT_EQ(otherAction->GetTime(), 12);
    EXPECT_TRUE(otherAction->IsActive());
    // Both actions play the same cache, so the two hips share one channel object.
    EXPECT_EQ(OtherBone("Hip")->channel, hipChannel);
    // The action is set to 3 behind the scene's back as a probe. Setting the scene to 12 again
    // leaves the 3 alone, as 12 is already stored, while 13 is a change and reaches the action.
    action->SetActionTime(3);
    scene->SetTime(12);
    EXPECT_EQ(action->GetTime(), 3);
    scene->SetTime(13);
    EXPECT_EQ(action->GetTime(), 13);
}

TEST_F(SceneUpdate, MovingABoneMarksItsDescendantsAndTheBonesWhoseConstraintsFollowIt) {
    AnimateOther();
    Constrain<AimAtConstraint>(OtherBone("Thigh"), *figure, "Hip");
    // A constraint out of force does not follow.
    Constrain<TranslateToConstraint>(OtherBone("Hip"), *figure, "Thigh")->SetEnforcementKey(1, 0);
    // The marks depend on the frame, because the enforcement key at frame 1 with value 0 is what
    // takes the second constraint out of force.
    scene->SetTime(1);
    scene->MarkMovingObjects(BoneNamed("Hip"));
    EXPECT_TRUE(BoneNamed("Hip")->state & kBoneStateMoving);
    EXPECT_TRUE(BoneNamed("Thigh")->state & kBoneStateMoving);
    EXPECT_TRUE(OtherBone("Thigh")->state & kBoneStateMoving);
    EXPECT_FALSE(OtherBone("Hip")->state & kBoneStateMoving);
    // The figures with moving bones are marked themselves.
    scene->MarkMovingObjects(BoneNamed("Thigh"));
    // Marks are worked out afresh on each call, so the hip loses the one it got above. A moving
    // child does not mark its parent.
    EXPECT_FALSE(BoneNamed("Hip")->state & kBoneStateMoving);
    EXPECT_TRUE(figure->HasDirtyBones());
    EXPECT_TRUE(figure->state & kBoneStateMoving);
    // The second figure's aim follows the hip, which no longer moves, and its constraint on the
    // thigh is out of force, so nothing in it moves now.
    EXPECT_FALSE(other->state & kBoneStateMoving);
    // Cleared so that a flag seen afterwards can only come from the call below.
    figure->figureState = 0;
    other->figureState = 0;
    MarkFiguresWithDirtyBones(*BoneNamed("Hip"));
    EXPECT_TRUE(figure->figureState & kFigureNeedsUpdate);
    EXPECT_FALSE(other->figureState & kFigureNeedsUpdate);
}

TEST_F(SceneUpdate, CopiesOfOneModelAreSharedAndTheirGeometryIsNotFlagged) {
    // Both copies are made shaded, which leaves sharing as the one thing that keeps their geometry
    // from being flagged.
    for (Figure* placed : {figure, other}) {
        placed->scriptFlags |= kScriptOverridesDrawing | kScriptShaded;
        placed->UpdateShadedFlag();
    }
    scene->MarkMovingObjects(BoneNamed("Hip"));
    for (Figure* placed : {figure, other}) {
        EXPECT_TRUE(placed->sceneMarks & kScriptSharedModel);
        EXPECT_FALSE(placed->figureState & kFigureGeometryFlagged);
    }
    // Once one user of the model is left, the next marking must drop the shared mark and flag the
    // geometry. The pointer is cleared because the figure is gone.
    delete other;
    other = nullptr;
    scene->MarkMovingObjects(BoneNamed("Hip"));
    EXPECT_FALSE(figure->sceneMarks & kScriptSharedModel);
    EXPECT_TRUE(figure->figureState & kFigureGeometryFlagged);
}

TEST_F(SceneUpdate, EveryPlacedModelGetsAPreviousPositionBufferUntilReleased) {
    // The buffer size is taken from the model's counter, so any recognisable number will do here.
    model->controlPointCounter = 7;
    ASSERT_TRUE(scene->AllocateFigureBuffers());
    for (Figure* placed : {figure, other}) {
        EXPECT_TRUE(placed->previousPositions);
        EXPECT_EQ(placed->previousPositionCount, 7u);
    }
    // Asking again replaces the buffers rather than keeping two.
    ASSERT_TRUE(scene->AllocateFigureBuffers());
    scene->ReleaseFigureBuffers();
    for (Figure* placed : {figure, other}) {
        EXPECT_EQ(placed->previousPositions, nullptr);
        EXPECT_EQ(placed->previousPositionCount, 0u);
    }
}

// The example box (a base and a lid segment, 16 points, 6 patches) placed once, shaded.
class MovingGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        project = CreateProject("Boxes");
        scene = Chor::ChorWithFlag(true);
        project->AppendChild(scene);
        String path((ExamplePath("Box.mdl")).c_str());
        model = FindOrLoadModelFile(path, project->GetObjectsFolder(), false);
        ASSERT_TRUE(model);
        // The patch list is filled by this call, and MovingPatches counts over that list.
        ASSERT_EQ(model->FindPatches(), 1);
        // Placed just once, so the model is not shared and its points and patches can carry moving
        // flags.
        figure = Figure::FigureFromCache(model, scene, true);
        figure->scriptFlags |= kScriptOverridesDrawing | kScriptShaded;
        figure->UpdateShadedFlag();
    }
    // The scene and the loaded model both hang under the project, so deleting it takes them along.
    void TearDown() override { delete project; }

    // The points of the segment named `name`, and whether each carries the moving flag.
    int MovingPoints(const char* name, int& count) {
        // Goes from the placed bone to its definition, since the points belong to the model. The
        // bone must exist and be a segment, as neither step is checked.
        SegmentCache* segment = FindBoneByName(figure, name)->definition->AsSegmentCache();
        int moving = 0;
        count = 0;
        // `count` goes up with every node, moving or not, so a caller can tell \"all of them\"
        // from \"none\" without knowing how many points the segment has.
        for (ListNode* node = segment->controlPoints; node; node = node->next, ++count)
            moving += (node->item->flags & CP_MOVING) != 0;
        return moving;
    }

    int MovingPatches() {
        int moving = 0;
        ForEachPatch(model->patches.head, model->patches.count,
                     [&](Patch& patch) { moving += (patch.flags & kPatchMoving) != 0; });
        return moving;
    }

    Project* project = nullptr;
    Chor* scene = nullptr;
    FigureCache* model = nullptr;
    Figure* figure = nullptr;
};

TEST_F(MovingGeometry, ThePointsOfMovingBonesAndThePatchesNextToThemAreFlagged) {
    int baseCount = 0, lidCount = 0;
    // The lid is the child, so moving it must leave the base's points alone.
    scene->MarkMovingObjects(FindBoneByName(figure, "Lid"));
    EXPECT_TRUE(figure->figureState & kFigureGeometryFlagged);
    EXPECT_EQ(MovingPoints("Base", baseCount), 0);
    EXPECT_EQ(MovingPoints("Lid", lidCount), lidCount);
    EXPECT_GT(lidCount, 0);
    // Only a lower bound is checked: some patches touch the lid's points, and the exact number is
    // left to the model.
    const int nearLid = MovingPatches();
    EXPECT_GT(nearLid, 0);

    // The base carries the lid: everything moves.
    scene->MarkMovingObjects(FindBoneByName(figure, "Base"));
    EXPECT_EQ(MovingPoints("Base", baseCount), baseCount);
    EXPECT_EQ(MovingPoints("Lid", lidCount), lidCount);
    EXPECT_EQ(MovingPatches(), model->patches.count);

    // Nothing moving clears every flag.
    scene->MarkMovingObjects(nullptr);
    EXPECT_EQ(MovingPoints("Base", baseCount), 0);
    EXPECT_EQ(MovingPoints("Lid", lidCount), 0);
    EXPECT_EQ(MovingPatches(), 0);
}

// A kinematic-chain constraint on the hand, aiming the chain's end at the thigh's pivot.
class ChainUpdate : public ChainRig {
protected:
    void SetUp() override {
        ChainRig::SetUp();
        // The hand's channel is made before the action is placed, so it is bound by the time the
        // constraint is appended below.
        ChannelFor("Hand", cache);
        Place(cache);
        auto* chain = new TargetChainToConstraint;
        chain->target.objectName = kThisObject;
        chain->target.boneName = "Thigh";
        chain->UpdateName();
        BoneNamed("Hand")->channel->AppendChild(chain);
        scene->SetTime(1);
    }
};

TEST_F(ChainUpdate, AChainConstraintPosesItsChainInASecondPass) {
    int passes = 0;
    EXPECT_EQ(ApplyConstraintsIteratively(FirstPlaced(scene), true, nullptr, &passes),
              ConstraintStatus::Settled);
    // The chain needs at least one pass beyond the first. The exact number is left open, unlike in
    // the tests without chains.
    EXPECT_GE(passes, 2);
    const Vec3 reached = WorldEnd(*BoneNamed("Hand"));
    // The target is the thigh's rest pivot (0, 0, 10). The chain need only come within one unit of
    // it, while the joints below are held to the closer tolerance of ExpectNear.
    EXPECT_LT((reached - Vec3(0, 0, 10)).Length(), 1.0f) << Show(reached);
    // The root of the chain has to stay put while the rest reaches for the target.
    ExpectNear(WorldPivot(*BoneNamed("Upper")), {0, 0, 0});
    // Each bone starts where its parent ends.
    ExpectNear(WorldPivot(*BoneNamed("Fore")), WorldEnd(*BoneNamed("Upper")));
    ExpectNear(WorldPivot(*BoneNamed("Hand")), WorldEnd(*BoneNamed("Fore")));
}

TEST_F(ChainUpdate, AnActiveChainConstraintMarksItsWholeChainMoving) {
    // The thigh is not part of the chain but its target, so the marks here arrive through the
    // constraint and not through a parent.
    scene->MarkMovingObjects(BoneNamed("Thigh"));
    for (const char* name : {"Upper", "Fore", "Hand"})
        EXPECT_TRUE(BoneNamed(name)->state & kBoneStateMoving) << name;
    EXPECT_FALSE(BoneNamed("Hip")->state & kBoneStateMoving);
    EXPECT_TRUE(BoneNamed("Hand")->IsChainConstrained());
    // The constraint sits on the hand, yet the bones above it up to the chain's root count as
    // constrained too. The hip lies outside the chain.
    EXPECT_TRUE(BoneNamed("Upper")->IsChainConstrained());
    EXPECT_FALSE(BoneNamed("Hip")->IsChainConstrained());
}

// True only if all four components of every row are finite. One infinity or NaN anywhere is enough
// to fail.
bool IsFiniteMatrix(const Matrix34& m) {
    for (const Vec4& row : m.row)
        if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z) ||
            !std::isfinite(row.w))
            return false;
    return true;
}

TEST_F(ChainUpdate, TwoChainConstraintsOnOneChainNeverPoseABoneWithANonFiniteNumber) {
    // The fore's end pulled to the hip's pivot as well, which is where the chain's root sits.
    static_cast<TargetChainToConstraint*>(BoneNamed("Hand")->channel->firstConstraint)
        ->target.boneName = "Hip";
    // The forearm has no channel yet and the action is already bound, so it takes both the new
    // channel and a rebind before a constraint can be appended to it.
    ChannelFor("Fore", cache);
    figure->RebindActions();
    auto* second = new TargetChainToConstraint;
    second->target.objectName = kThisObject;
    second->target.boneName = "Hip";
    second->UpdateName();
    BoneNamed("Fore")->channel->AppendChild(second);
    // The frames run forward, land between whole frames, jump ahead and then go back, so the chain
    // is also posed from states left by quite different times.
    for (float frame : {1.0f, 7.5f, 30.0f, 2.0f}) {
        scene->SetTime(frame);
        ApplyConstraintsIteratively(FirstPlaced(scene), true);
        for (const char* name : {"Upper", "Fore", "Hand"}) {
            const Bone& bone = *BoneNamed(name);
            EXPECT_TRUE(IsFiniteMatrix(bone.matrix3) && IsFiniteMatrix(bone.matrix4) &&
                        std::isfinite(bone.orient.Length()))
                << name << " at frame " << frame;
            // The link's end has a position and a velocity of its own beside the bone's matrices,
            // so a bad number there is looked for separately.
            const ChainLink& link = *bone.chainLink;
            EXPECT_TRUE(std::isfinite(link.end->position.Length()) &&
                        std::isfinite(link.end->velocity.Length()))
                << name << " at frame " << frame;
        }
    }
}

// The hand's end of a fresh copy of the rig, each time played at the same frames.
TEST_F(ChainUpdate, TheSameScenePlayedAgainPosesItsChainTheSame) {
    // Captures the fixture rather than the scene or figure, so the second call uses the objects
    // that SetUp has built anew.
    auto play = [this] {
        std::vector<Vec3> ends;
        for (float frame : {1.0f, 7.5f, 30.0f}) {
            scene->SetTime(frame);
            ApplyConstraintsIteratively(FirstPlaced(scene), true);
            ends.push_back(WorldEnd(*BoneNamed("Hand")));
        }
        return ends;
    };
    const std::vector<Vec3> first = play();
    // Taking the whole fixture down and up again removes any chain state left by the first run, so
    // both runs start alike.
    TearDown();
    SetUp();
    const std::vector<Vec3> second = play();
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(first[i].Equals(second[i])) << Show(first[i]) << " vs " << Show(second[i]);
}

} // namespace
