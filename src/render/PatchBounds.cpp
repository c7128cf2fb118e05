// Patch bounds: the world-space boundary of a patch, the lazy splits below it, and the list of
// every bound that a purge walks.
#include "render/PatchBounds.h"

#include "foundation/MemoryPool.h"
#include "model/ControlPoint.h"
#include "model/Patch.h"
#include "model/PointFrames.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "render/RayQuery.h"
#include "render/TessellationMetrics.h"
#include "render/ray/FractalPatchBound.h"
#include "render/ray/Quadrangle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Every patch bound alive; bounds are made and destroyed by the thread that builds the
// hierarchy, and walked by a purge.
std::mutex boundListLock;
PatchBound* firstBound = nullptr;
// Patch bounds whose published subdivision a reset drops (none of it kept): when one figure's
// bounds are all of them, its reset gives their blocks back whole.
std::atomic<std::size_t> droppedSubdivisions{0};

Vec3 Posed(ControlPoint* point, const Vec3& local) {
    return PosedFromSegment(*point).TransformPoint(local);
}

// Lays an edge straight when it bends, but no more than the tolerance.
void StraightenIfAllowed(const Vec3& p0, Vec3& p1, Vec3& p2, const Vec3& p3, float bend,
                         float tolerance) {
    if (bend > 0 && bend <= tolerance)
        StraightenEdge(p0, p1, p2, p3);
}

float DisplacementScaleOf(const BaseObject* owner) {
    if (!owner || owner->GetType() != kRenderTypeSegment)
        return 1.0f;
    SegmentCache* cache = static_cast<const Segment*>(owner)->GetSegmentCache();
    return cache ? cache->displacementFactor : 1.0f;
}

// A piece whose edges are flat enough but whose corners twist out of one plane by more than
// the tolerance allows: its two triangles would stand off the surface between them.
bool Twisted(const PatchPiece& piece, float tolerance) {
    return PieceTwist(piece) > TwistAllowance(piece, tolerance);
}

bool KeepsSubdivision(const RayQuery& query) {
    return query.currentOwner && query.currentOwner->keepsRaySubdivisions;
}

// Two or three new pieces, linked, each with the box of its piece; null when one could not be
// made (the others go back).
SubPatchBound* MakePieces(PieceCarver& carver, bool kept, const PatchPiece* pieces, int count,
                          int level) {
    SubPatchBound* made[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < count; ++i) {
        made[i] = carver.Make<SubPatchBound>(kept, pieces[i], level);
        if (!made[i]) {
            for (int j = 0; j < i; ++j)
                DestroyPiece(made[j]);
            return nullptr;
        }
        if (i > 0)
            made[i - 1]->nextNode = made[i];
    }
    return made[0];
}

// Makes `made` the subdivision unless another worker was first; then ours goes back at once,
// since no other worker ever saw it. True when `made` was published.
bool Publish(std::atomic<RObject*>& child, RObject* made) {
    RObject* expected = nullptr;
    if (child.compare_exchange_strong(expected, made, std::memory_order_acq_rel,
                                      std::memory_order_acquire))
        return true;
    ReleaseSubdivision(made);
    return false;
}

} // namespace

void* PatchGeometry::operator new(std::size_t size) noexcept {
    return GeneralAlloc(size);
}

void PatchGeometry::operator delete(void* address) noexcept {
    GeneralFree(address);
}

void PatchGeometry::Update() {
    Patch& p = *patch;
    ControlPoint* const* c = p.corners;
    const bool threeSided = p.IsThreeSided();
    piece.P00 = Posed(c[0], *c[0]->GetWorldPosition());
    piece.P03 = Posed(c[1], *c[1]->GetWorldPosition());
    piece.P33 = Posed(c[2], *c[2]->GetWorldPosition());
    piece.P30 = Posed(c[3], *c[3]->GetWorldPosition());
    piece.P01 = Posed(c[0], p.GetEdgeNearHandleModel(0));
    piece.P02 = Posed(c[1], p.GetEdgeFarHandleModel(0));
    piece.P13 = Posed(c[1], p.GetEdgeNearHandleModel(1));
    piece.P23 = Posed(c[2], p.GetEdgeFarHandleModel(1));
    piece.P32 = Posed(c[2], p.GetEdgeNearHandleModel(2));
    piece.P31 = Posed(c[3], p.GetEdgeFarHandleModel(2));
    if (!threeSided) {
        piece.P20 = Posed(c[3], p.GetEdgeNearHandleModel(3));
        piece.P10 = Posed(c[0], p.GetEdgeFarHandleModel(3));
    }
    piece.s0 = piece.t0 = 0;
    piece.s1 = threeSided ? 3.0f : 1.0f;
    piece.t1 = 1;
}

void MeasureBends(const PatchPiece& g, float& columnBend, float& rowBend) {
    columnBend =
        std::max(EdgeBend(g.P00, g.P10, g.P20, g.P30), EdgeBend(g.P03, g.P13, g.P23, g.P33));
    rowBend = std::max(EdgeBend(g.P00, g.P01, g.P02, g.P03), EdgeBend(g.P30, g.P31, g.P32, g.P33));
}

float LeafSag(const PatchPiece& g, bool threeSided, float tolerance) {
    // A cubic whose end tangents leave its chord at an angle a strays from the chord by at
    // most a quarter of the chord's length times tan(a); a leaf is no longer than the piece.
    const float worstBend = std::clamp(tolerance, 0.0f, 0.5f);
    float sag = 0;
    auto edge = [&](const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
        const float bend = std::min(EdgeBend(p0, p1, p2, p3), worstBend);
        sag = std::max(sag, (p3 - p0).Length() * BendTangent(bend) / 4);
    };
    edge(g.P00, g.P01, g.P02, g.P03);
    edge(g.P30, g.P31, g.P32, g.P33);
    edge(g.P03, g.P13, g.P23, g.P33);
    if (!threeSided) {
        edge(g.P00, g.P10, g.P20, g.P30);
        // Leaves are split until they twist no more than allowed, or than the piece does.
        sag = std::max(sag, std::min(PieceTwist(g), TwistAllowance(g, worstBend)));
    }
    return std::isfinite(sag) ? sag : 0;
}

float LeafSagMemo::Sag(const PatchPiece& piece, bool threeSided, float tolerance) {
    // Compared bit for bit, so that the answer is always the one LeafSag gives.
    if (known_ && threeSided == threeSided_ &&
        std::memcmp(&tolerance, &tolerance_, sizeof tolerance) == 0 &&
        std::memcmp(&piece, &piece_, sizeof piece) == 0)
        return sag_;
    piece_ = piece;
    threeSided_ = threeSided;
    tolerance_ = tolerance;
    sag_ = LeafSag(piece, threeSided, tolerance);
    known_ = true;
    return sag_;
}

void SplitPieceInHalves(const PatchPiece& p, bool inS, PatchPiece halves[2]) {
    if (inS) {
        PatchPiece::SplitInS(p, halves[0], halves[1]);
        const float middle = (p.s0 + p.s1) / 2;
        halves[0].s0 = p.s0, halves[0].s1 = middle, halves[1].s0 = middle, halves[1].s1 = p.s1;
        halves[0].t0 = halves[1].t0 = p.t0, halves[0].t1 = halves[1].t1 = p.t1;
    } else {
        PatchPiece::SplitInT(p, halves[0], halves[1]);
        const float middle = (p.t0 + p.t1) / 2;
        halves[0].t0 = p.t0, halves[0].t1 = middle, halves[1].t0 = middle, halves[1].t1 = p.t1;
        halves[0].s0 = halves[1].s0 = p.s0, halves[0].s1 = halves[1].s1 = p.s1;
    }
}

PatchBound::PatchBound() {
    renderFlags = kInitialRenderFlags;
    std::lock_guard guard(boundListLock);
    nextBound_ = firstBound;
    if (firstBound)
        firstBound->previousBound_ = this;
    firstBound = this;
}

PatchBound::~PatchBound() {
    Reset();
    delete geometry;
    std::lock_guard guard(boundListLock);
    if (previousBound_)
        previousBound_->nextBound_ = nextBound_;
    else
        firstBound = nextBound_;
    if (nextBound_)
        nextBound_->previousBound_ = previousBound_;
}

void PatchBound::Intersect(const Vec3&, const Vec3&, RayQuery& query) {
    for (PatchBound* bound = this; bound; bound = static_cast<PatchBound*>(bound->nextNode)) {
        float entry, exit;
        if (!query.MeetsBox(*bound, entry, exit))
            continue;
        // A box the query would not queue is not worth splitting.
        if (query.farLimit < entry || query.nearLimit > exit)
            continue;
        query.SetCurrentGeometry(bound->geometry);
        if (!bound->FirstChild() &&
            !bound->Split(DisplacementScaleOf(query.currentOwner), query.tolerance, query.carver,
                          KeepsSubdivision(query)))
            return;
        query.PushCandidate(bound, entry, exit);
    }
}

void PatchBound::Update(float displacementScale) {
    geometry->Update();
    PatchPiece::GetBounds(geometry->piece, minimum, maximum);
    GrowBoundsForPatchDisplacement(*geometry->patch, geometry->piece, displacementScale, minimum,
                                   maximum);
}

void PatchBound::Reset() {
    // A purge asked for on another thread must not free the blocks under the walk.
    RayQueryScope scope;
    RObject* subdivision = child_.exchange(nullptr, std::memory_order_acq_rel);
    if (subdivision && !subdivisionKept_)
        --droppedSubdivisions;
    ReleaseSubdivision(subdivision);
}

void PatchBound::ForgetSubdivision() {
    if (child_.exchange(nullptr, std::memory_order_relaxed) && !subdivisionKept_)
        --droppedSubdivisions;
}

int PatchBound::Split(float displacementScale, float tolerance, PieceCarver& carver, bool kept) {
    const PatchPiece& g = geometry->piece;
    const bool displaced = (geometry->patch->flags & kPatchDisplaced) != 0;
    float columnBend, rowBend;
    MeasureBends(g, columnBend, rowBend);

    const bool flat = tolerance >= columnBend && tolerance >= rowBend;
    const bool twisted = flat && !geometry->patch->IsThreeSided() && Twisted(g, tolerance);
    RObject* made;
    if (flat && !twisted && !displaced) {
        made = carver.Make<Quadrangle>(kept, g.P00, g.P03, g.P33, g.P30, 0.0f, 1.0f, 0.0f, 1.0f);
    } else if (geometry->patch->IsThreeSided()) {
        PatchPiece pieces[3];
        Vec3 centreNormal;
        PatchPiece::SplitTriangle(g, pieces[0], pieces[1], pieces[2], centreNormal);
        for (int k = 0; k < 3; ++k) {
            pieces[k].s0 = float(k);
            pieces[k].s1 = float(k + 1);
            pieces[k].t0 = 0;
            pieces[k].t1 = 1;
        }
        made = displaced
                   ? MakeDisplacedPieces(carver, kept, pieces, 3, *geometry, displacementScale)
                   : MakePieces(carver, kept, pieces, 3, 1);
    } else {
        PatchPiece copy = g;
        PatchPiece pieces[2];
        if (!displaced && (twisted ? !LongerAlongT(g) : columnBend <= rowBend)) {
            StraightenIfAllowed(copy.P00, copy.P01, copy.P02, copy.P03,
                                EdgeBend(copy.P00, copy.P01, copy.P02, copy.P03), tolerance);
            StraightenIfAllowed(copy.P30, copy.P31, copy.P32, copy.P33,
                                EdgeBend(copy.P30, copy.P31, copy.P32, copy.P33), tolerance);
            PatchPiece::SplitInS(copy, pieces[0], pieces[1]);
            pieces[0].s0 = 0, pieces[0].s1 = 0.5f, pieces[1].s0 = 0.5f, pieces[1].s1 = 1;
            pieces[0].t0 = pieces[1].t0 = 0, pieces[0].t1 = pieces[1].t1 = 1;
        } else {
            StraightenIfAllowed(copy.P00, copy.P10, copy.P20, copy.P30,
                                EdgeBend(copy.P00, copy.P10, copy.P20, copy.P30), tolerance);
            StraightenIfAllowed(copy.P03, copy.P13, copy.P23, copy.P33,
                                EdgeBend(copy.P03, copy.P13, copy.P23, copy.P33), tolerance);
            PatchPiece::SplitInT(copy, pieces[0], pieces[1]);
            pieces[0].t0 = 0, pieces[0].t1 = 0.5f, pieces[1].t0 = 0.5f, pieces[1].t1 = 1;
            pieces[0].s0 = pieces[1].s0 = 0, pieces[0].s1 = pieces[1].s1 = 1;
        }
        made = displaced
                   ? MakeDisplacedPieces(carver, kept, pieces, 2, *geometry, displacementScale)
                   : MakePieces(carver, kept, pieces, 2, 1);
    }
    if (!made)
        return 0;
    if (Publish(child_, made)) {
        subdivisionKept_ = kept;
        if (!kept)
            ++droppedSubdivisions;
    }
    return 1;
}

SubPatchBound::SubPatchBound(const PatchPiece& piece_, int level_) : piece(piece_), level(level_) {
    renderFlags = kInitialRenderFlags;
    PatchPiece::GetBounds(piece, minimum, maximum);
}

void SubPatchBound::Intersect(const Vec3&, const Vec3&, RayQuery& query) {
    SubPatchBound* bound = this;
    RayQuery::BoxSlabs slabs = query.SlabsOf(*bound);
    while (bound) {
        // The sibling's distances are worked out before this piece's answer is known.
        auto* next = static_cast<SubPatchBound*>(bound->nextNode);
        const RayQuery::BoxSlabs nextSlabs = next ? query.SlabsOf(*next) : slabs;
        float entry, exit;
        if (query.MeetsBox(*bound, slabs, entry, exit) &&
            !(query.farLimit < entry || query.nearLimit > exit)) {
            if (!bound->FirstChild() && !bound->Subdivide(query.time, query.tolerance, query.carver,
                                                          KeepsSubdivision(query)))
                return;
            query.PushCandidate(bound, entry, exit);
        }
        bound = next;
        slabs = nextSlabs;
    }
}

int SubPatchBound::Subdivide(float, float tolerance, PieceCarver& carver, bool kept) {
    // Other workers may read the piece at the same time: straighten a copy.
    PatchPiece p = piece;
    const float column0 = EdgeBend(p.P00, p.P10, p.P20, p.P30);
    StraightenIfAllowed(p.P00, p.P10, p.P20, p.P30, column0, tolerance);
    const float column3 = EdgeBend(p.P03, p.P13, p.P23, p.P33);
    StraightenIfAllowed(p.P03, p.P13, p.P23, p.P33, column3, tolerance);
    const float row0 = EdgeBend(p.P00, p.P01, p.P02, p.P03);
    StraightenIfAllowed(p.P00, p.P01, p.P02, p.P03, row0, tolerance);
    const float row3 = EdgeBend(p.P30, p.P31, p.P32, p.P33);
    StraightenIfAllowed(p.P30, p.P31, p.P32, p.P33, row3, tolerance);
    const float columnBend = std::max(column0, column3);
    const float rowBend = std::max(row0, row3);

    const bool flat = columnBend <= tolerance && rowBend <= tolerance;
    const bool twisted = flat && Twisted(p, tolerance);
    RObject* made;
    if ((flat && !twisted) || level >= kMaxRaySubdivisionDepth) {
        made = carver.Make<Quadrangle>(kept, p.P00, p.P03, p.P33, p.P30, p.s0, p.s1, p.t0, p.t1);
    } else {
        PatchPiece pieces[2];
        SplitPieceInHalves(p, twisted ? !LongerAlongT(p) : columnBend <= rowBend, pieces);
        made = MakePieces(carver, kept, pieces, 2, level + 1);
    }
    if (!made)
        return 0;
    Publish(child_, made);
    return 1;
}

void SubPatchBound::PublishChildren(RObject* made) {
    Publish(child_, made);
}

void ReleaseSubdivision(RObject* first) {
    RObject* object = first;
    while (object) {
        RObject* next = nullptr;
        if (object->GetType() != kRenderTypeQuadrangle) {
            auto* bound = static_cast<SubPatchBound*>(object);
            next = bound->nextNode;
            ReleaseSubdivision(bound->child_.load(std::memory_order_acquire));
        }
        DestroyPiece(object);
        object = next;
    }
}

void ForgetAllSubdivisions() {
    std::lock_guard guard(boundListLock);
    for (PatchBound* bound = firstBound; bound; bound = bound->nextBound_)
        bound->ForgetSubdivision();
}

bool ForgetEveryDroppedSubdivision(const std::vector<PatchBound*>& bounds) {
    bool forgotten = false;
    auto forget = [&] {
        std::size_t dropped = 0;
        for (const PatchBound* bound : bounds)
            dropped += bound->FirstChild() && !bound->subdivisionKept_;
        if (dropped != bounds.size() || dropped != droppedSubdivisions.load())
            return;
        for (PatchBound* bound : bounds)
            bound->child_.store(nullptr, std::memory_order_relaxed);
        droppedSubdivisions -= dropped;
        GiveBackDroppedBlocks();
        forgotten = true;
    };
    return RunNowWithoutQueries(forget) && forgotten;
}
