// The process-wide store of execute buffers between display lists.
#include "display/ExecuteBufferPool.h"

#include <mutex>

namespace {

// Enough for a frame of several hundred thousand triangles.
constexpr std::size_t kMaxKeptBytes = std::size_t{64} << 20;

struct KeptBuffers {
    std::mutex lock;
    std::vector<KeptExecuteBuffer> buffers;
    std::size_t bytes = 0;
};

// Never destroyed: a list that outlives static destruction may still give its buffers back.
KeptBuffers& Kept() {
    static KeptBuffers* kept = new KeptBuffers;
    return *kept;
}

} // namespace

KeptExecuteBuffer TakeExecuteBuffer(std::size_t size, std::size_t instructionStart) {
    KeptBuffers& kept = Kept();
    {
        std::lock_guard guard(kept.lock);
        for (auto buffer = kept.buffers.rbegin(); buffer != kept.buffers.rend(); ++buffer) {
            if (buffer->bytes.size() != size)
                continue;
            KeptExecuteBuffer taken = std::move(*buffer);
            kept.buffers.erase(std::next(buffer).base());
            kept.bytes -= size;
            return taken;
        }
    }
    return {std::vector<std::uint8_t>(size, 0), 0, instructionStart};
}

void GiveBackExecuteBuffer(KeptExecuteBuffer&& buffer) {
    KeptBuffers& kept = Kept();
    std::lock_guard guard(kept.lock);
    if (buffer.bytes.empty() || kept.bytes + buffer.bytes.size() > kMaxKeptBytes)
        return;
    kept.bytes += buffer.bytes.size();
    kept.buffers.push_back(std::move(buffer));
}
