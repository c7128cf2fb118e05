// The patch block of a model's section: each patch's flags word and its four corners named by
// identifier, so that a model read from a file need not find its patches again.
#include "model/CPIndex.h"
#include "model/ControlPoint.h"
#include "model/FigureCache.h"
#include "model/ModelFile.h"

#include "foundation/KeywordIds.h"
#include <array>
#include <cstring>

namespace {

constexpr std::int32_t kBlockVersion = 1;

// The least bytes of a file that a patch takes: five numbers, each with a separator.
constexpr std::int64_t kLeastPatchBytes = 10;

} // namespace

void FigureCache::WritePatchBlock(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderPatches)).WriteNewline();
    stream.WriteLabel(Label(kLabelVersion)).WriteInt(kBlockVersion).WriteNewline();
    stream.WriteLabel(Label(kLabelCount)).WriteLong(patches.count).WriteNewline();
    ForEachPatch(patches.head, patches.count, [&](const Patch& patch) {
        std::array<std::uint32_t, 4> corners;
        for (int k = 0; k < 4; ++k)
            corners[k] = patch.corners[k] ? patch.corners[k]->cpid : 0;
        stream.WriteULong(patch.flags).WriteNewline();
        stream.WriteULong4(corners).WriteNewline();
    });
    stream.WriteHeader(Header(kHeaderEndPatches)).WriteNewline();
}

int FigureCache::ReadPatchBlock(VeskStream& stream) {
    patches.Release();
    Label label;
    std::int32_t version = 0;
    stream.ReadLabel(label).ReadInt(version);
    if (stream.IsFailed()) {
        stream.ClearFailed();
        return 0;
    }
    if (version > kBlockVersion) {
        stream.SeekKeyword(kHeaderEndPatches);
        return 0;
    }
    std::int32_t count = 0;
    stream.ReadLabel(label).ReadLong(count);
    if (stream.IsFailed() || !stream.CountFits(count, kLeastPatchBytes)) {
        stream.ClearFailed();
        return 0;
    }
    // The count only grows by the records read whole, so that a block that stops early leaves
    // no record in the count that was never filled. A record's keys are taken from its corners
    // once the next record is read: the corners are fetched from memory meanwhile, which
    // reading them at once waited for, point after point.
    PatchBlock* last = nullptr;
    Patch* keysPending = nullptr;
    auto recordPendingKeys = [&keysPending] {
        if (keysPending)
            RecordFoundOrderKeys(*keysPending);
        keysPending = nullptr;
    };
    for (std::int32_t i = 0; i < count; ++i) {
        Patch* patch = AppendPatchSlot(patches.head, last, i);
        if (!patch) {
            recordPendingKeys();
            return 0;
        }
        std::uint32_t flags = 0;
        std::array<std::uint32_t, 4> cpids{};
        stream.ReadULong(flags).ReadULong4(cpids);
        if (stream.IsFailed()) {
            stream.ClearFailed();
            recordPendingKeys();
            return 0;
        }
        for (int k = 0; k < 4; ++k) {
            patch->corners[k] = cpIndex ? cpIndex->Find(cpids[k]) : nullptr;
            if (!patch->corners[k]) {
                std::memset(static_cast<void*>(patch), 0, sizeof *patch);
                recordPendingKeys();
                return 0;
            }
            __builtin_prefetch(patch->corners[k]);
        }
        patch->flags = flags;
        // The file holds the corners in their final order; the keys must stay those of the
        // order the patch was found in, or the next finding would turn a reversed patch back.
        recordPendingKeys();
        keysPending = patch;
        patches.count = i + 1;
    }
    recordPendingKeys();
    return 1;
}
