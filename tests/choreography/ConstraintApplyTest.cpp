// Constraints applied to a posed bone: each class's change to the pose, the blends of a class's
// group, and targets found by name.
#include "animation/PathConstraint.h"
#include "choreography/ScriptObject.h"
#include "model/ControlPointList.h"
#include "model/Path.h"

#include "RigFixture.h"

namespace {

// The rig placed twice; the hip of the first is constrained, the bones of the second are the
// targets, posed by hand.
class Constraints : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        other = Figure::FigureFromCache(model, scene, true);
        ASSERT_TRUE(other);
        channel = ChannelFor("Hip", cache);
        action = Place(cache);
        bone = BoneNamed("Hip");
        ASSERT_TRUE(bone && bone->channel == channel);
        bone->restMatrix = IdentityMatrix();
        bone->SetRestPose();
    }

    Bone* TargetBone(const char* name) { return FindBoneByName(other, name); }

    // Puts the target bone's pivot at `world` and marks it done for the pass.
    Bone* PoseTarget(const char* name, Vec3 world, Matrix34 turn = IdentityMatrix()) {
        Bone* target = TargetBone(name);
        Vec3 pivot = target->definition->pivot;
        target->matrix3 = TranslationMatrix(world) * turn * TranslationMatrix(-pivot);
        target->state |= kBoneStateSettled;
        return target;
    }

    template <class Class> Class* Add(const char* boneName) {
        auto* constraint = new Class;
        constraint->target.objectName = other->GetName();
        constraint->target.boneName = boneName;
        constraint->UpdateName();
        channel->AppendChild(constraint);
        return constraint;
    }

    template <class Class> Class* AddLimits() {
        auto* constraint = new Class;
        constraint->UpdateName();
        channel->AppendChild(constraint);
        return constraint;
    }

    // A path "Road" of the rig's model from the origin along +x, moved by the hip.
    Path* AddRoad() {
        ListNode* node = AppendListNode(model->splines);
        ControlPoint* first = model->InsertCPAfter(nullptr, {0, 0, 0}, false);
        ControlPoint* second = model->InsertCPAfter(first, {10, 0, 0}, false);
        node->item = first;
        hip->AssignCP(first);
        hip->AssignCP(second);
        auto* road = new Path;
        road->SetName("Road");
        model->AppendChild(road);
        road->spline = first;
        return road;
    }

    int ApplyFirst(Constraint*& next) {
        return static_cast<Constraint*>(channel->firstConstraint)->Apply(*bone, next);
    }

    Figure* other = nullptr;
    SkeletalChannel* channel = nullptr;
    Action* action = nullptr;
    Bone* bone = nullptr;
};

constexpr float kQuarterTurn = 90 / kDegreesPerRadian;

// Stands for a rotoscope image among the placed objects of a scene.
struct RotoscopeStandIn : VeskObject {
    int GetTypeId() const override { return 55; }
};

} // namespace

TEST_F(Constraints, AimAtAimsFromThePivotAtTheTarget) {
    struct Case {
        const char* name;
        Vec3 translate, target, expected;
    } cases[] = {
        {"straight above", {0, 0, 0}, {0, 5, 0}, {0, 5, 0}},
        {"from a moved pivot", {1, 1, 1}, {4, 5, 1}, {3, 4, 0}},
        {"at its own pivot", {2, 0, 0}, {2, 0, 0}, {0, 0, 0}},
    };
    Add<AimAtConstraint>("Hip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bone->translate = c.translate;
        PoseTarget("Hip", c.target);
        Constraint* next = nullptr;
        EXPECT_EQ(ApplyFirst(next), 1);
        ExpectNear(bone->orient, c.expected);
        EXPECT_EQ(next, nullptr);
    }
    // A zero direction shows the rest direction.
    Matrix34 local;
    bone->ComputeLocalMatrix(local, false);
    ExpectIdentity(local);
}

TEST_F(Constraints, AimRollAtRollsTowardsTheTarget) {
    struct Case {
        const char* name;
        Vec3 target;
        float expectedRoll;
    } cases[] = {
        {"on the bone's axis", {0, 0, 7}, 0},
        {"to the side", {-3, 0, 0}, 90},
        {"above", {0, 3, 1}, 0},
    };
    Add<AimRollAtConstraint>("Hip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bone->roll = 45;
        PoseTarget("Hip", c.target);
        Constraint* next = nullptr;
        EXPECT_EQ(ApplyFirst(next), 1);
        EXPECT_NEAR(bone->roll, c.expectedRoll, 1e-3f);
        ExpectNear(bone->orient, {0, 0, 1});
    }
}

TEST_F(Constraints, TranslateAndOrientLikeTakeTheTargetsPose) {
    Add<TranslateToConstraint>("Hip");
    // The orient-like constraint takes the thigh's aim (+x turned to +y) and its roll handle
    // (turned to -x).
    auto* orient = Add<OrientLikeConstraint>("Thigh");
    PoseTarget("Hip", {1, 2, 3});
    PoseTarget("Thigh", {0, 0, 0}, RotationZ(kQuarterTurn));
    Constraint* next = nullptr;
    EXPECT_EQ(ApplyFirst(next), 1);
    ExpectNear(bone->translate, {1, 2, 3});
    EXPECT_EQ(next, orient);
    EXPECT_EQ(orient->Apply(*bone, next), 1);
    ExpectNear(bone->orient, {0, 10, 0});
    EXPECT_NEAR(bone->roll, 90, 1e-3f);
    ExpectNear(bone->translate, {1, 2, 3});
}

TEST_F(Constraints, TwoTargetClassesUseTheLineBetweenTheirTargets) {
    auto* aim = Add<AimLikeTwoConstraint>("Hip");
    aim->secondTarget.objectName = other->GetName();
    aim->secondTarget.boneName = "Thigh";
    auto* roll = Add<AimRollLikeTwoConstraint>("Hip");
    roll->secondTarget = aim->secondTarget;
    PoseTarget("Hip", {0, 5, 2});
    PoseTarget("Thigh", {0, 0, 2});
    Constraint* next = nullptr;
    EXPECT_EQ(ApplyFirst(next), 1);
    ExpectNear(bone->orient, {0, 5, 0});

    PoseTarget("Hip", {-3, 0, 0});
    PoseTarget("Thigh", {0, 0, 0});
    EXPECT_EQ(next, roll);
    EXPECT_EQ(roll->Apply(*bone, next), 1);
    EXPECT_NEAR(bone->roll, 90, 1e-3f);
    EXPECT_EQ(next, nullptr);

    // Off is off; any other enforcement acts fully.
    roll->SetEnforcementKey(1, 0);
    bone->roll = 12;
    EXPECT_EQ(roll->Apply(*bone, next), 1);
    EXPECT_FLOAT_EQ(bone->roll, 12);
    // A second target without names ends the list.
    roll->secondTarget.boneName = roll->secondTarget.objectName = "";
    next = roll;
    EXPECT_EQ(roll->Apply(*bone, next), 1);
    EXPECT_EQ(next, nullptr);
}

TEST_F(Constraints, LimitClassesKeepThePoseInTheirRanges) {
    struct Case {
        const char* name;
        Vec3 orient;
        float roll;
        Vec3 expectedOrient;
        float expectedRoll;
    };
    // Euler angles near 0 come from acos of values near 1, which floats resolve to ~3e-4.
    auto run = [&](Constraint& limits, const Case& c, float tolerance = 1e-4f) {
        SCOPED_TRACE(c.name);
        bone->orient = c.orient;
        bone->roll = c.roll;
        Constraint* next = &limits;
        EXPECT_EQ(limits.Apply(*bone, next), 1);
        ExpectNear(bone->orient, c.expectedOrient, tolerance);
        EXPECT_NEAR(bone->roll, c.expectedRoll, tolerance * kDegreesPerRadian);
        EXPECT_EQ(next, nullptr);
    };
    auto* spherical = AddLimits<SphericalLimits>();
    run(*spherical,
        {"default spherical ranges only normalise", {3, 0, 4}, 20, {0.6f, 0, 0.8f}, 20});
    run(*spherical, {"a direction bent backwards", {0, -2, -2}, 0, {0, -0.707107f, -0.707107f}, 0});
    delete spherical;

    auto* vector = AddLimits<VectorLimits>();
    const float vectorMinimum[4] = {0, 0, 0, -180}, vectorMaximum[4] = {0, 0, 1, 180};
    std::copy(vectorMinimum, vectorMinimum + 4, vector->minimum);
    std::copy(vectorMaximum, vectorMaximum + 4, vector->maximum);
    run(*vector, {"vector limits drop x", {1, 0, 1}, 30, {0, 0, 1}, 30});
    delete vector;

    auto* euler = AddLimits<EulerLimits>();
    std::fill(euler->minimum, euler->minimum + 3, 0.0f);
    std::fill(euler->maximum, euler->maximum + 3, 0.0f);
    run(*euler, {"Euler limits of nothing", {1, 2, 3}, 30, {0, 0, 1}, 0});
    std::fill(euler->minimum, euler->minimum + 3, -180.0f);
    std::fill(euler->maximum, euler->maximum + 3, 180.0f);
    run(*euler, {"wide Euler limits keep a turn", {0, 1, 0}, 0, {0, 1, 0}, 0}, 1e-3f);
}

TEST_F(Constraints, BlendsWeighTheMembersOfAClass) {
    // One translate at 50 moves half way; the bone's own pivot takes the rest.
    auto* first = Add<TranslateToConstraint>("Hip");
    first->SetEnforcementKey(1, 50);
    PoseTarget("Hip", {10, 0, 0});
    Constraint* next = nullptr;
    EXPECT_EQ(ApplyFirst(next), 1);
    ExpectNear(bone->translate, {5, 0, 0});

    // Two at 50 reach the midpoint of their targets.
    auto* second = Add<TranslateToConstraint>("Thigh");
    second->SetEnforcementKey(1, 50);
    PoseTarget("Thigh", {0, 10, 0});
    bone->translate = Vec3(0, 0, 0);
    EXPECT_EQ(ApplyFirst(next), 1);
    ExpectNear(bone->translate, {5, 5, 0});
    EXPECT_EQ(next, nullptr);
}

TEST_F(Constraints, OrientLikeWeightOnlyCountsAgainstItsClass) {
    auto* orient = Add<OrientLikeConstraint>("Thigh");
    orient->SetEnforcementKey(1, 30);
    PoseTarget("Thigh", {0, 0, 0}, RotationZ(kQuarterTurn));
    Constraint* next = nullptr;
    EXPECT_EQ(ApplyFirst(next), 1);
    ExpectNear(bone->orient, {0, 10, 0});
    EXPECT_NEAR(bone->roll, 90, 1e-3f);
}

TEST_F(Constraints, AGroupPassesOverOtherClassesBetweenItsMembers) {
    Add<AimAtConstraint>("Hip");
    auto* between = Add<TranslateToConstraint>("Thigh");
    Add<AimAtConstraint>("Thigh");
    PoseTarget("Hip", {0, 4, 0});
    PoseTarget("Thigh", {4, 0, 0});
    Constraint* next = between;
    EXPECT_EQ(ApplyFirst(next), 1);
    ExpectNear(bone->orient, {2, 2, 0});
    ExpectNear(bone->translate, {0, 0, 0});
    EXPECT_EQ(next, nullptr);
}

TEST_F(Constraints, TargetsThatCannotBeUsedStopTheList) {
    auto* aim = Add<AimAtConstraint>("Hip");
    Constraint* next = aim;
    // A member without names ends the list and counts as applied.
    aim->target.objectName = aim->target.boneName = "";
    EXPECT_EQ(ApplyFirst(next), 1);
    EXPECT_EQ(next, nullptr);
    // A name that finds nothing gives the bone nothing, and waits for nothing.
    aim->target.objectName = "Nobody";
    aim->target.boneName = "Hip";
    bone->orient = {0, 0, 1};
    EXPECT_EQ(ApplyFirst(next), 1);
    ExpectNear(bone->orient, {0, 0, 1});
    EXPECT_TRUE(aim->IsTargetMissing(*bone));
    EXPECT_FALSE(aim->IsTargetValid(*bone));
    // Found but not yet done in the pass: not ready either.
    aim->target.objectName = other->GetName();
    EXPECT_EQ(ApplyFirst(next), 0);
    TargetBone("Hip")->state |= kBoneStateSettled;
    EXPECT_EQ(ApplyFirst(next), 1);
}

TEST_F(Constraints, ThisObjectResolvesOnTheConstrainedObject) {
    auto* aim = Add<AimAtConstraint>("");
    aim->target.objectName = kThisObject;
    EXPECT_EQ(ResolveConstraintTarget(aim->target, *bone), static_cast<Bone*>(figure));
    EXPECT_STREQ(aim->target.boneName.CStr(), figure->GetName().CStr());

    // A copy of the constraint used by the other figure's hip finds that figure's thigh.
    aim->target.boneName = "Thigh";
    aim->target.object = nullptr;
    EXPECT_EQ(ResolveConstraintTarget(aim->target, *bone), BoneNamed("Thigh"));
    Bone* otherHip = TargetBone("Hip");
    EXPECT_EQ(ResolveConstraintTarget(aim->target, *otherHip), TargetBone("Thigh"));
}

TEST_F(Constraints, ATargetPlacedAfterARotoscopeResolves) {
    scene->InsertChildAfter(new RotoscopeStandIn, figure);
    auto* aim = Add<AimAtConstraint>("Thigh");
    EXPECT_EQ(ResolveConstraintTarget(aim->target, *bone), TargetBone("Thigh"));
}

TEST_F(Constraints, DeletingTheTargetLeavesNothingDangling) {
    auto* aim = Add<AimAtConstraint>("Thigh");
    PoseTarget("Thigh", {0, 5, 0});
    Constraint* next = nullptr;
    EXPECT_EQ(ApplyFirst(next), 1);
    ASSERT_EQ(aim->target.object, TargetBone("Thigh"));
    delete other;
    other = nullptr;
    EXPECT_EQ(ResolveConstraintTarget(aim->target, *bone), nullptr);
    EXPECT_FALSE(aim->IsTargetValid(*bone));
    EXPECT_TRUE(aim->IsTargetMissing(*bone));
    EXPECT_EQ(ApplyFirst(next), 1);
}

TEST_F(Constraints, ChannelKeepsTheHeadOfItsConstraints) {
    EXPECT_EQ(channel->firstConstraint, nullptr);
    auto* aim = Add<AimAtConstraint>("Hip");
    EXPECT_EQ(channel->firstConstraint, aim);
    auto* translate = Add<TranslateToConstraint>("Hip");
    EXPECT_EQ(channel->firstConstraint, aim);
    // Linked ahead of the head's class, a constraint of that class becomes the head.
    auto* earlier = new AimAtConstraint;
    channel->InsertChildAfter(earlier, nullptr);
    EXPECT_EQ(channel->firstConstraint, earlier);
    delete earlier;
    EXPECT_EQ(channel->firstConstraint, aim);
    delete aim;
    EXPECT_EQ(channel->firstConstraint, translate);
    delete translate;
    EXPECT_EQ(channel->firstConstraint, nullptr);
}

TEST_F(Constraints, StrideTimingFollowsTheDistanceWalkedAlongThePath) {
    Path* road = AddRoad();

    action->actionFlags |= kActionUseStride;
    action->cropStart = 1;
    action->cropEnd = 5;
    cache->framesPerUnit = 2;
    // Without a path constraint the action runs on scene time.
    EXPECT_FLOAT_EQ(action->SceneToActionTime(15.5f), 15.5f);

    SkeletalChannel* own = SkeletalChannel::SkeletalChannelForBone(
        figure->GetName(), cache, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0});
    figure->channel = own;
    auto* follow = new PathConstraint;
    follow->objectName = kThisObject;
    follow->pathName = "Road";
    own->AppendChild(follow);
    EXPECT_EQ(figure->FindActivePathConstraint(), follow);
    // A path constraint never counts as enforced for keying, unlike a target constraint.
    EXPECT_FALSE(figure->IsTranslateConstrained() || figure->IsAimConstrained() ||
                 figure->IsRollConstrained());
    EXPECT_FALSE(bone->HasConstraints());
    Add<AimAtConstraint>("Hip");
    EXPECT_TRUE(bone->HasConstraints() && bone->IsAimConstrained());
    EXPECT_FALSE(bone->IsTranslateConstrained() || bone->IsRollConstrained());
    ASSERT_EQ(follow->ResolvePathTarget(*figure), road);

    // 30 frames walk the whole path: half of it at 15.5, a quarter at 8.25.
    float length = road->GetLength();
    ASSERT_GT(length, 0);
    const float times[] = {1, 8.25f, 15.5f, 30};
    for (float t : times) {
        SCOPED_TRACE(t);
        float frames = (t - 1) / 29 * length * 2;
        EXPECT_NEAR(action->SceneToActionTime(t), 1 + std::fmod(frames, 4.0f), 1e-4f);
    }
    // A crop range of one frame stays on it.
    action->cropEnd = 1;
    EXPECT_FLOAT_EQ(action->SceneToActionTime(15.5f), 1);

    // Switched off, the path no longer times the action.
    follow->SetEnforcementKey(1, 0);
    EXPECT_EQ(figure->FindActivePathConstraint(), nullptr);
    EXPECT_FLOAT_EQ(action->SceneToActionTime(15.5f), 15.5f);
    figure->channel = nullptr;
}

TEST_F(Constraints, APathConstraintPlacesTheBoneOnItsPath) {
    Path* road = AddRoad();
    auto* follow = new PathConstraint;
    follow->objectName = kThisObject;
    follow->pathName = "Road";
    channel->AppendChild(follow);
    follow->SetEaseKey(1, 50);
    Constraint* next = nullptr;
    // The path's points move with the hip bound to them, which is not yet done in this pass.
    EXPECT_EQ(ApplyFirst(next), 0);
    ASSERT_TRUE(hip->boundInstance);
    hip->boundInstance->state |= kBoneStateSettled;
    Vec3 point, direction(0, 0, 0);
    road->GetPointAt(0.5f, point, direction);
    ASSERT_GT(direction.Length(), 0);

    struct Case {
        const char* name;
        bool translateOnly;
        Vec3 expectedOrient;
        float expectedRoll;
    } cases[] = {
        {"turned along the path", false, direction, 0},
        {"TranslateOnly keeps the channel's turn", true, {0, 0, 1}, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        follow->options = c.translateOnly ? kPathTranslateOnly : 0;
        bone->translate = Vec3(7, 7, 7);
        bone->orient = Vec3(0, 0, 1);
        bone->roll = 33;
        EXPECT_EQ(ApplyFirst(next), 1);
        ExpectNear(bone->translate, point);
        ExpectNear(bone->orient, c.expectedOrient);
        EXPECT_NEAR(bone->roll, c.expectedRoll, 1e-3f);
        EXPECT_EQ(next, nullptr);
    }
}

TEST_F(Constraints, WithoutEaseAPathRunsOverTheActionsFrames) {
    auto* follow = new PathConstraint;
    channel->AppendChild(follow);
    const struct {
        float time, parameter;
    } cases[] = {{1, 0}, {15.5f, 0.5f}, {30, 1}, {45, 1}, {0, -1.0f / 29}};
    for (const auto& c : cases)
        EXPECT_NEAR(follow->GetPathParameter(c.time), c.parameter, 1e-6f) << c.time;
    cache->frameCount = 1;
    EXPECT_FLOAT_EQ(follow->GetPathParameter(20), 0);
    // A path constraint without names ends the bone's list.
    Constraint* next = follow;
    EXPECT_EQ(follow->Apply(*bone, next), 1);
    EXPECT_EQ(next, nullptr);
}
