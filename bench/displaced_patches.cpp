// Rays against displaced patches: nearest-hit queries per second on a 10 x 10 sheet of curved
// patches that a displacement decal pushes out, on a cold hierarchy (first frame, every patch
// split to its 128 leaves as rays pass) and a warm one (later frames), at 1 and all threads;
// and the quadrangle-pool memory one displaced patch takes once fully split.
#include "app/Project.h"
#include "choreography/Chor.h"
#include "images/ImageBuffer.h"
#include "images/Surface.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/Patch.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "platform/HeadlessHost.h"
#include "render/RayQuery.h"
#include "render/ray/FractalPatchBound.h"
#include "render/ray/Quadrangle.h"
#include "render/ray/RayScene.h"

#include "support/RayTiming.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSheetPatches = 10;

// A model file of 11 row splines along x and 11 column splines stacked on their points, one
// unit apart and rippled 0.3 up and down: 10 x 10 curved patches.
std::string SheetModelText() {
    std::ostringstream text;
    const int n = kSheetPatches + 1;
    text << "[FIGUREFILE]\r\nDiffuseColor=0.2 0.5 0.9\r\nGreatestCPID=" << 2 * n * n
         << "\r\n[MESH]\r\nVersion=1\r\nSplines=" << 2 * n << "\r\n";
    for (int y = 0; y < n; ++y) {
        text << "CPs=" << n << "\r\n";
        for (int x = 0; x < n; ++x) {
            const float z = 0.3f * std::sin(1.3f * float(x)) * std::cos(0.9f * float(y));
            text << "1 0 " << y * n + x + 1 << "\r\n"
                 << x << " " << y << " " << z << "\r\n0\r\n0\r\n";
        }
    }
    for (int x = 0; x < n; ++x) {
        text << "CPs=" << n << "\r\n";
        for (int y = 0; y < n; ++y)
            text << "1 1 " << n * n + x * n + y + 1 << "\r\n" << y * n + x + 1 << "\r\n0\r\n0\r\n";
    }
    text << "[ENDMESH]\r\n[ENDFIGUREFILE]\r\n";
    return text.str();
}

// The sheet placed in a scene, a displacement decal laid over every patch (the 4 x 4 image's
// inner pixels full red, pushing each patch's middle out by up to 0.2).
class DisplacedSheet {
public:
    DisplacedSheet() {
        InstallHostServices(&host_);
        project_ = CreateProject("Displaced Sheet");
        scene_ = new Chor;
        project_->AppendChild(scene_);
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / "vesk_bench_displaced_sheet.mdl";
        std::ofstream(file, std::ios::binary) << SheetModelText();
        String path(file.string().c_str());
        model_ = FindOrLoadModelFile(path, project_->GetObjectsFolder(), false);
        std::filesystem::remove(file);
        if (!model_)
            return;
        model_->modelFlags |= kModelPatchesStale;
        figure_ = Figure::FigureFromCache(model_, scene_, true);
        model_->BindFigure(figure_);
        figure_->BuildRayHierarchy();
        LayDecal();
        figure_->GetFirstSegment()->GetSegmentCache()->displacementFactor = 0.4f / 255;
        Refresh();
    }
    ~DisplacedSheet() {
        for (std::int32_t i = 0; model_ && i < model_->patches.count; ++i)
            model_->GetPatch(i)->entries = nullptr;
        for (SurfacePatchEntry* entry : entries_)
            delete entry;
        delete project_;
        InstallHostServices(nullptr);
    }

    // A new frame: every subdivision dropped, every box refreshed.
    void Refresh() {
        figure_->UpdateRayBounds();
        scene_->BuildRayScene();
    }
    bool Usable() const {
        return figure_ && model_->patches.count == kSheetPatches * kSheetPatches;
    }
    Chor* Scene() { return scene_; }
    Figure* TheFigure() { return figure_; }

private:
    void LayDecal() {
        image_.Allocate(4, 4, 4, nullptr);
        image_.frame = -1;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                image_.Row(y, 0)[x] = x % 3 && y % 3 ? 255 : 0;
                image_.Row(y, 1)[x] = image_.Row(y, 2)[x] = 0;
                image_.Row(y, 3)[x] = 255;
            }
        map_.mapType = kMapDisplacement;
        map_.value = 0.5f;
        map_.image = &image_;
        const int rows[12] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3};
        const int columns[12] = {0, 1, 2, 3, 0, 3, 0, 3, 0, 1, 2, 3};
        for (std::int32_t i = 0; i < model_->patches.count; ++i) {
            auto* entry = new SurfacePatchEntry{};
            for (int k = 0; k < 12; ++k)
                entry->mapping[k] = {float(columns[k]), float(rows[k]), 0};
            entry->ownerMap = &map_;
            ::Patch& patch = *model_->GetPatch(i);
            patch.entries = entry;
            patch.flags |= kPatchDisplaced;
            entries_.push_back(entry);
        }
    }

    HeadlessHost host_;
    Project* project_ = nullptr;
    Chor* scene_ = nullptr;
    FigureCache* model_ = nullptr;
    Figure* figure_ = nullptr;
    ImageBuffer image_;
    Surface map_;
    std::vector<SurfacePatchEntry*> entries_;
};

DisplacedSheet& Shared() {
    static DisplacedSheet sheet;
    return sheet;
}

// Camera rays from above the sheet's near edge to random points of it.
std::vector<Ray> SheetRays(std::size_t count) {
    std::mt19937 random(2026);
    std::uniform_real_distribution<float> across(0, float(kSheetPatches));
    std::vector<Ray> rays(count);
    for (Ray& ray : rays) {
        ray.origin = Vec3(5, -6, 8);
        Vec3 target(across(random), across(random), 0);
        ray.direction = target - ray.origin;
        ray.direction *= 1 / ray.direction.Length();
    }
    return rays;
}

// Nearest-hit queries of 100,000 rays split among the threads; `cold` drops every subdivision
// before each pass, as a first frame finds the scene.
void TraceSheet(benchmark::State& state, bool cold) {
    DisplacedSheet& sheet = Shared();
    if (!sheet.Usable()) {
        state.SkipWithError("the sheet model did not load");
        return;
    }
    static const std::vector<Ray> rays = SheetRays(100000);
    TimeNearestHits(state, sheet, rays, cold);
}

void BM_DisplacedSheetFirstFrame(benchmark::State& state) {
    TraceSheet(state, true);
}
void BM_DisplacedSheetLaterFrames(benchmark::State& state) {
    TraceSheet(state, false);
}

void ThreadCounts(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1);
    if (AllThreads() > 1)
        benchmark->Arg(AllThreads());
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DisplacedSheetFirstFrame)->Apply(ThreadCounts);
BENCHMARK(BM_DisplacedSheetLaterFrames)->Apply(ThreadCounts);

// Pieces and leaves below a published subdivision, and the bytes they take in their blocks
// (each object rounded up to 16 bytes behind a 16-byte prefix).
struct SubdivisionCount {
    long bounds = 0, leaves = 0, bytes = 0;
};

long CarvedBytes(std::size_t size) {
    return long((size + 15) / 16 * 16 + 16);
}

void CountBelow(RObject* first, SubdivisionCount& count, RayQuery& query) {
    for (RObject* object = first; object;) {
        if (object->GetType() == kRenderTypeQuadrangle) {
            ++count.leaves;
            count.bytes += CarvedBytes(sizeof(Quadrangle));
            return;
        }
        auto* piece = static_cast<SubPatchBound*>(object);
        ++count.bounds;
        count.bytes +=
            CarvedBytes(dynamic_cast<FractalPatchBound*>(piece) ? sizeof(FractalPatchBound)
                                                                : sizeof(SubPatchBound));
        if (!piece->FirstChild())
            piece->Subdivide(query.time, query.tolerance, query.carver, false);
        CountBelow(piece->FirstChild(), count, query);
        object = piece->nextNode;
    }
}

// Every displaced patch of the sheet split down to its leaves: the objects of one patch and
// their bytes, and the pool blocks held per patch.
void BM_DisplacedPatchMemory(benchmark::State& state) {
    DisplacedSheet& sheet = Shared();
    if (!sheet.Usable()) {
        state.SkipWithError("the sheet model did not load");
        return;
    }
    SubdivisionCount count;
    std::size_t held = 0;
    for (auto _ : state) {
        PurgeRayCaches();
        sheet.Refresh();
        count = {};
        RayQuery query;
        EnterRayQuery();
        const float scale =
            sheet.TheFigure()->GetFirstSegment()->GetSegmentCache()->displacementFactor;
        for (BinNode* segment = sheet.TheFigure()->firstNode; segment;
             segment = segment->nextNode) {
            std::vector<BinNode*> levels{segment->firstNode};
            while (!levels.empty()) {
                BinNode* level = levels.back();
                levels.pop_back();
                for (BinNode* node = level; node; node = node->nextNode) {
                    if (node->GetType() != kRenderTypePatchBound) {
                        levels.push_back(node->firstNode);
                        continue;
                    }
                    auto* bound = static_cast<PatchBound*>(node);
                    bound->Split(scale, query.tolerance, query.carver, false);
                    CountBelow(bound->FirstChild(), count, query);
                }
            }
        }
        LeaveRayQuery();
        held = HeldPieceBytes();
    }
    const double patches = kSheetPatches * kSheetPatches;
    state.counters["pieces per patch"] = double(count.bounds) / patches;
    state.counters["leaves per patch"] = double(count.leaves) / patches;
    state.counters["object bytes per patch"] = double(count.bytes) / patches;
    state.counters["held bytes per patch"] = double(held) / patches;
}
BENCHMARK(BM_DisplacedPatchMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
