// Where the lazy subdivisions below patch bounds live: blocks of the quadrangle pool that each
// ray worker carves from on its own, given back once everything carved from them was released
// and the worker is done with them (or all at once when a reset drops every piece in them), and
// kept for the next frame until a purge; and the gate that lets a purge run only while no ray
// query is in flight.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

struct PieceBlock;

// Bytes of one block, header included; two fit a chunk of the quadrangle pool.
constexpr std::size_t kPieceBlockBytes = 16 * 1024 - 64;

// Where new blocks come from: the quadrangle pool unless a test installs another source (null
// restores it), so that running out of memory in the middle of a subdivision can be tried. A
// source answers null or memory that QuadrangleFree takes back.
using PieceBlockSource = void* (*)(std::size_t size);
void SetPieceBlockSource(PieceBlockSource source);

// The blocks one worker carves from: one for subdivisions that a reset drops and one for those
// a "PRM" segment keeps, so that kept pieces never pin blocks that would otherwise go back.
class PieceCarver {
public:
    PieceCarver() = default;
    PieceCarver(const PieceCarver&) = delete;
    PieceCarver& operator=(const PieceCarver&) = delete;
    // Hands its blocks back; they go to the pool once nothing carved from them lives.
    ~PieceCarver();

    // Forgets blocks that a purge freed since the carver last looked. Called at the start of
    // every query, when no purge can run.
    void Revalidate();
    // Room for `size` bytes (not cleared: Make constructs every member), or null when no
    // block can be had.
    void* Carve(std::size_t size, bool kept);
    template <class T, class... Args> T* Make(bool kept, Args&&... args) {
        void* room = Carve(sizeof(T), kept);
        return room ? new (room) T(std::forward<Args>(args)...) : nullptr;
    }

private:
    void Retire(PieceBlock*& block);

    PieceBlock* current_[2] = {nullptr, nullptr};
    std::uint32_t generation_ = 0;
};

// Gives back one object carved by a PieceCarver after its destructor ran. Only while no query
// can reach it: by the worker that made it before publishing it, or when no query is in flight.
void ReleasePiece(void* object);
// Destroys and releases a carved object.
template <class T> void DestroyPiece(T* object) {
    if (!object)
        return;
    object->~T();
    ReleasePiece(object);
}

// Bytes of the blocks in use now, and of those given back and kept for reuse (no more than
// were ever in use at once), for the accounting of tests and benchmarks.
std::size_t HeldPieceBytes();
std::size_t CachedPieceBytes();
// Frees every block at once (the whole quadrangle pool), kept ones too; carvers forget theirs
// at their next query. Only with no query in flight, after every bound has forgotten its
// subdivision.
void FreeAllPieceBlocks();
// Gives every block of the pieces that a reset drops back at once, without a look at a piece:
// each one is kept for reuse, but the ones carvers are filling, which stay with them emptied of
// pieces. Kept pieces stay. Only with no query in flight, after every bound that names a
// dropped piece has forgotten its subdivision.
void GiveBackDroppedBlocks();

// Every query runs between EnterRayQuery and LeaveRayQuery. A purge waits until none is in
// flight and holds new ones back until it is done; asked for from inside a query it runs when
// that query leaves.
void EnterRayQuery();
void LeaveRayQuery();
// Runs `purge` with no query in flight.
void RunWithoutQueries(void (*purge)());
// Runs `work` at once with no query in flight and answers true; from inside a query, where it
// would wait for itself, answers false without running it.
bool RunNowWithoutQueries(void (*work)(void*), void* data);
template <class Work> bool RunNowWithoutQueries(Work& work) {
    return RunNowWithoutQueries([](void* data) { (*static_cast<Work*>(data))(); }, &work);
}

// Holds the gate open for longer than one query: a hit names a leaf of the subdivision, which
// a purge frees, so whoever shades a hit (its normal, its neighbours' rays) keeps a scope open
// from the query until it is done with the hit. Scopes and queries nest.
class RayQueryScope {
public:
    RayQueryScope() { EnterRayQuery(); }
    ~RayQueryScope() { LeaveRayQuery(); }
    RayQueryScope(const RayQueryScope&) = delete;
    RayQueryScope& operator=(const RayQueryScope&) = delete;
};
