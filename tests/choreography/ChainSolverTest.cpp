// The kinematic-chain solver on a placed model: how bones are registered as links, how far a
// solve gets, and how the solved chain goes back into the bones.
#include "animation/SkeletalChannel.h"

#include <vector>

#include "ChainFixture.h"

namespace {

using ChainSolverTest = ChainRig;

TEST_F(ChainSolverTest, ChainedChildrenContinueTheirParentsChain) {
    ChainLink* upperLink = BoneNamed("Upper")->chainLink;
    ChainLink* foreLink = BoneNamed("Fore")->chainLink;
    ChainLink* handLink = BoneNamed("Hand")->chainLink;
    ASSERT_TRUE(upperLink && foreLink && handLink);
    EXPECT_EQ(upperLink->next, foreLink);
    EXPECT_EQ(foreLink->next, handLink);
    EXPECT_EQ(upperLink->end, foreLink->start);
    EXPECT_EQ(foreLink->end, handLink->start);
    // The bone that is not Chained roots the chain; its pivot is pinned for good.
    for (ChainLink* link : {upperLink, foreLink, handLink})
        EXPECT_EQ(link->start->root, BoneNamed("Upper"));
    EXPECT_TRUE(upperLink->start->flags & kParticlePinned);
    EXPECT_FALSE(foreLink->start->flags & kParticlePinned);
    // Bones in no chain get no link.
    EXPECT_EQ(BoneNamed("Hip")->chainLink, nullptr);
    EXPECT_EQ(BoneNamed("Thigh")->chainLink, nullptr);
}

TEST_F(ChainSolverTest, OnlyTheLastConnectedChildContinuesAndAMovedChildIsNotConnected) {
    SegmentCache* thumb = AddSegment("Thumb", fore, {20, 0, 0}, {20, 10, 0}, {20, 0, 4});
    thumb->boneFlags |= kBoneChained;
    figure->RebuildHierarchy();
    ASSERT_EQ(figure->PrepareKinematicChains(), 1);
    // Thumb comes after Hand among Fore's children.
    EXPECT_EQ(BoneNamed("Fore")->chainLink->next, BoneNamed("Thumb")->chainLink);
    EXPECT_EQ(BoneNamed("Hand")->chainLink->next, nullptr);
    EXPECT_NE(BoneNamed("Hand")->chainLink->start, BoneNamed("Fore")->chainLink->end);

    BoneNamed("Thumb")->translate = Vec3(0, 1, 0);
    ASSERT_EQ(figure->PrepareKinematicChains(), 1);
    EXPECT_EQ(BoneNamed("Fore")->chainLink->next, BoneNamed("Hand")->chainLink);
    EXPECT_NE(BoneNamed("Thumb")->chainLink->start, BoneNamed("Fore")->chainLink->end);
}

TEST_F(ChainSolverTest, PreparingAgainOrDeletingTheObjectLeavesNothingBehind) {
    const std::size_t particles = Solver().ParticleCount();
    const std::size_t links = Solver().LinkCount();
    EXPECT_EQ(links, 3u);
    EXPECT_EQ(particles, 4u);
    ASSERT_EQ(figure->PrepareKinematicChains(), 1);
    EXPECT_EQ(Solver().ParticleCount(), particles);
    EXPECT_EQ(Solver().LinkCount(), links);
    // Rebuilding the bones deletes the registered ones: their links go with them.
    figure->RebuildHierarchy();
    EXPECT_EQ(Solver().LinkCount(), 0u);
    ASSERT_EQ(figure->PrepareKinematicChains(), 1);
    delete figure;
    figure = nullptr;
    EXPECT_EQ(Solver().ParticleCount(), 0u);
    EXPECT_EQ(Solver().LinkCount(), 0u);
}

TEST_F(ChainSolverTest, OneLinkStopsWithinAQuarterUnitOrAfterFiftySteps) {
    struct Case {
        Vec3 target;
        int steps;
    };
    // Both ends of a one-link chain are pinned: its length error is where the target puts it.
    for (const Case& c : {Case{{0, 10.2f, 0}, 1}, Case{{7.2f, 7.2f, 0}, 1}, Case{{0, 12, 0}, 50},
                          Case{{0, 0, 0}, 50}}) {
        EXPECT_EQ(SolveEndAt("Upper", c.target), c.steps) << Show(c.target);
    }
}

TEST_F(ChainSolverTest, ThreeLinksReachAReachableTargetWithTheRootInPlace) {
    const Vec3 targets[] = {{15, 15, 0}, {20, 0, 10}, {-5, 12, 3}};
    for (const Vec3& target : targets) {
        int steps = SolveEndAt("Hand", target);
        EXPECT_LT(steps, 50) << Show(target);
        EXPECT_LE(LengthError("Hand"), 0.75f) << Show(target);
        ExpectNear(BoneNamed("Upper")->chainLink->start->position, {0, 0, 0});
        ExpectNear(BoneNamed("Hand")->chainLink->end->position, target);
    }
    EXPECT_EQ(SolveEndAt("Hand", {50, 0, 0}), 50);
}

TEST_F(ChainSolverTest, ALinkOfNoLengthPullsNowhereAndLeavesNoNumberUndefined) {
    // The hand's end pinned on its own pivot: its link has no direction at first.
    SolveEndAt("Hand", {20, 0, 0});
    for (const char* name : {"Upper", "Fore", "Hand"}) {
        for (ChainParticle* particle :
             {BoneNamed(name)->chainLink->start, BoneNamed(name)->chainLink->end}) {
            EXPECT_TRUE(std::isfinite(particle->position.x) &&
                        std::isfinite(particle->position.y) && std::isfinite(particle->position.z))
                << name;
            EXPECT_TRUE(std::isfinite(particle->velocity.Length())) << name;
        }
    }
    ExpectNear(BoneNamed("Hand")->chainLink->end->position, {20, 0, 0});
}

TEST_F(ChainSolverTest, ASolveAfterALongRunStillConverges) {
    Solver().stepSize = 0.03f;
    const int fresh = SolveEndAt("Hand", {15, 15, 0});
    // The same solve again from new particles at rest, after a run that took the time far.
    figure->PrepareKinematicChains();
    Solver().stepSize = 0.03f;
    Solver().time = 1e7f;
    EXPECT_EQ(SolveEndAt("Hand", {15, 15, 0}), fresh);
    EXPECT_LE(LengthError("Hand"), 0.75f);
}

TEST_F(ChainSolverTest, PosingMarksTheChainEvaluatedAndUnsettlesBelowTheRoot) {
    ForEachBoneOfObject(*figure, [](Bone* bone) { bone->state |= kBoneStateSettled; });
    ChainParticle& pinned = *BoneNamed("Hand")->chainLink->end;
    pinned.flags |= kParticleEndMark | kParticlePinned;
    pinned.root->SyncChainParticles();
    pinned.position = Vec3(15, 15, 0);
    SolveChain(pinned);
    PoseChainBones(pinned);
    std::vector<Vec3> solved;
    for (const char* name : {"Upper", "Fore", "Hand"}) {
        Bone* bone = BoneNamed(name);
        EXPECT_TRUE(bone->state & kBoneStateEvaluated) << name;
        EXPECT_FALSE(bone->state & kBoneStateSettled) << name;
        EXPECT_NEAR(bone->orient.Length(), 1, 1e-4) << name;
        solved.push_back(bone->chainLink->end->position);
    }
    // Placing the particles from the new pose shows every bone aiming from its posed pivot at
    // its solved end.
    pinned.root->SyncChainParticles();
    int i = 0;
    for (const char* name : {"Upper", "Fore", "Hand"}) {
        ChainLink* link = BoneNamed(name)->chainLink;
        Vec3 along = link->end->position - link->start->position;
        Vec3 aim = solved[i] - link->start->position;
        ExpectNear(along * (1 / along.Length()), aim * (1 / aim.Length()), 1e-3f);
        ++i;
    }
    // The root's siblings and the bones of other chains keep their marks.
    EXPECT_TRUE(BoneNamed("Hip")->state & kBoneStateSettled);
    EXPECT_FALSE(BoneNamed("Hip")->state & kBoneStateEvaluated);
}

class KeyingChain : public ChainRig {
protected:
    void SetUp() override {
        ChainRig::SetUp();
        action = Place(cache);
    }
    Action* action = nullptr;
};

TEST_F(KeyingChain, KeyingWritesTheOrientationItemsOfEveryBoneOfTheChain) {
    ChainParticle& pinned = *BoneNamed("Hand")->chainLink->end;
    pinned.flags |= kParticleEndMark | kParticlePinned;
    pinned.root->SyncChainParticles();
    pinned.position = Vec3(15, 15, 0);
    SolveChain(pinned);
    ASSERT_EQ(KeyChainToBones(pinned, 12, false), 1);
    for (const char* name : {"Upper", "Fore", "Hand"}) {
        Bone* bone = BoneNamed(name);
        ASSERT_TRUE(bone->channel) << name;
        EXPECT_EQ(bone->channel->GetParent(), cache) << name;
        EXPECT_STREQ(bone->channel->GetName().CStr(), name);
        const Vec3 percent = bone->orient * 100;
        EXPECT_FLOAT_EQ(bone->channel->GetItemValue(kItemXOrient, 12), percent.x) << name;
        EXPECT_FLOAT_EQ(bone->channel->GetItemValue(kItemYOrient, 12), percent.y) << name;
        EXPECT_FLOAT_EQ(bone->channel->GetItemValue(kItemZOrient, 12), percent.z) << name;
        EXPECT_FALSE(bone->channel->GetItemValue(kItemXTranslate, 12) != 0) << name;
    }
    EXPECT_EQ(BoneNamed("Hip")->channel, nullptr);
}

} // namespace

namespace {

TEST_F(KeyingChain, ATargetNoNumberReachesLeavesTheBonesAndTheirKeysAsTheyWere) {
    for (float bad : {std::nanf(""), INFINITY}) {
        for (const char* name : {"Upper", "Fore", "Hand"})
            BoneNamed(name)->orient = Vec3(0, 0, 1);
        ChainParticle& pinned = *BoneNamed("Hand")->chainLink->end;
        pinned.flags |= kParticleEndMark | kParticlePinned;
        pinned.root->SyncChainParticles();
        pinned.position = Vec3(15, bad, 0);
        SolveChain(pinned);
        EXPECT_EQ(KeyChainToBones(pinned, 12, false), 0) << bad;
        PoseChainBones(pinned);
        for (const char* name : {"Upper", "Fore", "Hand"}) {
            Bone* bone = BoneNamed(name);
            EXPECT_TRUE(bone->orient.Equals(Vec3(0, 0, 1))) << name << " " << Show(bone->orient);
            EXPECT_TRUE(bone->state & kBoneStateEvaluated) << name;
            EXPECT_EQ(bone->channel, nullptr) << name;
            // The free particles were never moved off their finite places.
            EXPECT_TRUE(std::isfinite(bone->chainLink->start->position.Length())) << name;
        }
        pinned.flags &= ~(kParticleEndMark | kParticlePinned);
    }
}

} // namespace
