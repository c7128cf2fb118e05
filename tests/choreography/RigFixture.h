// A project with a two-bone model ("Hip" along +z from the origin, "Thigh" along +x from the
// hip's end) placed in a scene, and an action cache with a channel per bone.
#pragma once

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"

#include "TestSupport.h"
#include "VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

inline void ExpectIdentity(const Matrix34& m, float tolerance = 1e-4f) {
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(m.row[r].x, identity[r][0], tolerance) << "row " << r;
        EXPECT_NEAR(m.row[r].y, identity[r][1], tolerance) << "row " << r;
        EXPECT_NEAR(m.row[r].z, identity[r][2], tolerance) << "row " << r;
        EXPECT_NEAR(m.row[r].w, identity[r][3], tolerance) << "row " << r;
    }
}

class Rig : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        project = CreateProject("Rigs");
        ASSERT_TRUE(project);
        scene = Chor::ChorWithFlag(ofProject());
        project->AppendChild(scene);
        model = FigureCache::FigureCacheInParent("Rig", project->GetObjectsFolder());
        hip = AddSegment("Hip", model, {0, 0, 0}, {0, 0, 10}, {0, 4, 0});
        thigh = AddSegment("Thigh", hip, {0, 0, 10}, {10, 0, 10}, {10, 4, 10});
        figure = Figure::FigureFromCache(model, scene, true);
        ASSERT_TRUE(figure);
        cache = ActionCache::ActionCacheInParent("Action1", project->GetActionsFolder());
        cache->frameCount = 30;
    }
    void TearDown() override { delete project; }

    // The project's choreographies are scenes of the project; the fixture's private-scene
    // variant overrides this.
    virtual bool ofProject() const { return true; }

    static SegmentCache* AddSegment(const char* name, BoneCache* parent, Vec3 pivot, Vec3 end,
                                    Vec3 rollHandle) {
        SegmentCache* segment = SegmentCache::SegmentCacheWithName(name);
        segment->owner = parent->owner;
        segment->pivot = pivot;
        segment->end = end;
        segment->rollHandle = rollHandle;
        Bone::ComputeBaseOrientation(*segment);
        parent->AppendChild(segment);
        return segment;
    }

    Bone* BoneNamed(const char* name) { return FindBoneByName(figure, name); }

    // A channel for the bone in `target`, made as keying makes it.
    SkeletalChannel* ChannelFor(const char* boneName, ActionCache* target) {
        Bone* bone = BoneNamed(boneName);
        return SkeletalChannel::SkeletalChannelForBone(
            boneName, target, bone->definition->GetDirection(),
            bone->definition->GetRollDirection(), bone->GetParentDirection(),
            bone->GetParentRollDirection());
    }

    // An action on `target` placed on the figure, active and bound at frame 1.
    Action* Place(ActionCache* target) {
        Action* action = Action::ActionWithOwner(figure, target);
        figure->UpdateActiveActions(1);
        figure->RebindActions();
        figure->SetActionTimes(1);
        return action;
    }

    Project* project = nullptr;
    Chor* scene = nullptr;
    FigureCache* model = nullptr;
    SegmentCache* hip = nullptr;
    SegmentCache* thigh = nullptr;
    Figure* figure = nullptr;
    ActionCache* cache = nullptr;
};
