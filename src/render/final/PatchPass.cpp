// Band workers of the final passes.
#include "render/final/PatchPass.h"

#include "foundation/WorkerThreads.h"
#include "images/ImageBuffer.h"
#include "images/Surface.h"
#include "model/ControlPoint.h"
#include "model/Patch.h"
#include "model/SegmentCache.h"
#include "render/RenderInfo.h"
#include "render/RowWorkers.h"
#include "render/TessellationContext.h"
#include "render/TessellationProjection.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <span>
#include <utility>

namespace {

// The list of the last pass to end on this thread, emptied; the largest stays.
thread_local PassPatchList sparePassPatches;

} // namespace

PatchPass::PatchPass() {
    patches.swap(sparePassPatches);
}

PatchPass::PatchPass(PatchPass& earlier) : holdsEarlier_(true) {
    patches.swap(earlier.patches);
    listedFigures_.swap(earlier.listedFigures_);
}

PatchPass::~PatchPass() {
    if (patches.capacity() <= sparePassPatches.capacity())
        return;
    patches.clear();
    patches.swap(sparePassPatches);
}

void PatchPass::Add(Patch& patch, std::uint32_t number, const RenderInfo& context) {
    PassPatch entry{&patch, nullptr, number, {}};
    SegmentCache* segment = patch.corners[0]->segment;
    entry.segment = segment ? segment->GetBoundSegment() : nullptr;
    FetchPatchScreenPoints(patch, context, false, entry.screen);
    if (holdsEarlier_) {
        // The earlier entry for the number, and those for numbers before it, are passed over:
        // they leave room before the rest.
        while (earlierNext_ < patches.size() && patches[earlierNext_].number <= number)
            ++earlierNext_;
        if (listed_ < earlierNext_) {
            patches[listed_++] = entry;
            return;
        }
        DropEarlierEntries();
    }
    patches.push_back(entry);
}

void PatchPass::NoteListedFigure(const Figure& figure,
                                 std::vector<std::uint32_t> screenGenerations) {
    listedFigures_.push_back({&figure, std::move(screenGenerations)});
}

bool PatchPass::ListedAtGenerations(const Figure& figure,
                                    const std::vector<std::uint32_t>& screenGenerations) const {
    return std::any_of(listedFigures_.begin(), listedFigures_.end(), [&](const ListedFigure& f) {
        return f.figure == &figure && f.screenGenerations == screenGenerations;
    });
}

bool PatchPass::AddAsListed(const Patch& patch, std::uint32_t number) {
    if (!holdsEarlier_)
        return false;
    while (earlierNext_ < patches.size() && patches[earlierNext_].number < number)
        ++earlierNext_;
    if (earlierNext_ == patches.size() || patches[earlierNext_].number != number ||
        patches[earlierNext_].patch != &patch)
        return false;
    if (listed_ != earlierNext_)
        patches[listed_] = patches[earlierNext_];
    ++listed_;
    ++earlierNext_;
    return true;
}

void PatchPass::DropEarlierEntries() {
    if (!holdsEarlier_)
        return;
    patches.resize(listed_);
    holdsEarlier_ = false;
}

void PatchPass::Reserve(std::size_t more) {
    const std::size_t wanted = (holdsEarlier_ ? listed_ : patches.size()) + more;
    if (wanted > patches.capacity())
        patches.reserve(std::max(wanted, 2 * patches.capacity()));
}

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

namespace {

// Where a set of screen points lies against a band layout that spans the clip's full width: the
// sides left and right of the clip hold for every band; the rows for a band follow from the
// lowest and highest y. A y that is not a number is never above or below a band.
struct PointExtent {
    bool outsideAcross = false;
    float lowest = -std::numeric_limits<float>::infinity();
    float highest = std::numeric_limits<float>::infinity();

    PointExtent() = default;
    PointExtent(const Vec3* const* points, int count, const ClipBounds& clip) {
        bool left = true, right = true, anyNaN = false;
        float low = std::numeric_limits<float>::infinity(), high = -low;
        for (int i = 0; i < count; ++i) {
            const Vec3& p = *points[i];
            left = left && p.x < clip.left;
            right = right && p.x > clip.right;
            anyNaN = anyNaN || std::isnan(p.y);
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        outsideAcross = left || right;
        if (!anyNaN) {
            lowest = low;
            highest = high;
        }
    }
    // The same answer as AllOutsideOneSide for the points against the band's clip.
    bool Outside(float top, float bottom) const {
        return outsideAcross || highest < top || lowest > bottom;
    }
};

// Stores the seconds from its making to its end, where it is given a place for them.
class BandClock {
public:
    explicit BandClock(double* seconds)
        : seconds_(seconds), start_(seconds ? std::chrono::steady_clock::now()
                                            : std::chrono::steady_clock::time_point()) {}
    ~BandClock() {
        if (seconds_)
            *seconds_ =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    BandClock(const BandClock&) = delete;
    BandClock& operator=(const BandClock&) = delete;

private:
    double* seconds_;
    std::chrono::steady_clock::time_point start_;
};

// The bands whose clip a patch's first cull in SubdividePatch does not reject, by the very
// tests it makes there, so that a band skips exactly the patches that would end at once. The
// workers find where each patch's points lie, then each lists the patches of bands of its own,
// in list order. The tables come from pages the pools keep ready: the workers' own heaps would
// fault fresh pages in.
class BandBinning {
public:
    BandBinning(const PassPatchList& patches, int left, int right, int top, int bottom,
                int bandRows, int bands, bool vectorMode, bool perspective, int workers)
        : left_(left), right_(right), top_(top), bottom_(bottom), bandRows_(bandRows),
          bands_(bands), perspective_(perspective), spans_(static_cast<std::size_t>(bands)),
          lists_(static_cast<std::size_t>(std::clamp(workers, 1, bands))) {
        ReachList reaches(patches.size());
        ForEachRowBand(static_cast<int>(patches.size()), workers, [&](int first, int end) {
            for (int i = first; i < end; ++i)
                reaches[static_cast<std::size_t>(i)] =
                    ReachOf(patches[static_cast<std::size_t>(i)], vectorMode);
        });
        // A worker counts its bands' patches, then lists them where the counts put them.
        std::vector<std::size_t> counts(static_cast<std::size_t>(bands), 0);
        std::atomic<std::size_t> nextList{0};
        ForEachRowBand(bands, static_cast<int>(lists_.size()), [&](int firstBand, int endBand) {
            auto forEachReached = [&](auto&& visit) {
                for (std::size_t i = 0; i < reaches.size(); ++i) {
                    const PatchReach& reach = reaches[i];
                    const int last = std::min(reach.last, endBand - 1);
                    for (int band = std::max(reach.first, firstBand); band <= last; ++band)
                        if (reach.everyBand || !Culled(reach, band, vectorMode))
                            visit(static_cast<std::size_t>(band), static_cast<std::uint32_t>(i));
                }
            };
            forEachReached([&](std::size_t band, std::uint32_t) { ++counts[band]; });
            IndexList& list = lists_[nextList++];
            std::size_t total = 0;
            for (int band = firstBand; band < endBand; ++band)
                total += counts[static_cast<std::size_t>(band)];
            list.resize(total);
            // The counts become each band's next place in the list.
            std::size_t place = 0;
            for (auto band = std::size_t(firstBand); band < std::size_t(endBand); ++band) {
                const std::size_t count = counts[band];
                spans_[band] = {list.data() + place, count};
                counts[band] = place;
                place += count;
            }
            forEachReached(
                [&](std::size_t band, std::uint32_t index) { list[counts[band]++] = index; });
        });
    }

    std::span<const std::uint32_t> Band(int band) const {
        return spans_[static_cast<std::size_t>(band)];
    }

private:
    // Where a patch's points lie and the bands it may reach, `first` to `last`: each of them
    // is tested unless it reaches every one.
    struct PatchReach {
        PointExtent corners, handles;
        int first = 0, last = -1;
        bool everyBand = false;
    };

    PatchReach ReachOf(const PassPatch& entry, bool vectorMode) const {
        const PatchPiece& p = entry.screen;
        const ClipBounds across{float(left_), float(right_ + 1), 0, 0};
        const Vec3* corners[4] = {&p.P00, &p.P03, &p.P33, &p.P30};
        const Vec3* handles[8] = {&p.P01, &p.P02, &p.P13, &p.P23, &p.P32, &p.P31, &p.P20, &p.P10};
        PatchReach reach;
        reach.corners = PointExtent(corners, 4, across);
        reach.handles = PointExtent(handles, 8, across);
        // Three-sided patches go on to their sub-patches whatever their corners do, and a
        // patch that crosses the eye plane reaches wherever its part in front of the eye does.
        if ((!vectorMode && entry.patch->IsThreeSided()) ||
            (perspective_ && PieceCrossesEyePlane(vectorMode, p, entry.patch->IsThreeSided()))) {
            reach.everyBand = true;
            reach.last = bands_ - 1;
            return reach;
        }
        float low = reach.corners.lowest, high = reach.corners.highest;
        if (!vectorMode) {
            low = std::min(low, reach.handles.lowest);
            high = std::max(high, reach.handles.highest);
        }
        // A band of slack on each side of the rows the points reach; each band in it is tested.
        reach.first = std::max(BandNear(low) - 1, 0);
        reach.last = std::min(BandNear(high) + 1, bands_ - 1);
        return reach;
    }
    bool Culled(const PatchReach& reach, int band, bool vectorMode) const {
        const int clipTop = top_ + band * bandRows_;
        const int clipBottom = std::min(bottom_, clipTop + bandRows_ - 1);
        const float bandTop = float(clipTop), bandBottom = float(clipBottom + 1);
        return reach.corners.Outside(bandTop, bandBottom) &&
               (vectorMode || reach.handles.Outside(bandTop, bandBottom));
    }
    int BandNear(float y) const {
        const double band = std::floor((double(y) - top_) / bandRows_);
        if (!(band > -1))
            return -1;
        return band < bands_ ? static_cast<int>(band) : bands_;
    }

    using ReachList = std::vector<PatchReach, SystemMemoryAllocator<PatchReach>>;
    using IndexList = std::vector<std::uint32_t, SystemMemoryAllocator<std::uint32_t>>;

    int left_, right_, top_, bottom_, bandRows_, bands_;
    bool perspective_;
    std::vector<std::span<const std::uint32_t>> spans_;
    // Each worker's list of the patches of its bands, band after band.
    std::vector<IndexList> lists_;
};

} // namespace

int PatchPass::Run(RenderInfo& context, int left, int top, int right, int bottom, int workers,
                   const std::function<void(TessellationContext&)>& prepare, int bandRows,
                   std::vector<double>* bandSeconds,
                   const std::function<void(TessellationContext&)>& finish) const {
    if (right < left || bottom < top || patches.empty())
        return 0;
    const int bands = (bottom - top) / bandRows + 1;
    const BandBinning binning(patches, left, right, top, bottom, bandRows, bands,
                              context.HasFlag(kRenderVectorMode), context.focalFactor != 0,
                              workers);
    std::vector<int> order(static_cast<std::size_t>(bands));
    std::iota(order.begin(), order.end(), 0);
    if (bandSeconds && bandSeconds->size() == order.size()) {
        const std::vector<double>& before = *bandSeconds;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return before[static_cast<std::size_t>(a)] > before[static_cast<std::size_t>(b)];
        });
    } else if (bandSeconds && workers > 1) {
        // No times yet: the bands that the most patches reach go first.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return binning.Band(a).size() > binning.Band(b).size();
        });
    }
    if (bandSeconds)
        bandSeconds->assign(order.size(), 0.0);
    std::atomic<int> nextBand{0};
    std::atomic<bool> aborted{false};

    auto work = [&](int worker) {
        for (int taken = nextBand++; taken < bands && !aborted; taken = nextBand++) {
            if (context.IsAborted()) {
                aborted = true;
                return;
            }
            const int band = order[static_cast<std::size_t>(taken)];
            // Each worker writes the times of its own bands only; the join hands them over.
            const BandClock clock(bandSeconds ? &(*bandSeconds)[static_cast<std::size_t>(band)]
                                              : nullptr);
            TessellationContext tessellation(context);
            tessellation.worker = worker;
            tessellation.clipLeft = left;
            tessellation.clipRight = right;
            tessellation.clipTop = top + band * bandRows;
            tessellation.clipBottom = std::min(bottom, tessellation.clipTop + bandRows - 1);
            prepare(tessellation);
            for (std::uint32_t index : binning.Band(band)) {
                if (context.IsAborted()) {
                    aborted = true;
                    return;
                }
                const PassPatch& entry = patches[index];
                tessellation.currentPatch = entry.patch;
                tessellation.currentSegment = entry.segment;
                tessellation.patchNumber = entry.number;
                tessellation.screenPoints = &entry.screen;
                tessellation.SubdividePatch();
            }
            if (finish)
                finish(tessellation);
        }
    };

    // Each task is one worker, run once on one thread: its per-worker state is its own.
    ForEachTask(std::clamp(workers, 1, bands), work);
    return aborted ? 2 : 0;
}

int PassWorkerCount(const RenderInfo& context) {
    if (context.passWorkers > 0)
        return context.passWorkers;
    return UsableProcessorCount();
}
