// Many workers tracing one hierarchy: identical answers from one and from many threads through
// a cold hierarchy, purges between rays, frames of a moving scene without growing memory, and
// "PRM" segments whose patches are found again between frames; displaced and fractal sheets too;
// a figure's reset beside another figure's pieces, and a segment that stops keeping its own.
#include "DisplacedTestSupport.h"

#include "render/RenderInfo.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <string>
#include <thread>

namespace {

struct Ray {
    Vec3 origin, direction;
};

// What a hit says, without the addresses of leaves that a rebuilt subdivision moves.
struct Answer {
    int found = 0;
    float t = 0, a = 0, b = 0;
    int triangle = 0;
    Vec3 point{0, 0, 0}, p0{0, 0, 0}, p2{0, 0, 0};
    const void* owner = nullptr;
    const void* geometry = nullptr;

    bool operator==(const Answer& o) const {
        return found == o.found && t == o.t && a == o.a && b == o.b && triangle == o.triangle &&
               point.Equals(o.point) && p0.Equals(o.p0) && p2.Equals(o.p2) && owner == o.owner &&
               geometry == o.geometry;
    }
};

Answer Trace(RayQuery& query, const Ray& ray) {
    // The leaf is read after the query: a purge must wait for that too.
    RayQueryScope scope;
    Answer answer;
    RayHit hit;
    answer.found = query.FindNearestHit(ray.origin, ray.direction, hit, 1e8f);
    if (answer.found) {
        auto* leaf = static_cast<const Quadrangle*>(hit.object);
        answer.t = hit.t, answer.a = hit.a, answer.b = hit.b, answer.triangle = hit.triangle;
        answer.point = hit.point, answer.p0 = leaf->p0, answer.p2 = leaf->p2;
        answer.owner = hit.owner, answer.geometry = hit.geometry;
    }
    return answer;
}

std::vector<Ray> MakeRays(unsigned seed, int count, float size) {
    SeededRays source(seed, size, 2 * size);
    std::vector<Ray> rays(static_cast<std::size_t>(count));
    for (Ray& ray : rays)
        source.Next(ray.origin, ray.direction);
    return rays;
}

// Every ray by `workers` threads that start together, ray i by worker i mod workers, each with
// its own query state. `between`, when given, runs on one more thread meanwhile.
std::vector<Answer> TraceAll(Chor& scene, const std::vector<Ray>& rays, int workers,
                             void (*between)() = nullptr) {
    std::vector<Answer> answers(rays.size());
    std::barrier start(workers + (between ? 1 : 0));
    std::atomic<int> running{workers};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            RayQuery query;
            query.scene = &scene;
            start.arrive_and_wait();
            for (std::size_t i = static_cast<std::size_t>(w); i < rays.size();
                 i += static_cast<std::size_t>(workers))
                answers[i] = Trace(query, rays[i]);
            --running;
        });
    }
    if (between) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            while (running.load() > 0) {
                between();
                std::this_thread::yield();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return answers;
}

int Workers() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
}

TEST(RayThreads, OneAndManyThreadsThroughAColdHierarchyGiveIdenticalHits) {
    const unsigned seed = 4242;
    SCOPED_TRACE("seed " + std::to_string(seed));
    RayScene s(12, 1.0f, 0.6f);
    ASSERT_EQ(s.Build(), 0);
    const auto rays = MakeRays(seed, 6000, 11);
    const auto alone = TraceAll(*s.scene, rays, 1);
    s.figure->UpdateRayBounds();
    for (PatchBound* bound : PatchBoundsOf(*s.figure))
        ASSERT_EQ(bound->FirstChild(), nullptr);
    const auto together = TraceAll(*s.scene, rays, Workers());
    int found = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        ASSERT_TRUE(alone[i] == together[i]) << "ray " << i;
        found += alone[i].found;
    }
    EXPECT_GT(found, 3000);
}

TEST(RayThreads, OneAndManyThreadsGiveIdenticalHitsOnDisplacedAndFractalSheets) {
    const unsigned seed = 5151;
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto bumps = [](int x, int y) { return std::uint8_t((x * 71 + y * 149) % 256); };
    for (std::uint8_t type : {kMapDisplacement, kMapFractal}) {
        SCOPED_TRACE(int(type));
        RayScene s(9, 1.0f, 0.5f);
        ASSERT_EQ(s.Build(), 0);
        DisplacementDecal decal(type, 0.4f, bumps);
        decal.LayOnEvery(s.Model());
        DisplacementFactorOf(*s.figure) = 3.0f / 255;
        s.figure->UpdateRayBounds();
        ASSERT_EQ(s.scene->BuildRayScene(), 0);
        const auto rays = MakeRays(seed, 3000, 8);
        const auto alone = TraceAll(*s.scene, rays, 1);
        s.figure->UpdateRayBounds();
        const auto together = TraceAll(*s.scene, rays, Workers());
        int found = 0;
        for (std::size_t i = 0; i < rays.size(); ++i) {
            ASSERT_TRUE(alone[i] == together[i]) << "ray " << i;
            found += alone[i].found;
        }
        EXPECT_GT(found, 1500);
    }
}

TEST(RayThreads, APurgeBetweenRaysChangesNoAnswer) {
    const unsigned seed = 977;
    SCOPED_TRACE("seed " + std::to_string(seed));
    RayScene s(10, 1.0f, 0.6f);
    ASSERT_EQ(s.Build(), 0);
    const auto rays = MakeRays(seed, 4000, 9);
    const auto reference = TraceAll(*s.scene, rays, 1);
    const auto purged = TraceAll(*s.scene, rays, Workers(), [] { PurgeRayCaches(); });
    for (std::size_t i = 0; i < rays.size(); ++i)
        ASSERT_TRUE(reference[i] == purged[i]) << "ray " << i;
    PurgeRayCaches();
    EXPECT_EQ(HeldPieceBytes(), 0u);
    for (PatchBound* bound : PatchBoundsOf(*s.figure))
        EXPECT_EQ(bound->FirstChild(), nullptr);
}

TEST(RayThreads, FramesOfAMovingSceneKeepTheQuadranglePoolFlat) {
    RayScene s(8, 1.0f, 0.6f);
    ModelRenderInfo context;
    context.SetFlags(kRenderFinal);
    s.figure->FindPatchesAndRayBounds(context);
    ASSERT_NE(s.figure->firstNode, nullptr);
    const auto rays = MakeRays(31, 300, 7);
    Segment* segment = s.figure->GetFirstSegment();
    std::vector<std::size_t> held;
    for (int frame = 0; frame < 300; ++frame) {
        segment->matrix3 = TranslationMatrix(0.5f * std::sin(0.1f * float(frame)), 0,
                                             0.3f * std::cos(0.07f * float(frame)));
        s.figure->FindPatchesAndRayBounds(context);
        ASSERT_EQ(s.scene->BuildRayScene(), 0);
        TraceAll(*s.scene, rays, 2);
        held.push_back(HeldPieceBytes() + CachedPieceBytes());
    }
    const std::size_t early = *std::max_element(held.begin(), held.begin() + 150);
    const std::size_t late = *std::max_element(held.begin() + 150, held.end());
    EXPECT_GT(early, 0u);
    EXPECT_LE(late, early + 2 * kPieceBlockBytes);
    // Once the last frame's subdivision is dropped, every block has gone back, kept for the
    // next frame, and a purge frees those too. Which frame needs the most blocks turns on how
    // the threads share the rays: the pool holds no more than that frame.
    s.figure->UpdateRayBounds();
    EXPECT_EQ(HeldPieceBytes(), 0u);
    EXPECT_LE(CachedPieceBytes(), std::max(early, late));
    PurgeRayCaches();
    EXPECT_EQ(CachedPieceBytes(), 0u);
}

TEST(RayThreads, PatchesFoundAgainBetweenFramesWithAPrmSegment) {
    RayScene s(6, 1.0f, 0.6f);
    s.figure->GetFirstSegment()->SetName("Rock.PRM");
    ModelRenderInfo context;
    context.SetFlags(kRenderFinal);
    const auto rays = MakeRays(5, 500, 5);
    std::vector<Answer> first;
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        if (frame == 2)
            s.Model().modelFlags |= kModelPatchesStale;
        s.figure->FindPatchesAndRayBounds(context);
        ASSERT_EQ(s.scene->BuildRayScene(), 0);
        auto answers = TraceAll(*s.scene, rays, 2);
        if (frame == 3)
            PurgeRayCaches();
        if (first.empty()) {
            first = answers;
            continue;
        }
        for (std::size_t i = 0; i < rays.size(); ++i) {
            ASSERT_EQ(answers[i].found, first[i].found) << "ray " << i;
            ASSERT_EQ(answers[i].t, first[i].t) << "ray " << i;
        }
    }
}

// The patch bounds of the figure that hold a subdivision now.
std::vector<PatchBound*> SubdividedBoundsOf(Figure& figure) {
    std::vector<PatchBound*> subdivided;
    for (PatchBound* bound : PatchBoundsOf(figure))
        if (bound->FirstChild())
            subdivided.push_back(bound);
    return subdivided;
}

TEST(RayThreads, AFiguresResetLeavesTheSubdivisionsOfAnotherFigureAlone) {
    RayScene a(8, 1.0f, 0.6f), b(8, 1.0f, 0.6f);
    ASSERT_EQ(a.Build(), 0);
    ASSERT_EQ(b.Build(), 0);
    const auto rays = MakeRays(77, 2000, 7);
    TraceAll(*a.scene, rays, Workers());
    const auto before = TraceAll(*b.scene, rays, Workers());
    const auto subdivided = SubdividedBoundsOf(*b.figure);
    ASSERT_FALSE(subdivided.empty());

    // The pieces of both share blocks: this reset gives back only its own pieces, and tracing
    // the first figure again reuses what it gave back.
    a.figure->UpdateRayBounds();
    EXPECT_TRUE(SubdividedBoundsOf(*a.figure).empty());
    EXPECT_EQ(SubdividedBoundsOf(*b.figure), subdivided);
    TraceAll(*a.scene, MakeRays(78, 2000, 7), Workers());
    const auto after = TraceAll(*b.scene, rays, Workers());
    for (std::size_t i = 0; i < rays.size(); ++i)
        ASSERT_TRUE(before[i] == after[i]) << "ray " << i;

    b.figure->UpdateRayBounds();
    a.figure->UpdateRayBounds();
    EXPECT_EQ(HeldPieceBytes(), 0u);
}

TEST(RayThreads, ASegmentNoLongerNamedPrmGivesItsSubdivisionsUpAtTheNextReset) {
    RayScene a(6, 1.0f, 0.6f), b(6, 1.0f, 0.6f);
    Segment* segment = a.figure->GetFirstSegment();
    segment->SetName("Rock.PRM");
    ASSERT_EQ(a.Build(), 0);
    ASSERT_EQ(b.Build(), 0);
    const auto rays = MakeRays(12, 1000, 5);
    TraceAll(*a.scene, rays, 2);
    ASSERT_FALSE(SubdividedBoundsOf(*a.figure).empty());

    segment->SetName("Rock");
    a.figure->UpdateRayBounds();
    EXPECT_TRUE(SubdividedBoundsOf(*a.figure).empty());
    EXPECT_FALSE(segment->keepsRaySubdivisions);
    // Then its pieces are dropped ones, given back with the rest whichever figure goes first.
    TraceAll(*a.scene, rays, 2);
    TraceAll(*b.scene, rays, 2);
    b.figure->UpdateRayBounds();
    a.figure->UpdateRayBounds();
    EXPECT_EQ(HeldPieceBytes(), 0u);
}

} // namespace
