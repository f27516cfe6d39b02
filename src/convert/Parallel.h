#pragma once

#include <QtGlobal>
#include <algorithm>
#include <thread>
#include <vector>

namespace tessaro {

// Runs fn(begin, end) over [0, count) split into one contiguous chunk per core.
// The chunks write disjoint results, so the outcome does not depend on the
// number of threads.
template <typename Fn>
void parallelChunks(int count, int minChunk, Fn fn)
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int chunks = std::clamp(count / std::max(1, minChunk), 1, cores);
    if (chunks <= 1) {
        fn(0, count);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(size_t(chunks - 1));
    for (int c = 1; c < chunks; ++c)
        threads.emplace_back(fn, int(qint64(count) * c / chunks), int(qint64(count) * (c + 1) / chunks));
    fn(0, int(qint64(count) / chunks));
    for (std::thread& t : threads)
        t.join();
}

} // namespace tessaro
