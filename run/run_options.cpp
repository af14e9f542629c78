#include "run/run_options.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace sieveworks {

int defaultJobs() {
    const unsigned cores = std::thread::hardware_concurrency();  // 0 when unknown
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

int clampJobs(int jobs) { return std::clamp(jobs, 1, kMaxJobs); }

ChainFactory startingWith(std::unique_ptr<TFilter> first, ChainFactory more) {
    // std::function needs a copyable callable; the copies share the chain.
    auto held = std::make_shared<std::unique_ptr<TFilter>>(std::move(first));
    return [held, more = std::move(more)]() -> std::unique_ptr<TFilter> {
        if (*held) return std::move(*held);
        return more ? more() : nullptr;
    };
}

}  // namespace sieveworks
