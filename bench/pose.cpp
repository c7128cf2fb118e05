// Posing a 60-bone model bound to an action whose channels key all ten items: the time per
// frame of evaluating every bone's channels and computing its local, world and inverse
// matrices, stepping through frames 1 to 300. Then a scene of 20 such models, each with an aim
// and a translate constraint, set to each frame and updated; and the marking of what moves on
// a shaded model of about 5,000 patches.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/Constraint.h"
#include "animation/FigureUpdate.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/Angles.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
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

std::string LimbBoneName(int limb, int bone) {
    return "Limb" + std::to_string(limb) + "Bone" + std::to_string(bone);
}

// Six limbs of ten bones, spreading from the origin.
FigureCache* LimbModel() {
    auto* model = new FigureCache;
    for (int limb = 0; limb < kLimbs; ++limb) {
        BoneCache* parent = model;
        Vec3 pivot(0, 0, 0);
        for (int i = 0; i < kBonesPerLimb; ++i) {
            float angle = 2 * kPi * limb / kLimbs + 0.1f * i;
            Vec3 end(pivot.x + 10 * std::cos(angle), pivot.y + 10 * std::sin(angle), pivot.z + 2);
            SegmentCache* segment =
                SegmentCache::SegmentCacheWithName(LimbBoneName(limb, i).c_str());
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

// Keys at every 50th frame with values that wander, so that every segment is a curve.
void KeyAllItems(SkeletalChannel& channel, float seed) {
    const float base[kSkeletalItemCount] = {0, 0, 0, 100, 100, 100, 0, 0, 100, 0};
    const float swing[kSkeletalItemCount] = {3, 3, 3, 20, 20, 20, 40, 40, 10, 45};
    for (int frame = 1; frame <= kFrames; frame += 50) {
        for (int item = 0; item < kSkeletalItemCount; ++item) {
            float wave = std::sin(0.37f * frame + 1.3f * item + seed);
            channel.SetItemKey(item, static_cast<float>(frame), base[item] + swing[item] * wave);
        }
    }
    for (int item = 0; item < kSkeletalItemCount; ++item)
        channel.SetItemKey(item, kFrames, base[item]);
}

// A cache with a keyed channel for every bone of the figure, placed on it and bound.
ActionCache* AnimateFigure(Figure& figure, std::vector<Bone*>* bones) {
    auto* cache = new ActionCache;
    cache->frameCount = kFrames;
    int index = 0;
    ForEachBoneInTree(figure.FirstChildBone(), [&](Bone* bone) {
        SkeletalChannel* channel = SkeletalChannel::SkeletalChannelForBone(
            bone->GetName(), cache, bone->definition->GetDirection(),
            bone->definition->GetRollDirection(), bone->GetParentDirection(),
            bone->GetParentRollDirection());
        KeyAllItems(*channel, static_cast<float>(index++));
        if (bones)
            bones->push_back(bone);
    });
    Action::ActionWithOwner(&figure, cache);
    figure.UpdateActiveActions(1);
    figure.RebindActions();
    return cache;
}

class PosedRig {
public:
    PosedRig() : model_(LimbModel()), scene_(Chor::ChorWithFlag(false)) {
        figure_ = Figure::FigureFromCache(model_, scene_, true);
        cache_ = AnimateFigure(*figure_, &bones_);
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
    FigureCache* model_;
    Chor* scene_;
    Figure* figure_ = nullptr;
    ActionCache* cache_ = nullptr;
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

// Twenty figures of the limb model, each with an action of its own. In each, a bone of the
// first limb aims at the tip of the last limb (settled later in the walk, so a second pass is
// needed) and a bone of the last limb moves onto a bone of the first.
constexpr int kSceneFigures = 20;

template <class Class>
void Constrain(Figure& figure, int limb, int bone, int targetLimb, int targetBone) {
    Bone* constrained = FindBoneByName(&figure, LimbBoneName(limb, bone).c_str());
    auto* constraint = new Class;
    constraint->target.objectName = kThisObject;
    constraint->target.boneName = LimbBoneName(targetLimb, targetBone).c_str();
    constraint->UpdateName();
    constrained->channel->AppendChild(constraint);
}

class ConstrainedScene {
public:
    ConstrainedScene() : model_(LimbModel()), scene_(Chor::ChorWithFlag(false)) {
        for (int i = 0; i < kSceneFigures; ++i) {
            Figure* figure = Figure::FigureFromCache(model_, scene_, true);
            caches_.push_back(AnimateFigure(*figure, nullptr));
            Constrain<AimAtConstraint>(*figure, 0, 5, kLimbs - 1, kBonesPerLimb - 1);
            Constrain<TranslateToConstraint>(*figure, kLimbs - 1, 2, 0, 1);
        }
    }
    ~ConstrainedScene() {
        delete scene_;
        for (ActionCache* cache : caches_)
            delete cache;
        delete model_;
    }

    // The frame's time, then the update; answers the passes taken.
    int Frame(float frame) {
        scene_->SetTime(frame);
        int passes = 0;
        ApplyConstraintsIteratively(ScriptObject::FirstChildObject(scene_), true, nullptr, &passes);
        return passes;
    }

private:
    FigureCache* model_;
    Chor* scene_;
    std::vector<ActionCache*> caches_;
};

void BM_ConstrainedSceneFrame(benchmark::State& state) {
    ConstrainedScene scene;
    int frame = 1;
    int passes = 0;
    for (auto _ : state) {
        passes = scene.Frame(static_cast<float>(frame));
        frame = frame == kFrames ? 1 : frame + 1;
    }
    state.counters["figures"] = kSceneFigures;
    state.counters["bones"] = kSceneFigures * kLimbs * kBonesPerLimb;
    state.counters["passes"] = passes;
}
BENCHMARK(BM_ConstrainedSceneFrame)->Unit(benchmark::kMicrosecond);

// A flat sheet of 72 x 72 points (71 x 71 = 5,041 patches), the left half of its points on one
// segment and the right half on a second, placed once and drawn shaded.
class MovingSheet {
public:
    static constexpr int kPoints = 72;

    MovingSheet() : model_(new FigureCache), scene_(Chor::ChorWithFlag(false)) {
        left_ = AddSegment("Left", {0, 0, 0}, {0, 0, 10});
        right_ = AddSegment("Right", {kPoints / 2.0f, 0, 0}, {kPoints / 2.0f, 0, 10});
        std::vector<ControlPoint*> alongX;
        for (int y = 0; y < kPoints; ++y) {
            ListNode* node = AppendListNode(model_->splines);
            ControlPoint* last = nullptr;
            for (int x = 0; x < kPoints; ++x) {
                last = model_->InsertCPAfter(last, Vec3(float(x), float(y), 0), false);
                if (!node->item)
                    node->item = last;
                (x < kPoints / 2 ? left_ : right_)->AssignCP(last);
                alongX.push_back(last);
            }
        }
        for (int x = 0; x < kPoints; ++x) {
            ListNode* node = AppendListNode(model_->splines);
            ControlPoint* last = nullptr;
            for (int y = 0; y < kPoints; ++y) {
                last = model_->InsertCPAfter(last, Vec3(float(x), float(y), 0), false);
                if (!node->item)
                    node->item = last;
                (x < kPoints / 2 ? left_ : right_)->AssignCP(last);
                ControlPoint* head = alongX[static_cast<std::size_t>(y * kPoints + x)];
                head->stackNext = last;
                last->stackPrev = head;
                UpdateSplineStartLinks(head);
            }
        }
        MakeBoxCorners(Vec3(0, 0, -1), Vec3(kPoints - 1.0f, kPoints - 1.0f, 1), model_->bounds);
        model_->modelFlags |= kModelPatchesStale;
        model_->FindPatches();
        figure_ = Figure::FigureFromCache(model_, scene_, true);
        figure_->scriptFlags |= kScriptOverridesDrawing | kScriptShaded;
        figure_->UpdateShadedFlag();
    }
    ~MovingSheet() {
        delete scene_;
        delete model_;
    }

    void MarkRightHalfMoving() { scene_->MarkMovingObjects(FindBoneByName(figure_, "Right")); }
    int PatchCount() const { return model_->patches.count; }

private:
    SegmentCache* AddSegment(const char* name, Vec3 pivot, Vec3 end) {
        SegmentCache* segment = SegmentCache::SegmentCacheWithName(name);
        segment->owner = model_;
        segment->pivot = pivot;
        segment->end = end;
        segment->rollHandle = Vec3(pivot.x, pivot.y + 4, pivot.z);
        Bone::ComputeBaseOrientation(*segment);
        model_->AppendChild(segment);
        return segment;
    }

    FigureCache* model_;
    Chor* scene_;
    SegmentCache* left_ = nullptr;
    SegmentCache* right_ = nullptr;
    Figure* figure_ = nullptr;
};

void BM_MarkMovingObjects(benchmark::State& state) {
    MovingSheet sheet;
    for (auto _ : state)
        sheet.MarkRightHalfMoving();
    state.counters["patches"] = sheet.PatchCount();
}
BENCHMARK(BM_MarkMovingObjects)->Unit(benchmark::kMicrosecond);

} // namespace
