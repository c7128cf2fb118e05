// Motion capture with the display off: one captured frame of a 50-bone figure through a
// 100-line calibration script (ApplyCalibration, then ApplyCaptureFrame keying every bone's
// direction and roll and half of them a translation), after 99 and after 17,999 frames were
// already keyed, so that the cost of keying at the end of long channels shows; and the replay
// of a recorded tracker file of five minutes at 30 frames a second (9,000 frames, 8 sensors)
// through "PolhemusFile" onto the same figure.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/CapturePreferences.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "capture/CalibrationOperations.h"
#include "capture/CalibrationScript.h"
#include "capture/CaptureControl.h"
#include "capture/CaptureDocument.h"
#include "capture/CaptureKeying.h"
#include "choreography/Chor.h"
#include "foundation/Angles.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"
#include "platform/HeadlessHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
                const float angle = 2 * kPi * limb / kLimbs + 0.1f * i;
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
    // joint positions, reading the sensors of `transmitters` transmitters.
    static std::string Script(int transmitters) {
        std::string script = "standardscale 20 Limb0Bone0\r\n";
        int line = 0;
        for (int limb = 0; limb < kLimbs; ++limb) {
            for (int i = 0; i < kBonesPerLimb; ++i, ++line) {
                const std::string name = CaptureBoneName(limb, i);
                const std::string a =
                    std::to_string(line % transmitters) + "-" + std::to_string(line % 2);
                const std::string b = std::to_string((line + 4) % transmitters) + "-" +
                                      std::to_string((line + 1) % 2);
                script += "quaternion " + a + " n y 15 " + name + "\r\n";
                script += (i % 2 ? "translate " + b + " " : "rolldata2 " + a + " " + b + " 5 ") +
                          name + "\r\n";
            }
        }
        return script;
    }
    void ReadScript() {
        const std::string script = Script(9);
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

constexpr int kReplayFrames = 9000;
constexpr int kReplayTransmitters = 4;

// A folder with the figure's script and the recording: every frame two blocks of four records
// of position and quaternion, the tracker moving a little every frame.
struct ReplayFiles {
    ReplayFiles() {
        char pattern[] = "/tmp/bench_capture_replay.XXXXXX";
        folder = mkdtemp(pattern);
        std::ofstream(folder / "Limbs.ca2", std::ios::binary)
            << CaptureScene::Script(kReplayTransmitters);
        std::ofstream recording(folder / "Replay.dat", std::ios::binary);
        char line[160];
        for (int frame = 0; frame < kReplayFrames; ++frame) {
            for (int block = 0; block < 2; ++block) {
                recording << "Block " << block + 1 << " Length 380 Header 60 Record 80\r\n";
                for (int record = 0; record < 4; ++record) {
                    const int sensor = block * 4 + record;
                    const float t = 0.01f * static_cast<float>(frame) + 0.3f * sensor;
                    std::snprintf(line, sizeof line, "0%d1%d %.4f %.4f %.4f %.6f %.6f %.6f 0\r\n",
                                  sensor / 2, sensor % 2, 10 * std::cos(t), 10 * std::sin(t),
                                  static_cast<float>(sensor), std::cos(0.5f * t),
                                  0.6f * std::sin(0.5f * t), 0.8f * std::sin(0.5f * t));
                    recording << line;
                }
            }
        }
    }
    ~ReplayFiles() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// The whole recording replayed from frame 1, keys replacing those of the run before.
void BM_PolhemusFileReplay(benchmark::State& state) {
    static ReplayFiles files;
    static CaptureScene* scene = new CaptureScene;
    DisplayModelWhileCapturing = 0;
    CaptureDriver = String("PolhemusFile");
    CaptureRate = 30;
    FigureCache* model = scene->document.figure->GetModel();
    model->SetName(String((files.folder / "Limbs.mdl").string().c_str()));
    const std::string recording = (files.folder / "Replay.dat").string();
    int result = 0;
    for (auto _ : state) {
        EndCapturing();
        scene->document.SetTime(1);
        DefaultHeadlessHost().ScriptFileDialogAnswer(recording);
        result = StartCapture(scene->document);
    }
    if (result != 1 || scene->document.time != kReplayFrames + 2)
        state.SkipWithError("the replay did not run to the end of the recording");
    state.counters["frames/s"] =
        benchmark::Counter(kReplayFrames, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PolhemusFileReplay)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
