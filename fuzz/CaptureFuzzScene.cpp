/*
 * Builds the project that a capture target records into and tests what was recorded.
 * MakeCaptureFuzzProject lets the caller's makeModel fill the Objects folder, places the result in
 * a choreography and hands the figure to the document; MakeFuzzArm is such a builder and chains
 * its bones through AddFuzzBone. AllKeysFinite then reads the keys back from the channels of the
 * same figure's bones.
 */
#include "CaptureFuzzScene.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "model/Bone.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"

#include <cmath>

SegmentCache* AddFuzzBone(const char* name, BoneCache* parent, Vec3 pivot, Vec3 end,
                          Vec3 rollOffset) {
    SegmentCache* segment = SegmentCache::SegmentCacheWithName(name);
    segment->owner = parent->owner;
    segment->pivot = pivot;
    segment->end = end;
    // The pivot, end and roll handle are set before ComputeBaseOrientation, which gets nothing but
    // the segment to work from. Bone2 of the arm has its handle at (0, 0, 10) + (0, 4, 0) = (0, 4,
    // 10).
    segment->rollHandle = pivot + rollOffset;
    Bone::ComputeBaseOrientation(*segment);
    parent->AppendChild(segment);
    return segment;
}

FigureCache* MakeFuzzArm(VeskObject& objects) {
    FigureCache* model = FigureCache::FigureCacheInParent("Arm", &objects);
    const Vec3 roll(0, 4, 0);
    // Each pivot repeats the end of the bone before it, and the roll offset lies across the Z
    // axis, so no handle falls on its bone's own line.
    SegmentCache* first = AddFuzzBone("Bone1", model, {0, 0, 0}, {0, 0, 10}, roll);
    SegmentCache* second = AddFuzzBone("Bone2", first, {0, 0, 10}, {0, 0, 20}, roll);
    AddFuzzBone("Bone3", second, {0, 0, 20}, {0, 0, 30}, roll);
    return model;
}

Project* MakeCaptureFuzzProject(FuzzCaptureDocument& document,
                                const std::function<FigureCache*(VeskObject& objects)>& makeModel) {
    Project* project = CreateProject(String("Fuzz"));
    // Leaves before makeModel runs, with document.figure unchanged.
    if (!project)
        return nullptr;
    Chor* scene = Chor::ChorWithFlag(true);
    project->AppendChild(scene);
    FigureCache* model = makeModel(*project->GetObjectsFolder());
    document.figure = Figure::FigureFromCache(model, scene, true);
    ActionCache* cache = ActionCache::ActionCacheInParent("Action1", project->GetActionsFolder());
    cache->frameCount = 30;
    Action::ActionWithOwner(document.figure, cache);
    // The action must be on the figure before this point. Frame 1 here and below matches the time
    // a new FuzzCaptureDocument starts at.
    document.figure->UpdateActiveActions(1);
    document.figure->RebindActions();
    document.figure->SetActionTimes(1);
    return project;
}

bool AllKeysFinite(Figure* figure) {
    bool finite = true;
    ForEachBoneInTree(figure->FirstChildBone(), [&](Bone* bone) {
        // A bone without a channel skips the loop, and an item without keys adds nothing, so a
        // figure with no keys at all passes.
        for (int item = 0; bone->channel && item < kSkeletalItemCount; ++item) {
            const ChannelItem* keyed = bone->channel->FindItem(item);
            // Once false, the result stays false; the callback returns nothing, so the walk is not
            // cut short.
            for (const ChannelKey* key = keyed ? keyed->firstKey : nullptr; key; key = key->next)
                finite = finite && std::isfinite(key->value);
        }
    });
    return finite;
}
