// Waiting a little for another thread by polling: a sleeping thread takes from tens of
// microseconds to milliseconds to run again once woken, far longer than many waits last.
#pragma once

#include <chrono>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline void RelaxProcessor() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Returns true as soon as `ready` answers true, false when `time` is up first.
template <typename Ready> bool PollBriefly(const Ready& ready, std::chrono::microseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready())
                return true;
            RelaxProcessor();
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
        // A busy machine may run the thread being waited for on this very processor.
        std::this_thread::yield();
    }
}
