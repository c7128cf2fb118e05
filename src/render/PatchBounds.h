// The bounds of whole patches and of the pieces rays split them into. A patch bound holds the
// patch's twelve boundary points in world space; the first ray that crosses its box splits it,
// and each piece splits again when a ray crosses it, until a piece is flat within the
// tolerance and becomes one Quadrangle. Splitting is lock-free: a worker builds the children
// in its own blocks and publishes them with one compare-and-swap; a loser gives its copy back.
#pragma once

#include "model/PatchPiece.h"
#include "render/RenderObject.h"

#include <atomic>
#include <vector>

class PieceCarver;
class Segment;
struct Patch;

// Pieces this many splits below their patch become leaves whatever their bends, so damaged
// geometry (non-finite points) cannot split without end.
constexpr int kMaxRaySubdivisionDepth = 24;

// The twelve boundary points of a whole patch in world space and the patch they belong to.
// A four-sided patch spans s and t from 0 to 1; a three-sided one s from 0 to 3.
struct PatchGeometry {
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    // Takes the corners and edge handles of the patch, each in the posed frame of the segment
    // of the corner it belongs to or lies next to.
    void Update();

    PatchPiece piece{};
    Patch* patch = nullptr;
};

// The column bend (the worse of columns 0 and 3) and the row bend (rows 0 and 3).
void MeasureBends(const PatchPiece& piece, float& columnBend, float& rowBend);
// How far the flat leaves that rays subdivide the piece into can lie from its surface, at the
// subdivision tolerance `tolerance`: every leaf's edges bend no more than the tolerance, or
// than the piece's own edges when these bend less, and a four-sided leaf twists no more than
// the tolerance allows it or the piece twists. A three-sided piece has no column 0.
float LeafSag(const PatchPiece& piece, bool threeSided, float tolerance);
// LeafSag answered again without the work while the same piece, sides and tolerance come back,
// as they do for every point shaded on one patch.
class LeafSagMemo {
public:
    float Sag(const PatchPiece& piece, bool threeSided, float tolerance);

private:
    PatchPiece piece_{};
    bool threeSided_ = false;
    float tolerance_ = 0;
    float sag_ = 0;
    bool known_ = false;
};
// The piece cut in two across s (`inS`) or t, each half carrying its part of the range.
void SplitPieceInHalves(const PatchPiece& piece, bool inS, PatchPiece halves[2]);

class PatchBound : public BaseObject {
    // The subdivision was carved with what a "PRM" segment keeps; written by the worker that
    // published it. First, so that it takes room left over at the end of the base and a
    // sheet's thousands of bounds stay as large as they were.
    bool subdivisionKept_ = false;

public:
    // Joins the list of every patch bound, which a purge walks.
    PatchBound();
    // Gives its subdivision and its geometry record back and leaves the list.
    ~PatchBound() override;

    int GetType() const override { return kRenderTypePatchBound; }
    void Intersect(const Vec3& origin, const Vec3& direction, RayQuery& query) override;
    // Refills the geometry from the patch and recomputes the box.
    void Update(float displacementScale) override;
    // Gives the subdivision back; only while no query runs.
    void Reset() override;
    RObject* FirstChild() const final { return child_.load(std::memory_order_acquire); }
    void IntersectChildren(const Vec3& origin, const Vec3& direction, RayQuery& query) final {
        if (RObject* first = FirstChild())
            first->Intersect(origin, direction, query);
    }

    // Builds the children and publishes them: 1, or 0 when memory ran out (no children).
    // `kept`: carved with what a "PRM" segment keeps.
    int Split(float displacementScale, float tolerance, PieceCarver& carver, bool kept);
    // Forgets the subdivision without giving it back: its blocks go back as a whole.
    void ForgetSubdivision();

    // Owned; null only while the bound is being built.
    PatchGeometry* geometry = nullptr;

private:
    std::atomic<RObject*> child_{nullptr};
    PatchBound* nextBound_ = nullptr;
    PatchBound* previousBound_ = nullptr;

    friend void ForgetAllSubdivisions();
    friend bool ForgetEveryDroppedSubdivision(const std::vector<PatchBound*>& bounds);
};

// One piece of a patch below its bound; carved by a ray worker.
class SubPatchBound : public BaseObject {
    // Right after the box and the sibling link, which every ray that tests the piece reads
    // with it; the piece itself is read only when the bound subdivides.
    std::atomic<RObject*> child_{nullptr};

public:
    SubPatchBound(const PatchPiece& piece, int level);

    void Intersect(const Vec3& origin, const Vec3& direction, RayQuery& query) override;
    RObject* FirstChild() const final { return child_.load(std::memory_order_acquire); }
    void IntersectChildren(const Vec3& origin, const Vec3& direction, RayQuery& query) final {
        if (RObject* first = FirstChild())
            first->Intersect(origin, direction, query);
    }
    // Builds the children from a copy of the piece and publishes them; 1, or 0 when memory
    // ran out.
    virtual int Subdivide(float time, float tolerance, PieceCarver& carver, bool kept);

    // Read by every worker that subdivides the bound, so it stays until the whole subdivision
    // goes back.
    PatchPiece piece;
    // Splits below the patch bound.
    int level;

protected:
    // Makes `made` the subdivision unless another worker was first; then `made` goes back.
    void PublishChildren(RObject* made);

private:
    friend void ReleaseSubdivision(RObject* first);
};

// Gives back a published subdivision, depth first; only while no query runs.
void ReleaseSubdivision(RObject* first);
// Every patch bound forgets its subdivision (the blocks go as a whole after this).
void ForgetAllSubdivisions();
// When the subdivisions of `bounds` are all that pieces that a reset drops belong to, forgets
// them and gives those pieces' blocks back whole, with no query in flight; answers false and
// changes nothing otherwise (another bound holds such pieces, one of `bounds` holds kept ones
// or none, or this runs inside a query), and the bounds are then reset one by one.
bool ForgetEveryDroppedSubdivision(const std::vector<PatchBound*>& bounds);
