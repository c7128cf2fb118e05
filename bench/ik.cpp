// Solving kinematic chains of 2, 5, 10 and 20 links of 10 units, zig-zagging along +x (each
// link 8 along x and 6 up or down y), from the rest pose to a target that the chain can reach
// (at 70% of its length, off its axis) and to one beyond its length: the time and the
// integration steps of one solve.
#include "animation/ChainSolver.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr float kLinkLength = 10;

class Chain {
public:
    explicit Chain(int links) : model_(new FigureCache), scene_(Chor::ChorWithFlag(false)) {
        BoneCache* parent = model_;
        for (int i = 0; i < links; ++i) {
            SegmentCache* segment =
                SegmentCache::SegmentCacheWithName(("Link" + std::to_string(i)).c_str());
            segment->owner = model_;
            segment->pivot = Vec3(8.0f * i, 6.0f * (i % 2), 0);
            segment->end = Vec3(8.0f * (i + 1), 6.0f * ((i + 1) % 2), 0);
            segment->rollHandle = Vec3(8.0f * i, 6.0f * (i % 2), 4);
            if (i > 0)
                segment->boneFlags |= kBoneChained;
            Bone::ComputeBaseOrientation(*segment);
            parent->AppendChild(segment);
            parent = segment;
        }
        figure_ = Figure::FigureFromCache(model_, scene_, true);
        figure_->PrepareKinematicChains();
        Bone* last = figure_->FirstChildBone();
        while (last->FirstChildBone())
            last = last->FirstChildBone();
        pinned_ = last->chainLink->end;
        pinned_->flags |= kParticleEndMark | kParticlePinned;
    }
    ~Chain() {
        delete scene_;
        delete model_;
    }

    // One solve from the rest pose; answers the steps taken.
    int SolveTowards(const Vec3& target) {
        pinned_->root->SyncChainParticles();
        pinned_->position = target;
        SolveChain(*pinned_);
        return ChainSolver::Get().lastSolveSteps;
    }

private:
    FigureCache* model_;
    Chor* scene_;
    Figure* figure_ = nullptr;
    ChainParticle* pinned_ = nullptr;
};

void BM_SolveChain(benchmark::State& state) {
    const int links = static_cast<int>(state.range(0));
    const bool reachable = state.range(1) != 0;
    const float length = kLinkLength * links;
    const Vec3 target = reachable ? Vec3(0.65f * length, 0.25f * length, 0.05f * length)
                                  : Vec3(1.5f * length, 0.2f * length, 0);
    Chain chain(links);
    long steps = 0;
    for (auto _ : state)
        steps += chain.SolveTowards(target);
    state.counters["links"] = links;
    state.counters["steps/solve"] =
        static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SolveChain)
    ->ArgsProduct({{2, 5, 10, 20}, {1, 0}})
    ->ArgNames({"links", "reachable"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
