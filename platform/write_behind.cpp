/*
 * Passes blocks between the owner, who fills current_ through write(), and a thread that writes
 * them out in order. handOver() queues the filled block in full_ and takes an empty one from
 * free_, waiting when the thread lags behind. The mutex guards the queues, writing_, stop_ and
 * error_, while current_ and held_ belong to the owner alone and need no lock.
 */
#include "platform/write_behind.h"

#include <fcntl.h>

#include <cstring>

namespace sieveworks {

WriteBehind::WriteBehind(int fd, std::size_t blockSize, std::size_t blocks, std::size_t writeback)
    : fd_(fd), writeback_(writeback), capacity_(blockSize) {
    blocks_.reserve(blocks);
    for (std::size_t i = 0; i < blocks; ++i) {
        blocks_.emplace_back(blockSize);
        free_.push_back(blocks_.back().data());
    }
    current_ = free_.front();
    free_.pop_front();
    thread_ = std::thread([this] { writeBlocks(); });
}

WriteBehind::~WriteBehind() {
    {
        // Blocks already queued are still written, because the thread leaves only once full_ is
        // empty. Bytes in current_ are dropped.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

int WriteBehind::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

bool WriteBehind::handOver() {
    std::unique_lock lock(mutex_);
    if (error_ != 0) return false;
    if (held_ > 0) full_.emplace_back(current_, held_);
    changed_.notify_all();
    // The error is part of the condition because a failed write ends the supply of free blocks,
    // and the owner would otherwise wait for good.
    changed_.wait(lock, [&] { return !free_.empty() || error_ != 0; });
    if (error_ != 0) return false;
    current_ = free_.front();
    free_.pop_front();
    held_ = 0;
    return true;
}

std::size_t WriteBehind::write(const char* data, std::size_t size) {
    // A cheap test without the lock. If it misses a fresh failure, handOver() finds it under the
    // lock when the block is full.
    if (failed_.load(std::memory_order_relaxed)) return 0;
    std::size_t done = 0;
    while (done < size) {
        if (held_ == capacity_ && !handOver()) return 0;
        const std::size_t n = std::min(size - done, capacity_ - held_);
        std::memcpy(current_ + held_, data + done, n);
        held_ += n;
        done += n;
    }
    return size;
}

bool WriteBehind::flush() {
    if (held_ > 0 && !handOver()) return false;
    std::unique_lock lock(mutex_);
    // An empty full_ is not enough: the last block leaves the queue before it is written, and
    // writing_ covers that gap.
    changed_.wait(lock, [&] { return (full_.empty() && !writing_) || error_ != 0; });
    return error_ == 0;
}

void WriteBehind::writeBlocks() {
    FdOutputStream out(fd_);
    std::uint64_t written = 0;
    std::uint64_t writtenBack = 0;
    for (;;) {
        std::pair<char*, std::size_t> block;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || !full_.empty(); });
            if (full_.empty()) return;
            block = full_.front();
            full_.pop_front();
            writing_ = true;
        }
        const std::size_t n = out.write(block.first, block.second);
        written += n;
        // With a step of 8 and blocks of 5, nothing is started at 5 bytes; at 10 the range from 0
        // to 10 is, and counting resumes from there.
        if (writeback_ > 0 && written - writtenBack >= writeback_) {
            (void)::sync_file_range(fd_, static_cast<off_t>(writtenBack),
                                    static_cast<off_t>(written - writtenBack),
                                    SYNC_FILE_RANGE_WRITE);
            writtenBack = written;
        }
        {
            std::lock_guard lock(mutex_);
            writing_ = false;
            free_.push_back(block.first);
            if (n < block.second) {
                error_ = out.error();
                failed_ = true;
                // Later blocks must not be written after a gap, so the queue is discarded.
                full_.clear();
            }
        }
        changed_.notify_all();
    }
}

}  // namespace sieveworks
