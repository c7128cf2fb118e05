// What display buffers are drawn with: the runs of display lists, the rectangle drawing is held
// to, and the record of where and what was drawn.
#include "display/D3DGABuffer.h"

#include "display/ExecuteFormat.h"

#include <bit>
#include <cstring>

namespace {

// Condenses what is drawn into a 64-bit digest, so that two drawings can be compared without their
// pixels. Words are folded in one after another and order counts. ExecuteBatches runs the buffers
// and, while recording, passes their digest and the bounds the device reports to RecordDrawn,
// which Settle also uses for its fills. Drawing that has no digest goes through MarkOpaque
// instead, and TakeRecord hands the result out and starts afresh.
std::uint64_t MixDigest(std::uint64_t digest, std::uint64_t word) {
    digest ^= word * 0x9E3779B97F4A7C15ull;
    return std::rotl(digest, 29) * 0xBF58476D1CE4E5B9ull;
}

// Four words at a time in four lanes, so that the multiplies of a long buffer overlap.
std::uint64_t DigestBytes(std::uint64_t digest, const std::uint8_t* bytes, std::size_t length) {
    // The length goes in at the start, so buffers that differ only in trailing zero bytes get
    // different starting values. The other lanes start from different numbers.
    std::uint64_t lanes[4] = {MixDigest(digest, length), 1, 2, 3};
    std::size_t at = 0;
    // For 77 bytes this loop takes 64, the next one 8, and the last 5 go into the zero-padded
    // tail.
    for (; at + 32 <= length; at += 32) {
        std::uint64_t words[4];
        std::memcpy(words, bytes + at, 32);
        for (int lane = 0; lane < 4; ++lane)
            lanes[lane] = MixDigest(lanes[lane], words[lane]);
    }
    for (; at + 8 <= length; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        lanes[0] = MixDigest(lanes[0], word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes + at, length - at);
    lanes[0] = MixDigest(lanes[0], tail);
    for (int lane = 1; lane < 4; ++lane)
        lanes[0] = MixDigest(lanes[0], lanes[lane]);
    return lanes[0];
}

// A run's buffers: each one's vertices and instructions, or the kept preparation that stands
// for them.
std::uint64_t DigestOfBatches(const std::vector<ExecuteData>& batches) {
    std::uint64_t digest = batches.size();
    for (const ExecuteData& batch : batches) {
        // A kept batch is known by its serial alone; its bytes are not read.
        if (batch.kept) {
            digest = MixDigest(digest, batch.kept->serial);
            continue;
        }
        const std::size_t vertexBytes = std::size_t{batch.vertexCount} * kVertexBytes;
        // The offset is tested first so that the unsigned subtraction cannot wrap, and the
        // vertices must end before the instructions start.
        const bool fits = batch.instructionOffset <= batch.size &&
                          batch.instructionLength <= batch.size - batch.instructionOffset &&
                          vertexBytes <= batch.instructionOffset;
        if (!fits) {
            // A batch that does not fit adds a fixed word and none of its bytes, so nothing is
            // read outside its buffer.
            digest = MixDigest(digest, ~std::uint64_t{0});
            continue;
        }
        digest = DigestBytes(digest, batch.data, vertexBytes);
        digest = DigestBytes(digest, batch.data + batch.instructionOffset, batch.instructionLength);
    }
    return digest;
}

} // namespace

DeviceResult D3DGABuffer::ExecuteBatches(const std::vector<ExecuteData>& batches,
                                         BufferPreparation* preparation) {
    // Comes before the device check, so a waiting clear is filled even when the run then fails.
    BeginDrawing();
    if (!device_)
        return kDeviceExecuteFailed;
    SurfacePlane<float>* depth = depth_.Exists() ? &depth_ : nullptr;
    // Without a record the bounds and the digest are not worked out at all.
    if (!recording_)
        return device_->ExecuteBatches(batches, picture_, depth, preparation);
    RasterBounds drawn{0, 0, 0, 0};
    const DeviceResult result =
        device_->ExecuteBatches(batches, picture_, depth, preparation, &drawn);
    // Clamped while still 64 bits wide, then narrowed: a right edge of 700 on a 640 wide picture
    // becomes 640. The run is recorded even when its result is a failure.
    const GARect bounds{static_cast<int>(std::clamp<std::int64_t>(drawn.left, 0, Width())),
                        static_cast<int>(std::clamp<std::int64_t>(drawn.top, 0, Height())),
                        static_cast<int>(std::clamp<std::int64_t>(drawn.right, 0, Width())),
                        static_cast<int>(std::clamp<std::int64_t>(drawn.bottom, 0, Height()))};
    RecordDrawn(bounds, DigestOfBatches(batches));
    return result;
}

void D3DGABuffer::SetClip(const GARect& clip) {
    // Kept here for clears and passed to the device for runs. A clear already waiting keeps the
    // area it was asked for with.
    clip_ = clip;
    if (device_)
        device_->SetClip(clip.left, clip.top, clip.right, clip.bottom);
}

void D3DGABuffer::ClearClip() {
    clip_.reset();
    if (device_)
        device_->ClearClip();
}

void D3DGABuffer::StartRecording() {
    // A clear asked for earlier but not yet filled still enters this record, since it is recorded
    // when Settle fills it.
    recording_ = true;
    record_ = DrawnRecord();
}

D3DGABuffer::DrawnRecord D3DGABuffer::TakeRecord() {
    DrawnRecord taken = record_;
    record_ = DrawnRecord();
    return taken;
}

void D3DGABuffer::MarkOpaque() {
    if (!recording_)
        return;
    record_.opaque = true;
    record_.bounds = UnionOf(record_.bounds, picture_.Bounds());
}

void D3DGABuffer::RecordDrawn(const GARect& bounds, std::uint64_t digest) {
    if (!recording_)
        return;
    record_.bounds = UnionOf(record_.bounds, bounds);
    // The place is mixed in after the content, so the same drawing elsewhere differs. Going
    // through 32 bits keeps a negative edge in its own half: left 2 and top -1 give
    // 0x00000002FFFFFFFF.
    record_.digest =
        MixDigest(MixDigest(record_.digest, digest),
                  std::uint64_t(std::uint32_t(bounds.left)) << 32 | std::uint32_t(bounds.top));
    record_.digest = MixDigest(record_.digest, std::uint64_t(std::uint32_t(bounds.right)) << 32 |
                                                   std::uint32_t(bounds.bottom));
}
