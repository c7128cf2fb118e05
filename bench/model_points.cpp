// Evaluating the 100,000 control points of a large model placed in a scene: their screen
// positions and both handles after a pose change, after a view change, and after every point
// was invalidated (which recomputes every tangent).
#include "choreography/Chor.h"
#include "foundation/Matrix.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A grid of 224 by 224 spots, each shared by a spline along x and a spline along y: 100,352
// points in 448 splines, in 8 bands that belong to 8 segments.
constexpr int kGrid = 224;
// Each band is 224 / 8 = 28 rows high.
constexpr int kBands = 8;
constexpr int kPoints = 2 * kGrid * kGrid;

// Owns the model and the scene its figure stands in, and keeps flat lists of segments and points
// for the timed steps. Pose and View change what the points are evaluated from, and Evaluate then
// asks for the results. View builds on the matrices that Pose sets, so it must come after Pose.
class LargeModel {
public:
    LargeModel() : model_(new FigureCache), scene_(Chor::ChorWithFlag(false)) {
        for (int band = 0; band < kBands; ++band) {
            SegmentCache* segment =
                SegmentCache::SegmentCacheWithName(("Band" + std::to_string(band)).c_str());
            segment->owner = model_;
            model_->AppendChild(segment);
            segments_.push_back(segment);
        }
        // Remembers the row splines' points by spot, row * 224 + column, so that the column pass
        // can find the point it shares a spot with: row 2, column 5 is entry 453.
        std::vector<ControlPoint*> across(kGrid * kGrid);
        for (int row = 0; row < kGrid; ++row) {
            ControlPoint* last = nullptr;
            ListNode* node = AppendListNode(model_->splines);
            for (int column = 0; column < kGrid; ++column) {
                last = model_->InsertCPAfter(last, Spot(row, column), false);
                if (!node->item)
                    node->item = last;
                across[row * kGrid + column] = last;
            }
        }
        for (int column = 0; column < kGrid; ++column) {
            ControlPoint* last = nullptr;
            ListNode* node = AppendListNode(model_->splines);
            for (int row = 0; row < kGrid; ++row) {
                last = model_->InsertCPAfter(last, Spot(row, column), false);
                if (!node->item)
                    node->item = last;
                // Both points lie at the same spot. The row's point becomes the head of the stack
                // and the column's point follows it; the links must be set in both directions
                // before the start links are updated from the head.
                ControlPoint* head = across[row * kGrid + column];
                head->stackNext = last;
                last->stackPrev = head;
                UpdateSplineStartLinks(head);
            }
        }
        ForEachModelPoint(model_->splines, [&](ControlPoint* point) {
            // Spot stores the row number in y, so this gives the band: row 27 gives 216 / 224 = 0,
            // row 28 gives 1 and row 223 gives 7, the last segment.
            int row = static_cast<int>(point->position.y) * kBands / kGrid;
            segments_[row]->AssignCP(point);
            points_.push_back(point);
        });
        // Row splines stay within one band but column splines cross all of them, so the borders
        // are worked out once every point has its segment.
        model_->UpdateSegmentBorders();
        figure_ = Figure::FigureFromCache(model_, scene_, true);
        model_->BindFigure(figure_);
        view_.SetScale(4);
        view_.windowCenterX = 400;
        view_.windowCenterY = 300;
        view_.focalFactor = -1;
        // Pose and View go through each segment's boundInstance, so they come after the binding.
        // The evaluation here keeps the very first one out of the timed loops.
        Pose(0);
        View(0);
        Evaluate();
    }
    // The figure was made in the scene from the model, so the scene goes first and the model last;
    // figure_ is not deleted here.
    ~LargeModel() {
        delete scene_;
        delete model_;
    }

    // Turns every band a little about its own axis and binds the model again, as a new frame
    // does.
    void Pose(float angle) {
        int band = 0;
        for (SegmentCache* segment : segments_) {
            Bone* bone = segment->boundInstance;
            // The turn grows with the band: the first gets an eighth of the angle and the last all
            // of it. matrix4 is kept as the inverse of matrix3, so the two must change together.
            bone->matrix3 = RotationX(angle * (band + 1) / kBands);
            bone->matrix4 = bone->matrix3.InverseRigid();
            ++band;
        }
        model_->BindFigure(figure_);
    }

    // Moves the eye: every segment's view matrix changes and its screen counter advances.
    void View(float distance) {
        for (SegmentCache* segment : segments_) {
            Bone* bone = segment->boundInstance;
            // Shifts the grid by half its size, 112, in x and y and sets it back by 400 plus the
            // distance, after the band's own turn in matrix3. A new pose therefore reaches matrix5
            // only through another call of View.
            bone->matrix5 = MultiplyMatrix(
                TranslationMatrix(-kGrid / 2.0f, -kGrid / 2.0f, -400 - distance), bone->matrix3);
            // Advances on every call, even when the distance is the same as before, as with the
            // repeated View(0) below.
            ++segment->screenGeneration;
        }
    }

    void InvalidateEverything() { model_->InvalidateAllCPs(); }

    void Evaluate() {
        for (ControlPoint* point : points_) {
            benchmark::DoNotOptimize(point->GetScreenPosition(view_));
            benchmark::DoNotOptimize(point->GetInHandleScreenPosition(view_));
            benchmark::DoNotOptimize(point->GetOutHandleScreenPosition(view_));
        }
    }

private:
    static Vec3 Spot(int row, int column) {
        return {static_cast<float>(column), static_cast<float>(row),
                5 * std::sin(column * 0.1f) * std::cos(row * 0.1f)};
    }

    FigureCache* model_;
    Chor* scene_;
    Figure* figure_ = nullptr;
    std::vector<SegmentCache*> segments_;
    std::vector<ControlPoint*> points_;
    ModelRenderInfo view_;
};

// Built on the first call and shared by the benchmarks, which call it before their loops so that
// construction is not timed. The pose and view one benchmark leaves behind are what the next one
// starts from.
LargeModel& Model() {
    static LargeModel model;
    return model;
}

void CountPoints(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kPoints);
    // The rate is points per second over all iterations, and kInvert turns it into seconds per
    // point: an iteration of 100 ms gives about 1 microsecond.
    state.counters["per point"] = benchmark::Counter(
        kPoints, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void AfterPoseChange(benchmark::State& state) {
    LargeModel& model = Model();
    float angle = 0;
    for (auto _ : state) {
        // The angle grows each time, so no iteration repeats the pose before it.
        angle += 0.01f;
        model.Pose(angle);
        model.View(0);
        model.Evaluate();
    }
    CountPoints(state);
}
BENCHMARK(AfterPoseChange)->Unit(benchmark::kMillisecond);

void AfterViewChange(benchmark::State& state) {
    LargeModel& model = Model();
    float distance = 0;
    for (auto _ : state) {
        distance += 1;
        model.View(distance);
        model.Evaluate();
    }
    CountPoints(state);
}
BENCHMARK(AfterViewChange)->Unit(benchmark::kMillisecond);

void AfterEveryPointWasInvalidated(benchmark::State& state) {
    LargeModel& model = Model();
    for (auto _ : state) {
        // The pose stays as it is; View(0) only renews the view matrices and advances the screen
        // counters before the points are evaluated.
        model.InvalidateEverything();
        model.View(0);
        model.Evaluate();
    }
    CountPoints(state);
}
BENCHMARK(AfterEveryPointWasInvalidated)->Unit(benchmark::kMillisecond);

} // namespace
