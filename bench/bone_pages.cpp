// The bone pages with the recording panel and no widgets: one character typed into "End Pos" Z
// of a bone of a 200-bone model placed in three scenes, each of which evaluates its figure
// again as its views would; and deleting a segment that owns 10,000 of a 20,000-point model's
// points.
#include "animation/FigureUpdate.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "platform/PropertyDialog.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kChains = 20;
constexpr int kBonesPerChain = 10;
constexpr int kScenes = 3;

SegmentCache* AddBenchSegment(FigureCache& model, BoneCache& parent, const std::string& name,
                              const Vec3& pivot, const Vec3& end) {
    SegmentCache* segment = SegmentCache::SegmentCacheWithName(name.c_str());
    segment->owner = &model;
    segment->pivot = pivot;
    segment->end = end;
    segment->rollHandle = Vec3(pivot.x + 4, pivot.y, pivot.z);
    Bone::ComputeBaseOrientation(*segment);
    parent.AppendChild(segment);
    return segment;
}

// Twenty chains of ten attached bones, placed in three scenes.
class TwoHundredBones {
public:
    TwoHundredBones() {
        model_ = new FigureCache;
        for (int chain = 0; chain < kChains; ++chain) {
            BoneCache* parent = model_;
            Vec3 pivot(chain * 20.0f, 0, 0);
            for (int i = 0; i < kBonesPerChain; ++i) {
                const Vec3 end(pivot.x, pivot.y + 10, pivot.z + 1);
                SegmentCache* segment = AddBenchSegment(
                    *model_, *parent, "C" + std::to_string(chain) + "B" + std::to_string(i), pivot,
                    end);
                if (i > 0)
                    segment->boneFlags |= kBoneChained;
                if (chain == kChains / 2 && i == kBonesPerChain / 2)
                    typed_ = segment;
                parent = segment;
                pivot = end;
            }
        }
        for (int i = 0; i < kScenes; ++i) {
            scenes_.push_back(new Chor);
            Figure* figure = Figure::FigureFromCache(model_, scenes_.back(), true);
            model_->BindFigure(figure);
        }
    }
    ~TwoHundredBones() {
        for (Chor* scene : scenes_)
            delete scene;
        delete model_;
    }

    // One keystroke: the edit's text, its notification, then each scene evaluated again.
    void Type(const char* text) {
        HeadlessPropertyDialog().SetItemText(1043, text);
        typed_->HandleCommand(1043, kNotifyTextChange);
        for (Chor* scene : scenes_)
            ApplyConstraintsIteratively(ScriptObject::FirstChildObject(scene), true, nullptr,
                                        nullptr);
    }

private:
    FigureCache* model_ = nullptr;
    SegmentCache* typed_ = nullptr;
    std::vector<Chor*> scenes_;
};

void BM_TypeEndCoordinate(benchmark::State& state) {
    TwoHundredBones bones;
    const char* texts[] = {"5", "50", "5", "5.5"};
    int next = 0;
    for (auto _ : state) {
        bones.Type(texts[next]);
        next = (next + 1) % 4;
    }
    state.counters["bones"] = kChains * kBonesPerChain;
}
BENCHMARK(BM_TypeEndCoordinate)->Unit(benchmark::kMillisecond);

constexpr int kModelPoints = 20000;
constexpr int kPointsPerSpline = 100;

// A model of 20,000 points on 200 splines; "Doomed" owns the first half, "Keeper" the rest.
FigureCache* HalfOwnedModel(SegmentCache*& doomed) {
    auto* model = new FigureCache;
    SegmentCache* keeper = AddBenchSegment(*model, *model, "Keeper", {0, 0, 0}, {0, 10, 0});
    doomed = AddBenchSegment(*model, *model, "Doomed", {10, 0, 0}, {10, 10, 0});
    AddBenchSegment(*model, *doomed, "Child", {10, 10, 0}, {10, 20, 0});
    for (int spline = 0; spline < kModelPoints / kPointsPerSpline; ++spline) {
        ListNode* node = AppendListNode(model->splines);
        ControlPoint* last = nullptr;
        for (int i = 0; i < kPointsPerSpline; ++i) {
            last = model->InsertCPAfter(last, Vec3(float(i), float(spline), 0), false);
            if (i == 0)
                node->item = last;
            (spline < kModelPoints / kPointsPerSpline / 2 ? doomed : keeper)->AssignCP(last);
        }
    }
    model->UpdateSegmentBorders();
    return model;
}

void BM_DeleteHalfOwningSegment(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SegmentCache* doomed = nullptr;
        FigureCache* model = HalfOwnedModel(doomed);
        state.ResumeTiming();
        benchmark::DoNotOptimize(doomed->Delete());
        state.PauseTiming();
        delete model;
        state.ResumeTiming();
    }
    state.counters["points"] = kModelPoints;
}
BENCHMARK(BM_DeleteHalfOwningSegment)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
