#pragma once
// Runs a number of independent jobs at once, one thread each (the calling thread takes the first),
// and returns once every job has ended. For work on large inputs cut into pieces that share
// nothing but read-only data; a job must not throw.

#include <algorithm>
#include <thread>
#include <vector>

namespace korvane {

// How many pieces a large input is cut into: the machine's cores, at most 8, at least 1.
inline int ParallelPieces()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

template <typename Job>
void RunJobsAtOnce(int count, const Job& job)
{
    std::vector<std::thread> threads;
    threads.reserve(count > 1 ? static_cast<size_t>(count - 1) : 0);
    for (int i = 1; i < count; ++i)
        threads.emplace_back([&job, i] { job(i); });
    if (count > 0)
        job(0);
    for (std::thread& t : threads)
        t.join();
}

} // namespace korvane
