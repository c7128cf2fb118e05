// Posing a 60-bone model bound to an action whose channels key all ten items: the time per
// frame of evaluating every bone's channels and computing its local, world and inverse
// matrices, stepping through frames 1 to 300.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Six limbs of ten bones each, every bone 10 units long and bent a little from its parent.
constexpr int kLimbs = 6;
constexpr int kBonesPerLimb = 10;
constexpr int kFrames = 300;

class PosedRig {
public:
    PosedRig() : model_(new FigureCache), scene_(Chor::ChorWithFlag(false)) {
        for (int limb = 0; limb < kLimbs; ++limb) {
            BoneCache* parent = model_;
            Vec3 pivot(0, 0, 0);
            for (int i = 0; i < kBonesPerLimb; ++i) {
                float angle = 6.2831853f * limb / kLimbs + 0.1f * i;
                Vec3 end(pivot.x + 10 * std::cos(angle), pivot.y + 10 * std::sin(angle),
                         pivot.z + 2);
                SegmentCache* segment = SegmentCache::SegmentCacheWithName(
                    ("Limb" + std::to_string(limb) + "Bone" + std::to_string(i)).c_str());
                segment->owner = model_;
                segment->pivot = pivot;
                segment->end = end;
                segment->rollHandle = Vec3(pivot.x, pivot.y, pivot.z + 4);
                Bone::ComputeBaseOrientation(*segment);
                parent->AppendChild(segment);
                parent = segment;
                pivot = end;
            }
        }
        figure_ = Figure::FigureFromCache(model_, scene_, true);
        cache_ = new ActionCache;
        cache_->frameCount = kFrames;
        ForEachBoneInTree(figure_->FirstChildBone(), [&](Bone* bone) {
            SkeletalChannel* channel = SkeletalChannel::SkeletalChannelForBone(
                bone->GetName(), cache_, bone->definition->GetDirection(),
                bone->definition->GetRollDirection(), bone->GetParentDirection(),
                bone->GetParentRollDirection());
            KeyAllItems(*channel, static_cast<float>(bones_.size()));
            bones_.push_back(bone);
        });
        action_ = Action::ActionWithOwner(figure_, cache_);
        figure_->UpdateActiveActions(1);
        figure_->RebindActions();
    }
    ~PosedRig() {
        delete scene_;
        delete cache_;
        delete model_;
    }

    // One frame: the action's time, then every bone in hierarchy order, parents first.
    void PoseAt(float frame) {
        figure_->SetActionTimes(frame);
        for (Bone* bone : bones_) {
            bone->EvaluateChannels();
            bone->matrix1 = bone->ComputeTransforms(bone->matrix2);
            bone->matrix3 = MultiplyMatrix(bone->GetParentTransform(), bone->matrix1);
            bone->matrix4 = MultiplyMatrix(bone->matrix2, GetParentBoneTransform(*bone));
        }
    }

    std::size_t BoneCount() const { return bones_.size(); }
    const Bone& LastBone() const { return *bones_.back(); }

private:
    // Keys at every 50th frame with values that wander, so that every segment is a curve.
    static void KeyAllItems(SkeletalChannel& channel, float seed) {
        const float base[kSkeletalItemCount] = {0, 0, 0, 100, 100, 100, 0, 0, 100, 0};
        const float swing[kSkeletalItemCount] = {3, 3, 3, 20, 20, 20, 40, 40, 10, 45};
        for (int frame = 1; frame <= kFrames; frame += 50) {
            for (int item = 0; item < kSkeletalItemCount; ++item) {
                float wave = std::sin(0.37f * frame + 1.3f * item + seed);
                channel.SetItemKey(item, static_cast<float>(frame),
                                   base[item] + swing[item] * wave);
            }
        }
        for (int item = 0; item < kSkeletalItemCount; ++item)
            channel.SetItemKey(item, kFrames, base[item]);
    }

    FigureCache* model_;
    Chor* scene_;
    Figure* figure_ = nullptr;
    ActionCache* cache_ = nullptr;
    Action* action_ = nullptr;
    std::vector<Bone*> bones_;
};

void BM_PoseFrame(benchmark::State& state) {
    PosedRig rig;
    int frame = 1;
    for (auto _ : state) {
        rig.PoseAt(static_cast<float>(frame));
        benchmark::DoNotOptimize(rig.LastBone().matrix3);
        frame = frame == kFrames ? 1 : frame + 1;
    }
    state.counters["bones"] = static_cast<double>(rig.BoneCount());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PoseFrame)->Unit(benchmark::kMicrosecond);

} // namespace
