// Motion capture with the display off: one captured frame of a 50-bone figure through a
// 100-line calibration script (ApplyCalibration, then ApplyCaptureFrame keying every bone's
// direction and roll and half of them a translation), after 99 and after 17,999 frames were
// already keyed, so that the cost of keying at the end of long channels shows.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "capture/CalibrationOperations.h"
#include "capture/CalibrationScript.h"
#include "capture/CaptureControl.h"
#include "capture/CaptureDocument.h"
#include "capture/CaptureKeying.h"
#include "choreography/Chor.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"
#include "platform/HeadlessHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kLimbs = 5;
constexpr int kBonesPerLimb = 10;

std::string CaptureBoneName(int limb, int bone) {
    return "Limb" + std::to_string(limb) + "Bone" + std::to_string(bone);
}

class BenchCaptureDocument : public CaptureDocument {
public:
    float GetTime() const override { return time; }
    void SetTime(float frame) override {
        time = frame;
        DefaultHeadlessHost().Workspace().SetCurrentFrameTime(frame);
    }
    Figure* GetFigure() const override { return figure; }
    void RedrawViews() override {}
    void DrawViewsNow() override {}

    float time = 1;
    Figure* figure = nullptr;
};

// Five limbs of ten bones spreading from the origin, placed with an action to key into.
struct CaptureScene {
    CaptureScene() {
        project = CreateProject(String("Capture"));
        Chor* scene = Chor::ChorWithFlag(true);
        project->AppendChild(scene);
        FigureCache* model = FigureCache::FigureCacheInParent("Limbs", project->GetObjectsFolder());
        for (int limb = 0; limb < kLimbs; ++limb) {
            BoneCache* parent = model;
            Vec3 pivot(0, 0, 0);
            for (int i = 0; i < kBonesPerLimb; ++i) {
                const float angle = 6.2831853f * limb / kLimbs + 0.1f * i;
                Vec3 end(pivot.x + 10 * std::cos(angle), pivot.y + 10 * std::sin(angle),
                         pivot.z + 2);
                SegmentCache* segment =
                    SegmentCache::SegmentCacheWithName(CaptureBoneName(limb, i).c_str());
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
        document.figure = Figure::FigureFromCache(model, scene, true);
        ActionCache* cache =
            ActionCache::ActionCacheInParent("Captured", project->GetActionsFolder());
        cache->frameCount = 30;
        Action::ActionWithOwner(document.figure, cache);
        document.figure->UpdateActiveActions(1);
        document.figure->RebindActions();
        document.figure->SetActionTimes(1);
        SetCaptureDocument(&document);
        BeginCapturing();
        ReadScript();
    }
    // Two lines per bone: an orientation with roll, and either a translation or the two
    // joint positions.
    void ReadScript() {
        std::string script = "standardscale 20 Limb0Bone0\r\n";
        int line = 0;
        for (int limb = 0; limb < kLimbs; ++limb) {
            for (int i = 0; i < kBonesPerLimb; ++i, ++line) {
                const std::string name = CaptureBoneName(limb, i);
                const std::string a = std::to_string(line % 9) + "-" + std::to_string(line % 2);
                const std::string b =
                    std::to_string((line + 4) % 9) + "-" + std::to_string((line + 1) % 2);
                script += "quaternion " + a + " n y 15 " + name + "\r\n";
                script += (i % 2 ? "translate " + b + " " : "rolldata2 " + a + " " + b + " 5 ") +
                          name + "\r\n";
            }
        }
        std::FILE* file = std::tmpfile();
        std::fwrite(script.data(), 1, script.size(), file);
        std::rewind(file);
        ParseCalibrationScript(file, &ops, samples, kSensorsPerTransmitter, kSensorSampleCount,
                               nullptr);
        std::fclose(file);
    }

    // The tracker moves a little every frame.
    void FillSamples(int frame) {
        for (int i = 0; i < kSensorSampleCount; ++i) {
            const float t = 0.01f * static_cast<float>(frame) + 0.3f * static_cast<float>(i);
            samples[i].position[0] = 10 * std::cos(t);
            samples[i].position[1] = 10 * std::sin(t);
            samples[i].position[2] = static_cast<float>(i);
            const float half = 0.5f * t;
            samples[i].quaternion[0] = std::cos(half);
            samples[i].quaternion[1] = 0.6f * std::sin(half);
            samples[i].quaternion[2] = 0.8f * std::sin(half);
            samples[i].quaternion[3] = 0;
        }
    }

    void CaptureFrame(int frame) {
        document.SetTime(static_cast<float>(frame));
        FillSamples(frame);
        ApplyCalibration(ops, samples);
        ApplyCaptureFrame();
    }

    Project* project = nullptr;
    BenchCaptureDocument document;
    CalibrationOp* ops = nullptr;
    SensorSample samples[kSensorSampleCount];
};

// One scene for the whole run, captured further as each argument needs. It is never deleted:
// giving back millions of keys to the pools one by one takes minutes.
CaptureScene& SharedScene() {
    static CaptureScene* scene = new CaptureScene;
    return *scene;
}

// The frame given by the argument, keyed again and again after the frames before it.
void BM_CaptureFrame(benchmark::State& state) {
    DisplayModelWhileCapturing = 0;
    CaptureScene& scene = SharedScene();
    static int captured = 0;
    const int frame = static_cast<int>(state.range(0));
    while (captured + 1 < frame)
        scene.CaptureFrame(++captured);
    for (auto _ : state)
        scene.CaptureFrame(frame);
    int operations = 0;
    for (CalibrationOp* op = scene.ops; op; op = op->next)
        ++operations;
    state.counters["operations"] = operations;
    int keys = 0;
    ForEachBoneInTree(scene.document.figure->FirstChildBone(), [&](Bone* bone) {
        for (int item = 0; bone->channel && item < bone->channel->GetItemCount(); ++item)
            if (ChannelItem* keyed = bone->channel->FindItem(item))
                keys += keyed->GetKeyCount();
    });
    state.counters["keys"] = keys;
}
BENCHMARK(BM_CaptureFrame)->Arg(100)->Arg(18000)->Unit(benchmark::kMicrosecond);

} // namespace
