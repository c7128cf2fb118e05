// Patch bounds boxed on several workers: the bounds, their order and every control point's
// caches come out as the one-thread build leaves them, bit for bit, on a model that mixes plain
// stacked points with hooks, biased and peaked tangents, a second segment and a modifier.
#include "RayTestSupport.h"

#include "../model/PatchTestSupport.h"

#include "model/CPModifier.h"
#include "model/Patch.h"
#include "model/PointCacheFill.h"
#include "model/SplineEditing.h"

#include <algorithm>
#include <cstring>

namespace {

// Moves its point by a fixed offset and turns its first bias.
class OffsetModifier : public CPModifier {
public:
    int OffsetPosition(std::int32_t, ControlPoint&, Vec3& offset) override {
        offset += Vec3(0.1f, -0.2f, 0.3f);
        return 1;
    }
    int OffsetBias1(std::int32_t, ControlPoint&, Vec3& offset) override {
        offset += Vec3(15, 0, 0);
        return 1;
    }
    int OffsetBias2(std::int32_t, ControlPoint&, Vec3&) override { return 0; }
};

// The same mixed model each time it is made: a rippled 8 by 8 stacked sheet, some of whose
// points are biased, peaked, in a second segment or modified, and beside it a quad split by a
// hook (two patches with the hook as a corner), a quad whose spline runs on past it, and a
// grid of points in no segment.
struct MixedModel {
    MixedModel() {
        FreshHost();
        AddSheet(fixture, 8, 1.0f, 0.4f, Vec3(0, 0, 0));
        std::vector<ControlPoint*> rows = SplinePoints(fixture.Model().splines);
        rows[2]->bias1 = Vec3(20, -10, 1.5f);
        rows[2]->bias2 = Vec3(-5, 30, 0.5f);
        rows[4]->bias1 = Vec3(0, 0, 2);
        rows[5]->flags &= ~CP_SMOOTH;
        SegmentCache* second = fixture.AddSegment("Bone2");
        second->AssignCP(rows[7]);

        const Vec3 o(20, 0, 0);
        AddHookedQuad(fixture, o);

        // A quad whose bottom spline runs on past it to a point that only the tangent rule
        // reads: the neighbour of one corner and the far point of the other's end-point rule.
        const Vec3 q(30, 0, 0);
        base = fixture.AddSpline({q, q + Vec3(2, 0, 0), q + Vec3(3, -1, 0.5f)});
        auto side = fixture.AddSpline({q + Vec3(2, 0, 0), q + Vec3(2, 2, 0)});
        auto roof = fixture.AddSpline({q + Vec3(0, 2, 0), q + Vec3(2, 2, 0)});
        auto back = fixture.AddSpline({q, q + Vec3(0, 2, 0)});
        Stack({base[0], back[0]});
        Stack({base[1], side[0]});
        Stack({roof[1], side[1]});
        Stack({roof[0], back[1]});

        // A 3 by 3 grid of points in no segment: its four patches join no level.
        std::vector<std::vector<ControlPoint*>> grid(3);
        for (int along = 0; along < 2; ++along) {
            for (int line = 0; line < 3; ++line) {
                ListNode* node = AppendListNode(fixture.Model().splines);
                ControlPoint* last = nullptr;
                for (int k = 0; k < 3; ++k) {
                    const Vec3 at =
                        along ? Vec3(float(line), float(k), 0) : Vec3(float(k), float(line), 0);
                    last = fixture.Model().InsertCPAfter(last, Vec3(40, 0, 0) + at, false);
                    if (!node->item)
                        node->item = last;
                    if (along)
                        Stack({grid[static_cast<std::size_t>(k)][static_cast<std::size_t>(line)],
                               last});
                    else
                        grid[static_cast<std::size_t>(line)].push_back(last);
                }
            }
        }
        fixture.Model().modelFlags |= kModelPatchesStale;

        scene.reset(new Chor);
        figure = fixture.Place(*scene);
        // The modifier sits on a point inside the sheet, away from its edges.
        ControlPoint* modified = SplinePoints(fixture.Model().splines->next->next->next)[3];
        modified->GetModifier(7, figure);
        figure->modifierTable.EntryAt(modified->serial)->modifiers = new OffsetModifier;
        fixture.segment->options |= kSegmentEvaluatesModifiers;
        EXPECT_EQ(fixture.Model().FindPatches(), 1);
    }
    ~MixedModel() { figure->ReleaseRayObjects(); }

    // The patch bounds made on `workers` threads, joined to the figure's segments; binding
    // the figure first, as a build does, leaves every cache stale.
    std::vector<PatchBound*> Build(int workers, bool bind = true) {
        figure->ReleaseRayObjects();
        if (bind)
            fixture.Model().BindFigure(figure);
        EXPECT_EQ(BuildPatchBounds(fixture.Model(), workers), 0);
        BinNode** tail = &figure->firstNode;
        EXPECT_EQ(LinkSegmentBounds(figure->FirstChildBone(), figure->childCount, tail), 0);
        return PatchBoundsOf(*figure);
    }

    std::vector<ControlPoint*> Points() {
        std::vector<ControlPoint*> points;
        for (ListNode* node = fixture.Model().splines; node; node = node->next) {
            for (ControlPoint* point : SplinePoints(node))
                points.push_back(point);
        }
        return points;
    }

    TestModel fixture;
    // The quad's bottom spline, whose third point lies off the quad.
    std::vector<ControlPoint*> base;
    Owned<Chor> scene;
    Figure* figure = nullptr;
};

bool SameBits(const Vec3& a, const Vec3& b) {
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

bool SameBits(const float a[3], const float b[3]) {
    return std::memcmp(a, b, 3 * sizeof(float)) == 0;
}

void ExpectSameCaches(MixedModel& lazy, MixedModel& filled, const char* when) {
    std::vector<ControlPoint*> one = lazy.Points(), other = filled.Points();
    ASSERT_EQ(one.size(), other.size()) << when;
    for (std::size_t i = 0; i < one.size(); ++i) {
        const ControlPoint& a = *one[i];
        const ControlPoint& b = *other[i];
        EXPECT_EQ(a.flags, b.flags) << when << ": point " << i;
        EXPECT_EQ(a.worldStamp, b.worldStamp) << when << ": point " << i;
        EXPECT_TRUE(SameBits(a.position, b.position)) << when << ": point " << i;
        EXPECT_TRUE(SameBits(*a.GetInTangentRaw(), *b.GetInTangentRaw()))
            << when << ": point " << i;
        EXPECT_TRUE(SameBits(*a.GetOutTangentRaw(), *b.GetOutTangentRaw()))
            << when << ": point " << i;
        if (a.IsHook()) {
            const auto& hookA = static_cast<const HookControlPoint&>(a);
            const auto& hookB = static_cast<const HookControlPoint&>(b);
            EXPECT_TRUE(SameBits(hookA.pieceStartHandle, hookB.pieceStartHandle)) << when;
            EXPECT_TRUE(SameBits(hookA.tailEndHandle, hookB.tailEndHandle)) << when;
        }
        const CPModifierEntry* entryA = lazy.figure->modifierTable.EntryAt(a.serial);
        const CPModifierEntry* entryB = filled.figure->modifierTable.EntryAt(b.serial);
        ASSERT_EQ(!entryA, !entryB) << when << ": point " << i;
        if (entryA) {
            EXPECT_TRUE(SameBits(entryA->position, entryB->position)) << when;
            EXPECT_TRUE(SameBits(entryA->bias1, entryB->bias1)) << when;
        }
    }
}

void ExpectSameBounds(const std::vector<PatchBound*>& one, const std::vector<PatchBound*>& other,
                      const std::vector<Patch*>& patchesOne,
                      const std::vector<Patch*>& patchesOther, const char* when) {
    ASSERT_EQ(one.size(), other.size()) << when;
    for (std::size_t i = 0; i < one.size(); ++i) {
        const std::size_t patchA =
            std::find(patchesOne.begin(), patchesOne.end(), one[i]->geometry->patch) -
            patchesOne.begin();
        const std::size_t patchB =
            std::find(patchesOther.begin(), patchesOther.end(), other[i]->geometry->patch) -
            patchesOther.begin();
        EXPECT_EQ(patchA, patchB) << when << ": bound " << i;
        EXPECT_TRUE(SameBits(one[i]->minimum, other[i]->minimum)) << when << ": bound " << i;
        EXPECT_TRUE(SameBits(one[i]->maximum, other[i]->maximum)) << when << ": bound " << i;
        EXPECT_EQ(
            std::memcmp(&one[i]->geometry->piece, &other[i]->geometry->piece, sizeof(PatchPiece)),
            0)
            << when << ": bound " << i;
    }
}

TEST(PatchBoundsOnWorkers, BoundsAndPointCachesMatchTheOneThreadBuild) {
    MixedModel lazy, filled;
    const std::vector<Patch*> patchesLazy = PatchesOf(lazy.fixture.Model());
    const std::vector<Patch*> patchesFilled = PatchesOf(filled.fixture.Model());
    ASSERT_EQ(patchesLazy.size(), 56u);

    ExpectSameBounds(lazy.Build(1), filled.Build(4), patchesLazy, patchesFilled, "first build");
    ExpectSameCaches(lazy, filled, "first build");

    // Built again in the same pose: only what was invalidated since is stale. The point off
    // the quad, which nothing reads while its neighbours' caches hold; then with it the end
    // point whose end-point rule reads it; then every fifth point.
    const struct {
        const char* when;
        std::vector<int> stale;
    } offQuad[] = {{"off the quad", {2}}, {"end point", {0, 2}}};
    for (const auto& round : offQuad) {
        for (int i : round.stale) {
            lazy.base[static_cast<std::size_t>(i)]->Invalidate(0);
            filled.base[static_cast<std::size_t>(i)]->Invalidate(0);
        }
        ExpectSameBounds(lazy.Build(1, false), filled.Build(2, false), patchesLazy, patchesFilled,
                         round.when);
        ExpectSameCaches(lazy, filled, round.when);
    }
    std::vector<ControlPoint*> pointsLazy = lazy.Points(), pointsFilled = filled.Points();
    for (std::size_t i = 0; i < pointsLazy.size(); i += 5) {
        pointsLazy[i]->Invalidate(0);
        pointsFilled[i]->Invalidate(0);
    }
    ExpectSameBounds(lazy.Build(1, false), filled.Build(3, false), patchesLazy, patchesFilled,
                     "some points");
    ExpectSameCaches(lazy, filled, "some points");

    // Bound again with one segment a generation ahead of the other, some base tangents
    // dropped and the rest kept.
    for (std::size_t i = 1; i < pointsLazy.size(); i += 7) {
        pointsLazy[i]->Invalidate(0);
        pointsFilled[i]->Invalidate(0);
    }
    lazy.fixture.segment->worldGeneration++;
    filled.fixture.segment->worldGeneration++;
    ExpectSameBounds(lazy.Build(1), filled.Build(8), patchesLazy, patchesFilled, "new pose");
    ExpectSameCaches(lazy, filled, "new pose");
}

// The fill takes the plain sheet's patches and leaves to the getters those with a hook corner
// and those that read the modified point or a stack split between two segments' generations.
TEST(PatchBoundsOnWorkers, TheFillLeavesHooksAndModifiedPointsToTheGetters) {
    MixedModel model;
    model.fixture.Model().BindFigure(model.figure);
    std::vector<Patch*> patches = PatchesOf(model.fixture.Model());
    std::vector<std::uint8_t> filled;
    FillPatchPointCaches(model.fixture.Model(), 4, filled);
    ASSERT_EQ(filled.size(), patches.size());
    ControlPoint* modified = nullptr;
    for (ControlPoint* point : model.Points()) {
        if (model.figure->modifierTable.EntryAt(point->serial))
            modified = point;
    }
    ASSERT_TRUE(modified);
    int taken = 0;
    for (std::size_t i = 0; i < patches.size(); ++i) {
        bool hooked = false, nearModified = false;
        for (ControlPoint* corner : patches[i]->corners) {
            hooked = hooked || corner->IsHook() || (corner->flags & CP_HOSTS_HOOKS);
            nearModified = nearModified || corner->StackHead() == modified->StackHead();
        }
        if (hooked || nearModified) {
            EXPECT_EQ(filled[i], 0) << "patch " << i;
        }
        taken += filled[i];
    }
    // Of the sheet's 7 by 7 patches those whose points read the modified stack (at 3, 3) are
    // left out: the cells of rows and columns 2 and 3 whose points lie within two of it along
    // their splines, 20 of 49. The quad with the tail and the grid in no segment are taken.
    EXPECT_EQ(taken, 34);
}

} // namespace
