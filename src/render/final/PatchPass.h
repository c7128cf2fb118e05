// The shadow and visibility passes of final renders on every core: the driver thread lists
// each patch to draw with its number and its window-space corners and handles, then workers
// take bands of the target from a shared counter and tessellate, clipped to their band, every
// listed patch that the band's clip does not reject at once (binned once, by the workers).
// Subdivision does not depend on the clip, and every pixel belongs to one band, in which the
// patches go in list order: every worker count gives the same image.
#pragma once

#include "foundation/SystemMemory.h"
#include "model/PatchPiece.h"

#include <cstdint>
#include <functional>
#include <vector>

class RenderInfo;
class Segment;
class TessellationContext;
struct Patch;

// Rows of 8-pixel tiles per band; fixed, so that the bands never follow the worker count.
constexpr int kBandTileRows = 4;

struct PassPatch {
    Patch* patch;
    // The placed segment the patch's first corner was bound to when it was listed.
    Segment* segment;
    std::uint32_t number;
    PatchPiece screen;
};

// A frame's list runs to thousands of entries: it lives in huge pages, touched in a few faults.
using PassPatchList = std::vector<PassPatch, SystemMemoryAllocator<PassPatch>>;

class Figure;

class PatchPass {
public:
    // Starts from the emptied list that the last pass on this thread ended with, so that the
    // shading pass lists its patches in the memory the visibility pass already touched.
    PatchPass();
    // Takes over the list of `earlier`, the visibility pass of the same frame, leaving it
    // empty: the shading pass lists some of its patches, in the same order, and AddAsListed
    // moves their entries forward in place instead of fetching their screen points again.
    explicit PatchPass(PatchPass& earlier);
    // Leaves the list, emptied, for the next pass on this thread.
    ~PatchPass();
    PatchPass(const PatchPass&) = delete;
    PatchPass& operator=(const PatchPass&) = delete;

    // Lists the patch with the number: its screen points as the control points' caches give
    // them now, for `context`. Driver thread only.
    void Add(Patch& patch, std::uint32_t number, const RenderInfo& context);
    // Notes that the figure's patches were listed while its segments' screen generations
    // stayed at `screenGenerations`, so that their entries hold what the control
    // points' caches give as long as the generations stay there.
    void NoteListedFigure(const Figure& figure, std::vector<std::uint32_t> screenGenerations);
    // Whether the earlier pass listed the figure's patches at these screen generations.
    bool ListedAtGenerations(const Figure& figure,
                             const std::vector<std::uint32_t>& screenGenerations) const;
    // Lists the patch with the number by the earlier pass's entry for them, when it has one;
    // false, with nothing listed, when it has none. Numbers must come in increasing order.
    bool AddAsListed(const Patch& patch, std::uint32_t number);
    // Drops the earlier pass's entries that were not listed again: once the walk is over,
    // before Run.
    void DropEarlierEntries();
    // Makes room for `more` patches beyond those listed, growing at least twofold: a model's
    // thousands of entries are large, and growing the list entry by entry moved them again
    // and again.
    void Reserve(std::size_t more);

    // Brings the image of every listed patch's displacement or fractal map to the frame once,
    // here, so that the workers only read them.
    void BringDisplacementMapsToFrame(int frame) const;

    // Every listed patch over the rectangle (inclusive), cut into bands, on `workers` threads
    // (the calling thread is one of them, worker 0; fewer when threads cannot be had).
    // `prepare` sets up each band's tessellation context after it is clipped to the band and
    // told its worker's index. 2 when the render
    // context's abort bit stopped it (tested before each patch), else 0.
    // Bands are `bandRows` pixel rows high: a multiple of the tile side when the workers may
    // make tiles. With `bandSeconds`, bands are handed out dearest first by the times it holds
    // when it has one per band, else (on several workers) by the number of patches reaching
    // them (the order never changes the result), and it is given this run's times. `finish`
    // (when given) is called with each band's context once all its patches are drawn, on the
    // worker that drew them.
    int Run(RenderInfo& context, int left, int top, int right, int bottom, int workers,
            const std::function<void(TessellationContext&)>& prepare,
            int bandRows = kBandTileRows * 8, std::vector<double>* bandSeconds = nullptr,
            const std::function<void(TessellationContext&)>& finish = {}) const;

    PassPatchList patches;

private:
    struct ListedFigure {
        const Figure* figure;
        std::vector<std::uint32_t> screenGenerations;
    };
    std::vector<ListedFigure> listedFigures_;
    // While the earlier pass's entries are held: this pass's own come first, `listed_` of
    // them, and the earlier ones not yet passed over start at `earlierNext_`.
    bool holdsEarlier_ = false;
    std::size_t listed_ = 0;
    std::size_t earlierNext_ = 0;
};

// The number of workers for a final pass of the context: its own count, or one per core.
int PassWorkerCount(const RenderInfo& context);
