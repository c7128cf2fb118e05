// Muscle animation of 10,000 control points of a placed model, evaluated frame after frame
// through the points' modifiers: played from an action's muscle channels, and following a dope
// sheet of 20 entries over the model's poses.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/DopeSheet.h"
#include "animation/MuscleChannel.h"
#include "animation/Pose.h"
#include "choreography/Chor.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Builds one placed model whose points all carry muscle data, then times evaluating every point at
// one frame per benchmark iteration. MuscleScene makes the model, scene and figure, and one of its
// two Place methods adds the animation and binds it to the figure. EvaluateFrame then sets the
// time on that action and applies each point's modifiers. Construction, placing and binding happen
// before the timed loop, so only evaluation is measured.
constexpr int kSplines = 100;
constexpr int kPointsPerSpline = 100;
constexpr int kPoints = kSplines * kPointsPerSpline;
// Fits the dope sheet too: 20 entries 4 frames apart begin at frames 1, 5 and so on up to 77,
// which leaves frames 77 to 80 for the last one.
constexpr int kFrames = 80;
constexpr int kPoses = 4;
constexpr int kEntries = 20;

// Call exactly one Place method, once, before EvaluateFrame, because until then there is no action
// to set a time on.
class MuscleScene {
public:
    MuscleScene() : model_(new FigureCache), scene_(Chor::ChorWithFlag(false)) {
        SegmentCache* segment = model_->AddDefaultSegment("Bone1");
        for (int s = 0; s < kSplines; ++s) {
            ListNode* node = AppendListNode(model_->splines);
            ControlPoint* last = nullptr;
            for (int p = 0; p < kPointsPerSpline; ++p) {
                last = model_->InsertCPAfter(last, Vec3(float(p), float(s), 0), false);
                // The list node keeps the spline's first point; later points are reached from it.
                if (!node->item)
                    node->item = last;
                segment->AssignCP(last);
                points_.push_back(last);
            }
        }
        segment->options |= kSegmentEvaluatesModifiers;
        figure_ = Figure::FigureFromCache(model_, scene_, true);
        model_->BindFigure(figure_);
    }
    // The scene goes before the model its figure was made from. The action cache is null after
    // PlaceDopeSheet, and deleting null does nothing.
    ~MuscleScene() {
        delete scene_;
        delete model_;
        delete cache_;
    }

    // An action whose channels move every point: linear keys at frames 1 and kFrames.
    void PlaceAction() {
        cache_ = new ActionCache;
        auto* container = new MuscleChannelContainer;
        cache_->AppendChild(container);
        for (ControlPoint* point : points_) {
            auto* channel = new MuscleChannel(static_cast<std::int32_t>(point->cpid));
            container->AppendChild(channel);
            for (int i = 0; i < 3; ++i) {
                channel->SetItemKey(i, 1, 0);
                // The three items end at 1, 2 and 3, so halfway between the keys, at frame 40.5,
                // they stand at 0.5, 1 and 1.5.
                channel->SetItemKey(i, kFrames, float(i + 1));
            }
            channel->SetItemKey(kMuscleInAlpha, 1, 5);
        }
        cache_->frameCount = kFrames;
        timed_ = Action::ActionWithOwner(figure_, cache_);
        Bind();
    }

    // kPoses poses, each moving every point, and a sheet of kEntries entries stepping
    // through them every 4 frames.
    void PlaceDopeSheet() {
        for (int p = 0; p < kPoses; ++p) {
            PoseCache* pose = model_->NewPose(false);
            auto* container = new MuscleChannelContainer;
            pose->AppendChild(container);
            for (ControlPoint* point : points_) {
                auto* channel = new MuscleChannel(static_cast<std::int32_t>(point->cpid));
                container->AppendChild(channel);
                // Each pose keys a single item: poses 1 to 4 set items 0, 1, 2 and 0 to the values
                // 1, 2, 3 and 4.
                channel->SetItemKey(p % 3, 1, float(p + 1));
            }
        }
        auto* sheetCache = new DopeSheetCache;
        scene_->AppendChild(sheetCache);
        for (int e = 0; e < kEntries; ++e) {
            auto* entry = new DopeFrame;
            // Entries cycle through the poses, so entry 5 takes Pose2. The lookup result is used
            // unchecked, which relies on NewPose having titled the poses Pose1 to Pose4.
            entry->SetName(
                model_->poseContainer
                    ->FindChildByTitle(("Pose" + std::to_string(e % kPoses + 1)).c_str(), 0)
                    ->GetName());
            entry->frame = static_cast<std::int16_t>(1 + 4 * e);
            sheetCache->AppendChild(entry);
        }
        sheetCache->UpdateFrameCount();
        timed_ = DopeSheet::DopeSheetWithOwner(figure_, sheetCache);
        Bind();
    }

    // The time must be set first, since the modifiers are evaluated at the action's current time.
    void EvaluateFrame(float frame) {
        timed_->SetActionTime(frame);
        for (ControlPoint* point : points_)
            benchmark::DoNotOptimize(point->ApplyModifiers());
    }

private:
    // Runs after timed_ has been created on the figure, so that the new action is among those
    // updated and rebound.
    void Bind() {
        figure_->UpdateActiveActions(1);
        figure_->RebindActions();
    }

    FigureCache* model_;
    Chor* scene_;
    Figure* figure_ = nullptr;
    ActionCache* cache_ = nullptr;
    Action* timed_ = nullptr;
    // Borrowed from the model, spline by spline: point p of spline s is at index s * 100 + p.
    std::vector<ControlPoint*> points_;
};

void Report(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kPoints);
    // Inverting the rate gives seconds per point: 1 ms a frame over 10,000 points is 1e-7 s, or
    // 100 ns.
    state.counters["ns_per_point"] =
        benchmark::Counter(double(kPoints), benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

void BM_MuscleChannelsPerFrame(benchmark::State& state) {
    MuscleScene scene;
    scene.PlaceAction();
    int frame = 0;
    // Frames run from 1 to 80 and wrap, so counter values 0, 79 and 80 give frames 1, 80 and 1.
    for (auto _ : state)
        scene.EvaluateFrame(float(frame++ % kFrames + 1));
    Report(state);
}
BENCHMARK(BM_MuscleChannelsPerFrame)->Unit(benchmark::kMillisecond);

void BM_DopeSheetPerFrame(benchmark::State& state) {
    MuscleScene scene;
    scene.PlaceDopeSheet();
    int frame = 0;
    for (auto _ : state)
        scene.EvaluateFrame(float(frame++ % kFrames + 1));
    Report(state);
}
BENCHMARK(BM_DopeSheetPerFrame)->Unit(benchmark::kMillisecond);

} // namespace
