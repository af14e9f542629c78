/*
 * Results that finish early wait in a map until next_, guarded by the mutex, reaches them.
 */
#include "run/file_outcomes.h"

namespace sieveworks {

void FileOutcomes::complete(std::size_t file, FileOutcome result) {
    std::unique_lock lock(mutex_);
    if (file != next_) {
        waiting_.emplace(file, std::move(result));
        return;
    }
    publish_(result);
    ++next_;
    // With 1 and 2 waiting, completing 0 publishes all three.
    for (auto it = waiting_.begin(); it != waiting_.end() && it->first == next_;
         it = waiting_.erase(it)) {
        publish_(it->second);
        ++next_;
    }
    if (waiters_ == 0) return;
    lock.unlock();
    published_.notify_all();
}

void FileOutcomes::waitPublished(std::size_t file) {
    std::unique_lock lock(mutex_);
    ++waiters_;
    // next_ equal to file is enough: file itself may still be pending.
    published_.wait(lock, [&] { return next_ >= file; });
    --waiters_;
}

}  // namespace sieveworks
