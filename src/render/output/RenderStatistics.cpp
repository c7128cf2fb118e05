// Render statistics: frame counts, average time and the frame lines.
#include "render/output/RenderStatistics.h"

#include "foundation/StringMessages.h"
#include "foundation/TimeText.h"
#include "platform/ids/RenderStringIds.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// Seconds from `start` to `clock`, rounded to the nearest whole second; never negative.
unsigned int RoundedSeconds(double clock, double start) {
    const double seconds = std::trunc(clock - start + 0.5);
    // A clock behind `start` gives 0 here, before the cast that could not hold a negative value.
    return seconds > 0 ? static_cast<unsigned int>(seconds) : 0;
}

} // namespace

int FramesInRange(int startFrame, int endFrame, int stepFrame) {
    if (startFrame > endFrame || stepFrame < 1)
        return 0;
    // The division drops an incomplete last step: 1 to 10 by 4 gives 9 / 4 + 1 = 3, the frames 1,
    // 5 and 9.
    return (endFrame - startFrame) / stepFrame + 1;
}

String FrameLine(float frame, unsigned int seconds) {
    char number[16];
    // The buffer has room for the sign and ten digits of a 32-bit int, the tab and the terminating
    // null.
    std::snprintf(number, sizeof number, "%d\t", static_cast<int>(std::trunc(frame)));
    String line = FormatString1(LoadStringCopy(kStringFrameLine), number);
    line.ReplaceAll("%2", FormatTimeHMS(seconds));
    return line;
}

double RenderClockSeconds() {
    // A render runs on many threads, so the time of the whole process would run faster than
    // the wall clock; the frame times are wall-clock times.
    static const auto start = std::chrono::steady_clock::now();
    // Readings count from the first call, so they mean something only as differences within this
    // process.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RenderStatistics::Reset(double clock, int startFrame, int endFrame, int stepFrame) {
    std::lock_guard<std::mutex> lock(mutex_);
    counts_ = Counts{};
    counts_.renderStart = clock;
    counts_.frameStart = clock;
    counts_.framesInRange = FramesInRange(startFrame, endFrame, stepFrame);
    // The list starts over, so a reader that fetches by FrameLinesFrom must go back to index 0 as
    // well.
    lines_.clear();
}

void RenderStatistics::BeginFrame(double clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    counts_.frameStart = clock;
}

void RenderStatistics::Pause(double clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second Pause keeps the first one's clock; otherwise the time between the two would count
    // as rendering.
    if (counts_.paused)
        return;
    counts_.paused = true;
    counts_.pausedAt = clock;
}

void RenderStatistics::Resume(double clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!counts_.paused)
        return;
    const double paused = clock > counts_.pausedAt ? clock - counts_.pausedAt : 0;
    // Both starts move forward by the pause. With starts at 100 and 120, a pause from 130 to 150
    // makes them 120 and 140, so at 160 the render has taken 40 seconds and the frame 20.
    counts_.renderStart += paused;
    counts_.frameStart += paused;
    counts_.paused = false;
}

String RenderStatistics::EndFrame(double clock, float frame, int startFrame, int stepFrame) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stepFrame >= 1)
        counts_.framesDone = static_cast<std::int32_t>((frame - startFrame) / stepFrame + 1);
    if (counts_.framesDone > 0)
        counts_.average = (clock - counts_.renderStart) / counts_.framesDone;
    String line = FrameLine(frame, RoundedSeconds(clock, counts_.frameStart));
    lines_.push_back(line);
    return line;
}

void RenderStatistics::End() {
    std::lock_guard<std::mutex> lock(mutex_);
    counts_.ended = true;
}

RenderStatistics::Counts RenderStatistics::GetCounts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The copy is made under the lock, so its fields belong together and can be read afterwards
    // without it.
    return counts_;
}

std::vector<String> RenderStatistics::FrameLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<String> RenderStatistics::FrameLinesFrom(std::size_t first) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked before the iterator is formed, since stepping past the end is undefined. With 5
    // lines kept, a `first` of 3 returns the last 2.
    if (first >= lines_.size())
        return {};
    return std::vector<String>(lines_.begin() + static_cast<std::ptrdiff_t>(first), lines_.end());
}
