// libFuzzer target: the movie reader on one input in memory, read through to its end and then
// at positions out of order, as the movie window plays it and its slider moves.
#include "images/MovieReader.h"

#include <cstddef>
#include <cstdint>

namespace {

// Enough frames to pass a few key frames; more only slow the fuzzer down.
constexpr int kFuzzedMovieFrames = 40;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MovieReader reader;
    if (!reader.OpenMemory(data, size))
        return 0;
    int frame = 0;
    while (frame < kFuzzedMovieFrames && reader.ReadFrame(frame) == MovieFrameResult::Frame)
        ++frame;
    for (int position : {reader.FrameCount() - 1, 0, frame / 2, frame + 1})
        reader.ReadFrame(position);
    return 0;
}
