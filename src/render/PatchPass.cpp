// Band workers of the final passes.
#include "render/PatchPass.h"

#include "images/ImageBuffer.h"
#include "images/Surface.h"
#include "model/ControlPoint.h"
#include "model/Patch.h"
#include "model/SegmentCache.h"
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

// Fetches the screen points once, on the calling thread, so the workers in Run only read them.
// Hooked-edge handles share one scratch per hook, which several threads fetching at once would
// overwrite.
void PatchPass::Add(Patch& patch, std::uint32_t number, const RenderInfo& context) {
    PassPatch entry{&patch, nullptr, number, {}};
    SegmentCache* segment = patch.corners[0]->segment;
    entry.segment = segment ? segment->GetBoundSegment() : nullptr;
    FetchPatchScreenPoints(patch, context, false, entry.screen);
    patches.push_back(entry);
}

// Takes one sample from each distinct image and discards the colour and alpha; the call matters
// only for what it does to the image at this frame.
void PatchPass::BringDisplacementMapsToFrame(int frame) const {
    std::vector<const ImageBuffer*> ready;
    for (const PassPatch& entry : patches) {
        if (!(entry.patch->flags & kPatchDisplaced))
            continue;
        const SurfacePatchEntry* map = FindDisplacementEntry(*entry.patch);
        if (!map || !map->ownerMap->image)
            continue;
        ImageBuffer* image = map->ownerMap->image;
        if (std::find(ready.begin(), ready.end(), image) != ready.end())
            continue;
        ready.push_back(image);
        Vec3 colour;
        float alpha;
        image->Sample(0, 0, colour, alpha, 0, frame, map->ownerMap->sequence);
    }
}

int PatchPass::Run(RenderInfo& context, int left, int top, int right, int bottom, int workers,
                   const std::function<void(TessellationContext&)>& prepare, int bandRows) const {
    if (right < left || bottom < top || patches.empty())
        return 0;
    // Both edges are inclusive: rows 0 to 99 with 32 rows a band give 99 / 32 + 1 = 4 bands, the
    // last covering 96 to 99. `bandRows` must be above zero.
    const int bands = (bottom - top) / bandRows + 1;
    std::atomic<int> nextBand{0};
    std::atomic<bool> aborted{false};

    auto work = [&](int worker) {
        // The shared counter gives each band to exactly one worker, so a worker with cheap bands
        // simply takes more.
        for (int band = nextBand++; band < bands && !aborted; band = nextBand++) {
            // Built afresh for each band, so no state carries over from the last one. `prepare`
            // runs on the worker threads, possibly several at once.
            TessellationContext tessellation(context);
            tessellation.worker = worker;
            tessellation.clipLeft = left;
            tessellation.clipRight = right;
            tessellation.clipTop = top + band * bandRows;
            tessellation.clipBottom = std::min(bottom, tessellation.clipTop + bandRows - 1);
            prepare(tessellation);
            for (const PassPatch& entry : patches) {
                if (context.IsAborted()) {
                    aborted = true;
                    return;
                }
                tessellation.currentPatch = entry.patch;
                tessellation.currentSegment = entry.segment;
                tessellation.patchNumber = entry.number;
                // Points into `patches`, which must therefore not change until Run returns.
                tessellation.screenPoints = &entry.screen;
                tessellation.SubdividePatch();
            }
        }
    };

    workers = std::clamp(workers, 1, bands);
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i) {
        try {
            threads.emplace_back(work, i);
        } catch (const std::system_error&) {
            break; // the threads already started and this one share the bands
        }
    }
    // The calling thread is worker 0. The joins must precede the return, because `work` holds this
    // frame's locals by reference.
    work(0);
    for (std::thread& thread : threads)
        thread.join();
    return aborted ? 2 : 0;
}

int PassWorkerCount(const RenderInfo& context) {
    if (context.passWorkers > 0)
        return context.passWorkers;
    // The library may answer 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}
