// Scenes the ray-tracer tests shoot at: a placed rippled sheet (or flat one) in a scene with its
// hierarchy built, seeded rays, and the whole subdivision forced down to its leaves for
// brute-force answers.
#pragma once

#include "../model/ModelTestSupport.h"
#include "TestSupport.h"

#include "choreography/Chor.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "render/PatchBounds.h"
#include "render/RayQuery.h"
#include "render/ray/Quadrangle.h"
#include "render/ray/RayScene.h"

#include <cmath>
#include <random>
#include <vector>

// n x n points along x and y at `spacing`, rippled in z by `ripple`: (n - 1)^2 patches.
inline void AddSheet(TestModel& fixture, int n, float spacing, float ripple, const Vec3& origin) {
    auto at = [&](int x, int y) {
        return origin + Vec3(spacing * float(x), spacing * float(y),
                             ripple * std::sin(1.3f * float(x)) * std::cos(0.9f * float(y)));
    };
    std::vector<std::vector<ControlPoint*>> rows;
    for (int y = 0; y < n; ++y) {
        std::vector<Vec3> positions;
        for (int x = 0; x < n; ++x)
            positions.push_back(at(x, y));
        rows.push_back(fixture.AddSpline(positions));
    }
    for (int x = 0; x < n; ++x) {
        std::vector<Vec3> positions;
        for (int y = 0; y < n; ++y)
            positions.push_back(at(x, y));
        auto column = fixture.AddSpline(positions);
        for (int y = 0; y < n; ++y)
            Stack({rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)],
                   column[static_cast<std::size_t>(y)]});
    }
    fixture.Model().modelFlags |= kModelPatchesStale;
}

// One model placed once in a scene, its hierarchy and the scene level built.
struct RayScene {
    explicit RayScene(int n = 6, float spacing = 1.0f, float ripple = 0.4f) {
        FreshHost();
        AddSheet(fixture, n, spacing, ripple, Vec3(0, 0, 0));
        scene.reset(new Chor);
        figure = fixture.Place(*scene);
    }
    std::int16_t Build() {
        std::int16_t answer = figure->BuildRayHierarchy();
        if (answer == 0)
            answer = scene->BuildRayScene();
        return answer;
    }
    FigureCache& Model() { return fixture.Model(); }

    TestModel fixture;
    Owned<Chor> scene;
    Figure* figure = nullptr;
};

// Every patch bound below a list, in list order.
inline void CollectPatchBounds(BinNode* list, std::vector<PatchBound*>& bounds) {
    for (BinNode* node = list; node; node = node->nextNode) {
        if (node->GetType() == kRenderTypePatchBound)
            bounds.push_back(static_cast<PatchBound*>(node));
        else
            CollectPatchBounds(node->firstNode, bounds);
    }
}

inline std::vector<PatchBound*> PatchBoundsOf(Figure& figure) {
    std::vector<PatchBound*> bounds;
    CollectPatchBounds(figure.firstNode, bounds);
    return bounds;
}

// Subdivides everything below the piece chain down to its leaves and collects them.
inline void ForceSubdivision(RObject* first, RayQuery& query,
                             std::vector<const Quadrangle*>& leaves) {
    for (RObject* object = first; object;) {
        if (object->GetType() == kRenderTypeQuadrangle) {
            leaves.push_back(static_cast<const Quadrangle*>(object));
            return;
        }
        auto* piece = static_cast<SubPatchBound*>(object);
        if (!piece->FirstChild())
            piece->Subdivide(query.time, query.tolerance, query.carver, false);
        ForceSubdivision(piece->FirstChild(), query, leaves);
        object = piece->nextNode;
    }
}

inline std::vector<const Quadrangle*> AllLeaves(Figure& figure, RayQuery& query,
                                                float displacementScale = 1.0f) {
    std::vector<const Quadrangle*> leaves;
    EnterRayQuery();
    for (PatchBound* bound : PatchBoundsOf(figure)) {
        if (!bound->FirstChild())
            bound->Split(displacementScale, query.tolerance, query.carver, false);
        ForceSubdivision(bound->FirstChild(), query, leaves);
    }
    LeaveRayQuery();
    return leaves;
}

// The nearest leaf of all, tried one by one.
inline bool NearestOfEveryLeaf(const std::vector<const Quadrangle*>& leaves, const Vec3& origin,
                               const Vec3& direction, RayHit& nearest) {
    bool found = false;
    for (const Quadrangle* leaf : leaves) {
        RayHit hit;
        if (leaf->IntersectRay(origin, direction, hit) && hit.t >= kRayNearLimit &&
            (!found || hit.t < nearest.t)) {
            nearest = hit;
            nearest.object = const_cast<Quadrangle*>(leaf);
            found = true;
        }
    }
    return found;
}

// Rays from above a square of `size` at height `height`, aimed down at random points of it.
struct SeededRays {
    SeededRays(unsigned seed, float size, float height)
        : random(seed), size_(size), height_(height) {}

    void Next(Vec3& origin, Vec3& direction) {
        std::uniform_real_distribution<float> across(-0.2f * size_, 1.2f * size_);
        origin = Vec3(across(random), across(random), height_);
        Vec3 target(across(random), across(random), 0);
        direction = target - origin;
        direction *= 1 / direction.Length();
    }

    std::mt19937 random;

private:
    float size_;
    float height_;
};
