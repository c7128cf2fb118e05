// Slow drawing on a worker thread that the user can stop: the interface thread waits for it,
// looking at its input (never handling it) once "Interrupt Limit" has passed.
#pragma once

#include <functional>

class RenderInfo;

// Runs `work` on a worker and returns once it has ended. The worker runs "Interrupt Limit" x
// 500 ms freely; after that, input that waits stops it: the context's abort bit is set, which
// the drawing reads and returns early on. Without a thread the work runs here.
void RunInterruptibly(RenderInfo& context, const std::function<void()>& work);
