// The two-bone rig with an arm of three bones beside the hip, each 10 units along +x: "Upper"
// roots the chain, "Fore" and "Hand" are Chained to their parents.
#pragma once

#include "animation/ChainSolver.h"
#include "choreography/ScriptObject.h"
#include "model/BoneCache.h"

#include "RigFixture.h"

class ChainRig : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        upper = AddSegment("Upper", model, {0, 0, 0}, {10, 0, 0}, {0, 4, 0});
        fore = AddSegment("Fore", upper, {10, 0, 0}, {20, 0, 0}, {10, 4, 0});
        hand = AddSegment("Hand", fore, {20, 0, 0}, {30, 0, 0}, {20, 4, 0});
        fore->boneFlags |= kBoneChained;
        hand->boneFlags |= kBoneChained;
        figure->RebuildHierarchy();
        ASSERT_EQ(figure->PrepareKinematicChains(), 1);
    }

    ChainSolver& Solver() { return ChainSolver::Get(); }

    // Pins the end of `boneName` at `target` as the chain constraint does, solves, and answers
    // the steps taken.
    int SolveEndAt(const char* boneName, Vec3 target) {
        ChainParticle& pinned = *BoneNamed(boneName)->chainLink->end;
        const std::uint16_t flags = pinned.flags;
        pinned.flags |= kParticleEndMark | kParticlePinned;
        pinned.root->SyncChainParticles();
        pinned.position = target;
        SolveChain(pinned);
        pinned.flags = flags;
        return Solver().lastSolveSteps;
    }

    // The summed difference between each link's length and its rest length, from the root's
    // link to the link of `last`.
    float LengthError(const char* last) {
        float sum = 0;
        for (ChainLink* link = BoneNamed("Upper")->chainLink; link; link = link->next) {
            sum += std::fabs((link->end->position - link->start->position).Length() -
                             link->restLength);
            if (link->bone == BoneNamed(last))
                break;
        }
        return sum;
    }

    SegmentCache* upper = nullptr;
    SegmentCache* fore = nullptr;
    SegmentCache* hand = nullptr;
};
