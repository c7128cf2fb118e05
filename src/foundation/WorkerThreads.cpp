// The waiting threads behind ForEachTask and the hand-over of a call's tasks to them.
#include "foundation/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// One call's tasks, taken in order by the calling thread and by every waiting thread that joins.
struct TaskRun {
    const std::function<void(int)>* task;
    int count;
    std::atomic<int> next{0};
    // Under the crew's lock: threads still to join, and threads that joined and have not left.
    int wanted;
    int joined = 0;

    void TakeTasks() {
        for (int i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed))
            (*task)(i);
    }
};

class TaskCrew {
public:
    ~TaskCrew() {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        arrived_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    void Run(TaskRun& run) {
        int wanted;
        {
            std::lock_guard guard(lock_);
            wanted = run.wanted;
            waiting_.push_back(&run);
        }
        arrived_.notify_all();
        // Threads that are wanted for the first time start after the run is posted, so that
        // those already waiting, and each new one as it comes up, take tasks meanwhile: a
        // thread takes a few hundred microseconds to start.
        StartThreads(wanted);
        run.TakeTasks();
        // Every task is taken: the run is finished once the threads that joined it have left.
        std::unique_lock guard(lock_);
        if (run.wanted > 0)
            std::erase(waiting_, &run);
        left_.wait(guard, [&] { return run.joined == 0; });
    }

private:
    void StartThreads(int wanted) {
        std::lock_guard guard(startLock_);
        while (static_cast<int>(threads_.size()) < wanted) {
            try {
                threads_.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                return;
            }
        }
    }

    void Serve() {
        std::unique_lock guard(lock_);
        for (;;) {
            arrived_.wait(guard, [&] { return stopping_ || !waiting_.empty(); });
            if (stopping_)
                return;
            TaskRun* run = waiting_.front();
            if (--run->wanted == 0)
                waiting_.pop_front();
            ++run->joined;
            guard.unlock();
            run->TakeTasks();
            guard.lock();
            if (--run->joined == 0)
                left_.notify_all();
        }
    }

    std::mutex lock_;
    // Held while threads are started; `threads_` changes under it alone.
    std::mutex startLock_;
    std::condition_variable arrived_;
    std::condition_variable left_;
    std::deque<TaskRun*> waiting_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

TaskCrew& Crew() {
    static TaskCrew crew;
    return crew;
}

} // namespace

void ForEachTask(int count, const std::function<void(int)>& task) {
    if (count <= 0)
        return;
    if (count == 1) {
        task(0);
        return;
    }
    TaskRun run;
    run.task = &task;
    run.count = count;
    run.wanted = count - 1;
    Crew().Run(run);
}

int UsableProcessorCount() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    return std::max(1u, std::thread::hardware_concurrency());
}
