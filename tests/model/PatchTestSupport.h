// Spline networks whose patches the tests find: a closed box with each edge walked once, a
// triangle of three splines, a quad split by a hooked spline and square grids; and what the
// tests ask of the patches found.
#pragma once

#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "model/BoneCache.h"
#include "model/NormalAlignment.h"
#include "model/SplineEditing.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

inline std::vector<Patch*> PatchesOf(FigureCache& model) {
    std::vector<Patch*> patches;
    ForEachPatch(model.patches.head, model.patches.count,
                 [&](Patch& patch) { patches.push_back(&patch); });
    return patches;
}

// The face normal (c1 - c0) x (c3 - c0) of a patch from the corners' stored positions.
inline Vec3 PatchNormal(const Patch& patch) {
    const Vec3& p0 = patch.corners[0]->position;
    return (patch.corners[1]->position - p0).Cross(patch.corners[3]->position - p0);
}

inline Vec3 PatchCentre(const Patch& patch) {
    Vec3 sum(0, 0, 0);
    for (ControlPoint* corner : patch.corners)
        sum += corner->position;
    return sum * 0.25f;
}

// The corners' keys as they are now.
inline std::array<std::uint32_t, 4> CurrentKeys(const Patch& patch) {
    std::array<std::uint32_t, 4> keys;
    GetPatchKeys(patch, keys.data());
    return keys;
}

// True when every edge that two patches share is walked one way by one and the other way by
// the other, as it is on a consistently oriented surface. Corners are told apart by their keys.
inline bool ConsistentlyOriented(const std::vector<Patch*>& patches) {
    std::set<std::pair<std::uint32_t, std::uint32_t>> edges;
    for (Patch* patch : patches) {
        int sides = patch->IsThreeSided() ? 3 : 4;
        auto keys = CurrentKeys(*patch);
        for (int e = 0; e < sides; ++e) {
            if (!edges.insert({keys[e], keys[(e + 1) % sides]}).second)
                return false;
        }
    }
    return true;
}

// The patches' final corner orders.
inline std::vector<std::array<ControlPoint*, 4>> CornerOrders(FigureCache& model) {
    std::vector<std::array<ControlPoint*, 4>> orders;
    for (Patch* patch : PatchesOf(model))
        orders.push_back(
            {patch->corners[0], patch->corners[1], patch->corners[2], patch->corners[3]});
    return orders;
}

inline void MarkStale(FigureCache& model) {
    model.modelFlags |= kModelPatchesStale;
}

// The cube from -1 to 1 built from a closed ring of six points that zig-zags round it
// (A B F G H D) and four open splines (B C D, C G, A E F, H E): every edge of the box is
// walked by exactly one spline.
struct BoxModel {
    TestModel fixture;

    BoxModel() {
        AddBox(Vec3(0, 0, 0));
        MakeBoxCorners(Vec3(-1, -1, -1), Vec3(1, 1, 1), Model().bounds);
        MarkStale(Model());
    }
    FigureCache& Model() { return fixture.Model(); }

    // A further such box around `centre`, in the same model.
    void AddBox(const Vec3& centre) {
        const Vec3 a = centre + Vec3(-1, -1, -1), b = centre + Vec3(1, -1, -1),
                   c = centre + Vec3(1, 1, -1), d = centre + Vec3(-1, 1, -1),
                   e = centre + Vec3(-1, -1, 1), f = centre + Vec3(1, -1, 1),
                   g = centre + Vec3(1, 1, 1), h = centre + Vec3(-1, 1, 1);
        auto ring = fixture.AddSpline({a, b, f, g, h, d}, true);
        auto bcd = fixture.AddSpline({b, c, d});
        auto cg = fixture.AddSpline({c, g});
        auto aef = fixture.AddSpline({a, e, f});
        auto he = fixture.AddSpline({h, e});
        Stack({ring[0], aef[0]});
        Stack({ring[1], bcd[0]});
        Stack({bcd[1], cg[0]});
        Stack({ring[5], bcd[2]});
        Stack({aef[1], he[1]});
        Stack({ring[2], aef[2]});
        Stack({ring[3], cg[1]});
        Stack({ring[4], he[0]});
    }
};

// Three splines P-Q, Q-R and R-P, each meeting the next at one point.
struct TriangleModel {
    TestModel fixture;
    std::vector<ControlPoint*> pq, qr, rp;

    TriangleModel() {
        pq = fixture.AddSpline({{0, 0, 0}, {2, 0, 0}});
        qr = fixture.AddSpline({{2, 0, 0}, {0, 2, 0}});
        rp = fixture.AddSpline({{0, 2, 0}, {0, 0, 0}});
        Stack({pq[0], rp[1]});
        Stack({pq[1], qr[0]});
        Stack({qr[1], rp[0]});
        MarkStale(fixture.Model());
    }
};

// A rectangle A (0,0) B (4,0) C (4,2) D (0,2) whose top spline D M C has a middle point M, and
// a spline from M down to a hook H in the middle of the one-segment bottom spline A B: two
// four-sided patches, A H M D and H B C M, each with H as a corner.
struct HookedQuadModel {
    TestModel fixture;
    std::vector<ControlPoint*> bottom, top, left, right, middle;
    HookControlPoint* hook = nullptr;

    HookedQuadModel() {
        bottom = fixture.AddSpline({{0, 0, 0}, {4, 0, 0}});
        top = fixture.AddSpline({{0, 2, 0}, {2, 2, 0}, {4, 2, 0}});
        left = fixture.AddSpline({{0, 0, 0}, {0, 2, 0}});
        right = fixture.AddSpline({{4, 0, 0}, {4, 2, 0}});
        middle = fixture.AddSpline({{2, 2, 0}, {2, 0, 0}});
        hook = ConvertToHook(middle[1], 0.5f);
        middle[1] = hook;
        Stack({bottom[0], hook, left[0]});
        Stack({bottom[1], right[0]});
        Stack({top[0], left[1]});
        Stack({top[1], middle[0]});
        Stack({top[2], right[1]});
        MakeBoxCorners(Vec3(0, 0, -1), Vec3(4, 2, 1), fixture.Model().bounds);
        MarkStale(fixture.Model());
    }
};

// The splines and stacks of HookedQuadModel's two patches, with A at `corner`.
inline void AddHookedQuad(TestModel& fixture, const Vec3& corner) {
    auto at = [&](float x, float y) { return corner + Vec3(x, y, 0); };
    auto bottom = fixture.AddSpline({at(0, 0), at(4, 0)});
    auto top = fixture.AddSpline({at(0, 2), at(2, 2), at(4, 2)});
    auto left = fixture.AddSpline({at(0, 0), at(0, 2)});
    auto right = fixture.AddSpline({at(4, 0), at(4, 2)});
    auto middle = fixture.AddSpline({at(2, 2), at(2, 0)});
    HookControlPoint* hook = ConvertToHook(middle[1], 0.5f);
    Stack({bottom[0], hook, left[0]});
    Stack({bottom[1], right[0]});
    Stack({top[0], left[1]});
    Stack({top[1], middle[0]});
    Stack({top[2], right[1]});
}

// n splines along x and n along y, crossing at every one of n by n spots: (n - 1)^2 patches.
struct GridModel {
    TestModel fixture;

    explicit GridModel(int n) {
        std::vector<std::vector<ControlPoint*>> rows;
        for (int y = 0; y < n; ++y) {
            ListNode* node = AppendListNode(fixture.Model().splines);
            ControlPoint* last = nullptr;
            rows.emplace_back();
            for (int x = 0; x < n; ++x) {
                last = fixture.Model().InsertCPAfter(last, Vec3(float(x), float(y), 0), false);
                if (!node->item)
                    node->item = last;
                rows.back().push_back(last);
            }
        }
        for (int x = 0; x < n; ++x) {
            ListNode* node = AppendListNode(fixture.Model().splines);
            ControlPoint* last = nullptr;
            for (int y = 0; y < n; ++y) {
                last = fixture.Model().InsertCPAfter(last, Vec3(float(x), float(y), 0), false);
                if (!node->item)
                    node->item = last;
                Stack({rows[y][x], last});
            }
        }
        MakeBoxCorners(Vec3(0, 0, -1), Vec3(float(n - 1), float(n - 1), 1), fixture.Model().bounds);
        MarkStale(fixture.Model());
    }
};
