// Frame mapping of image sequences. The walk advances one animation frame at a time exactly as
// stored sequences have always been played, so that old scenes show the same images; it runs
// in 64 bits because the fields come from files.
#include "images/ImageSequence.h"

#include <algorithm>

namespace {

struct SequenceWalk {
    std::int64_t current;
    std::int64_t previous;
    bool reversed = false;
    bool done = false;
};

// What happens when the walk passes the end of the sequence.
void PassEnd(const ImageSequence& s, SequenceWalk& walk, std::int64_t entering,
             std::int64_t before) {
    switch (s.playMode) {
    case kPlayHoldLastFrame:
        walk.current = entering;
        walk.done = true;
        break;
    case kPlayPingPong:
        walk.current = before;
        walk.reversed = true;
        break;
    case kPlayRepeat:
        walk.current = s.start;
        break;
    case kPlayStop:
        walk.current = -1;
        walk.done = true;
        break;
    default:
        break;
    }
}

} // namespace

int MapSequenceFrame(const ImageSequence& s, int frame) {
    if (frame <= s.wait)
        return -1;
    SequenceWalk walk{s.start, s.start};
    std::int64_t holdCounter = s.hold;
    std::int64_t delta = s.step;
    std::int64_t last = std::int64_t{frame} - s.wait;
    bool countingDown = s.end < s.start;

    for (std::int64_t i = 2;; ++i) {
        --holdCounter;
        if (i > last || walk.done)
            break;
        std::int64_t entering = walk.current;
        std::int64_t before = walk.previous;
        walk.previous = walk.current;
        if (s.playMode == kPlayPingPong)
            delta = walk.reversed ? -std::int64_t{s.step} : s.step;
        if (holdCounter == 0) {
            walk.current += delta;
            holdCounter = s.hold;
        }
        bool backAtStart = countingDown ? walk.current > s.start : walk.current < s.start;
        bool pastEnd = countingDown ? walk.current < s.end : walk.current > s.end;
        if (s.playMode == kPlayPingPong && walk.reversed && backAtStart) {
            walk.reversed = false;
            walk.current = before;
        } else if (pastEnd) {
            PassEnd(s, walk, entering, before);
        }
    }
    if (s.playMode == kPlayStop && walk.current == -1)
        return -1;
    std::int64_t low = std::min(s.start, s.end);
    std::int64_t high = std::max(s.start, s.end);
    return static_cast<int>(std::clamp(walk.current, low, high));
}
