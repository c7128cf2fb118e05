// Threads that share the tasks of a pass: they stay between passes, waiting for the next.
// Starting a thread for every pass, and faulting its stack in again, cost as much as a short
// pass itself; a frame runs a dozen of them.
#pragma once

#include <functional>

// Calls `task` once for each of 0 .. count - 1 and returns when every call has returned. The
// calling thread takes tasks too, and up to count - 1 waiting threads join it (started the first
// time they are wanted; a thread that cannot be started leaves its share to the others). Tasks
// start in increasing order and a thread runs one at a time, so a task may wait for one that
// comes before it. Safe from any thread, a task's included.
void ForEachTask(int count, const std::function<void(int)>& task);

// The processors this process may run on (its affinity, which a container or `taskset` narrows),
// at least 1: a thread more than those only waits for a processor.
int UsableProcessorCount();
