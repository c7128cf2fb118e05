// Timing nearest-hit queries of a set of rays split among threads, for the ray benchmarks.
#pragma once

#include "foundation/Vector.h"
#include "render/RayQuery.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

struct Ray {
    Vec3 origin, direction;
};

inline int AllThreads() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Runs `work(worker)` on `workers` threads and answers the wall time in seconds.
template <class Work> double TimeOnThreads(int workers, Work work) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] { work(w); });
    for (std::thread& thread : threads)
        thread.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the nearest hits of `rays` on state.range(0) threads against a traced scene, which
// answers Scene() and Refresh(); `cold` drops every subdivision before each pass, as a first
// frame finds the scene. Sets the "queries/s" and "hit fraction" counters.
template <class Traced>
void TimeNearestHits(benchmark::State& state, Traced& traced, const std::vector<Ray>& rays,
                     bool cold) {
    const int workers = static_cast<int>(state.range(0));
    std::vector<long> found(static_cast<std::size_t>(workers));
    auto pass = [&](int w) {
        RayQuery query;
        query.scene = traced.Scene();
        long hits = 0;
        for (std::size_t i = static_cast<std::size_t>(w); i < rays.size();
             i += static_cast<std::size_t>(workers)) {
            RayHit hit;
            hits += query.FindNearestHit(rays[i].origin, rays[i].direction, hit, 1e8f);
        }
        found[static_cast<std::size_t>(w)] = hits;
    };
    traced.Refresh();
    if (!cold)
        TimeOnThreads(workers, pass);
    for (auto _ : state) {
        if (cold)
            traced.Refresh();
        state.SetIterationTime(TimeOnThreads(workers, pass));
    }
    long hits = 0;
    for (long h : found)
        hits += h;
    state.counters["queries/s"] = benchmark::Counter(
        double(rays.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hit fraction"] = double(hits) / double(rays.size());
}
