// The counts and times of a render to files and the line of each finished frame, shared by the
// thread that renders and the one that shows them.
#pragma once

#include "foundation/String.h"

#include <cstdint>
#include <mutex>
#include <vector>

// Frames that a range from `startFrame` to `endFrame` by `stepFrame` holds; 0 when the start
// lies above the end or the step is below 1.
int FramesInRange(int startFrame, int endFrame, int stepFrame);

// The line of a finished frame: string 270, the frame's whole number and a tab for "%1", its
// time in hours, minutes and seconds for "%2" (dashes for a frame of under half a second).
String FrameLine(float frame, unsigned int seconds);

// Seconds on a clock that runs at the same pace whatever the number of threads busy.
double RenderClockSeconds();

// What a render has done so far. Every operation takes the lock, so the render thread records
// while another reads; none waits for anything else.
class RenderStatistics {
public:
    // Times are clock readings in seconds. While the render is paused the starts stay where
    // they were and `pausedAt` holds the clock of the pause; the pause's length is then taken
    // off, so that no time of a pause counts.
    struct Counts {
        double renderStart = 0; // at the start
        double frameStart = 0;  // at the start of the current frame
        double average = 0;     // seconds per finished frame
        std::int32_t framesDone = 0;
        std::int32_t framesInRange = 0;
        bool paused = false;
        double pausedAt = 0;
        // The render ran to its end or was stopped: nothing is left to estimate.
        bool ended = false;
    };

    // At the start of a render of the range, at `clock` seconds.
    void Reset(double clock, int startFrame, int endFrame, int stepFrame);
    void BeginFrame(double clock);
    // The render waits (for the user's answer to the Stop question) from `clock` on, until
    // Resume; the time between counts neither for the render nor for its frame.
    void Pause(double clock);
    void Resume(double clock);
    // After frame `frame` of the range was written: the counts, then the frame's line, which is
    // kept and answered.
    String EndFrame(double clock, float frame, int startFrame, int stepFrame);
    // The render is over, whether it ran to its end or was stopped.
    void End();

    Counts GetCounts() const;
    std::vector<String> FrameLines() const;
    // The lines from the `first` on (none when there are no more).
    std::vector<String> FrameLinesFrom(std::size_t first) const;

private:
    mutable std::mutex mutex_;
    Counts counts_;
    std::vector<String> lines_;
};
