// The action clipboard and Create a pose on a 500-bone model whose action keys all ten items of
// every bone: Copy (the clipboard emptied and filled with one frame), Paste (every bone keyed at
// a frame and the figure bound again) and Create a pose (a new pose in the model's Poses folder),
// each as the action window runs it, without widgets.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/Pose.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "editors/ActionClipboard.h"
#include "foundation/Angles.h"
#include "model/Bone.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

// Ten chains of fifty bones, every bone 10 units long and bent a little from its parent.
constexpr int kChains = 10;
constexpr int kBonesPerChain = 50;
constexpr float kLastFrame = 30;

FigureCache* ChainModel() {
    auto* model = new FigureCache;
    for (int chain = 0; chain < kChains; ++chain) {
        BoneCache* parent = model;
        Vec3 pivot(0, 0, 0);
        for (int i = 0; i < kBonesPerChain; ++i) {
            const float angle = 2 * kPi * chain / kChains + 0.05f * i;
            const Vec3 end(pivot.x + 10 * std::cos(angle), pivot.y + 10 * std::sin(angle),
                           pivot.z + 2);
            const std::string name = "Chain" + std::to_string(chain) + "Bone" + std::to_string(i);
            SegmentCache* segment = SegmentCache::SegmentCacheWithName(name.c_str());
            segment->owner = model;
            segment->pivot = pivot;
            segment->end = end;
            segment->rollHandle = Vec3(pivot.x, pivot.y, pivot.z + 4);
            Bone::ComputeBaseOrientation(*segment);
            parent->AppendChild(segment);
            parent = segment;
            pivot = end;
        }
    }
    return model;
}

// The model placed in a scene of its own with an action keying every item of every bone at the
// first and the last frame, as an action window holds it.
class ClipboardRig {
public:
    ClipboardRig() : model_(ChainModel()), chor_(Chor::ChorWithFlag(false)) {
        figure_ = Figure::FigureFromCache(model_, chor_, true);
        cache_ = new ActionCache;
        cache_->frameCount = static_cast<std::int16_t>(kLastFrame);
        const float* defaults = GetSkeletalChannelDefaults();
        int index = 0;
        ForEachBoneInTree(figure_->FirstChildBone(), [&](Bone* bone) {
            SkeletalChannel* channel = SkeletalChannel::SkeletalChannelForBone(
                bone->GetName(), cache_, bone->definition->GetDirection(),
                bone->definition->GetRollDirection(), bone->GetParentDirection(),
                bone->GetParentRollDirection());
            for (int item = 0; item < kSkeletalItemCount; ++item) {
                channel->SetItemKey(item, 1, defaults[item]);
                channel->SetItemKey(item, kLastFrame, defaults[item] + std::sin(index + item));
            }
            ++bones_;
            ++index;
        });
        Action* action = Action::ActionWithOwner(figure_, cache_);
        figure_->UpdateActiveActions(1);
        figure_->RebindActions();
        scene.cache = cache_;
        scene.action = action;
        scene.figure = figure_;
        scene.model = model_;
        scene.documentTime = scene.frame = 15;
    }
    ~ClipboardRig() {
        FreeActionClipboard();
        delete chor_;
        delete cache_;
        delete model_;
    }

    int Bones() const { return bones_; }
    FigureCache& Model() { return *model_; }

    ActionFrameScene scene;

private:
    FigureCache* model_;
    Chor* chor_;
    Figure* figure_ = nullptr;
    ActionCache* cache_ = nullptr;
    int bones_ = 0;
};

void BM_CopyActionFrame(benchmark::State& state) {
    ClipboardRig rig;
    for (auto _ : state)
        benchmark::DoNotOptimize(CopyActionFrame(rig.scene));
    state.counters["bones"] = rig.Bones();
}
BENCHMARK(BM_CopyActionFrame)->Unit(benchmark::kMillisecond);

void BM_PasteActionFrame(benchmark::State& state) {
    ClipboardRig rig;
    CopyActionFrame(rig.scene);
    rig.scene.frame = 20;
    for (auto _ : state)
        PasteActionFrame(rig.scene);
    state.counters["bones"] = rig.Bones();
}
BENCHMARK(BM_PasteActionFrame)->Unit(benchmark::kMillisecond);

void BM_CreatePoseFromAction(benchmark::State& state) {
    ClipboardRig rig;
    for (auto _ : state) {
        PoseCache* pose = CreatePoseFromAction(rig.scene);
        benchmark::DoNotOptimize(pose);
        // Each pose is the model's first, as on the first Create a pose.
        state.PauseTiming();
        delete pose;
        state.ResumeTiming();
    }
    state.counters["bones"] = rig.Bones();
}
BENCHMARK(BM_CreatePoseFromAction)->Unit(benchmark::kMillisecond);

} // namespace
