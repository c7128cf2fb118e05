// What Next Frame costs in an action window of a 60-bone, 5,041-patch sheet whose action keys all
// ten items of every bone: the evaluation at the new frame (the actions' times and bindings, the
// bone matrices, the model's points), and the whole step with the 1280x720 skeletal view drawn.
#include "support/PosedSheetScene.h"

#include "animation/SkeletalChannel.h"
#include "model/Bone.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kLastFrame = 30;

// Every item of every bone keyed at the first and the last frame, the bones bent between.
void KeyEveryItem(Figure& figure) {
    const float* defaults = GetSkeletalChannelDefaults();
    ForEachBoneOfObject(figure, [&](Bone* bone) {
        if (bone == &figure)
            return;
        SkeletalChannel* channel = bone->GetOrCreateChannel(1, false, false);
        if (!channel)
            return;
        for (int item = 0; item < kSkeletalItemCount; ++item) {
            channel->SetItemKey(item, 1, defaults[item]);
            channel->SetItemKey(item, kLastFrame, defaults[item] + (item == kItemRoll ? 20 : 0.2f));
        }
    });
    figure.RebindActions();
}

// Every point's posed place, as drawing the model asks for them; a sum so that none is skipped.
float PlacePoints(FigureCache& model) {
    float sum = 0;
    for (ListNode* spline = model.splines; spline; spline = spline->next)
        for (ControlPoint* point = spline->item; point; point = point->next) {
            sum += point->GetWorldPosition()->z;
            if (point->flags & CP_LOOP_END)
                break;
        }
    return sum;
}

// The frame after `frame`, round the action's frames.
float NextFrame(float frame) {
    return frame >= kLastFrame ? 1 : frame + 1;
}

void BM_NextFrameEvaluation(benchmark::State& state) {
    PosedSheetScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("the scene or its view could not be made");
        return;
    }
    KeyEveryItem(*scene.figure);
    RenderInfo& context = *scene.view->renderInfo;
    Chor* chor = scene.figure->GetChor();
    FigureCache* model = scene.figure->GetModel();
    float frame = 1;
    for (auto _ : state) {
        frame = NextFrame(frame);
        context.time = frame;
        chor->SetTime(frame);
        scene.figure->UpdateTransforms();
        model->SetEvaluationContext(scene.figure, &context, true);
        benchmark::DoNotOptimize(PlacePoints(*model));
    }
}
BENCHMARK(BM_NextFrameEvaluation)->Unit(benchmark::kMillisecond);

void BM_NextFrameWithDraw(benchmark::State& state) {
    PosedSheetScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("the scene or its view could not be made");
        return;
    }
    KeyEveryItem(*scene.figure);
    float frame = 1;
    for (auto _ : state) {
        frame = NextFrame(frame);
        scene.view->viewTime = frame;
        scene.view->DrawView();
    }
    state.counters["presents"] = static_cast<double>(scene.target.presents);
}
BENCHMARK(BM_NextFrameWithDraw)->Unit(benchmark::kMillisecond);

} // namespace
