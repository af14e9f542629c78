/*
 * Passes a fixed set of blocks round between a reading thread and one consumer. The thread takes a
 * block from free_, fills it and queues it in filled_; next() lends it out and returns it to free_
 * on the following call. One mutex guards both queues, and changed_ signals every move.
 */
#include "platform/read_ahead.h"

#include <unistd.h>

#include <cerrno>

namespace sieveworks {

ReadAhead::ReadAhead(int fd, std::size_t blockSize, std::size_t blocks)
    : fd_(fd), blockSize_(blockSize) {
    // Reserving first keeps the vector from reallocating while free_ collects pointers into its
    // blocks.
    blocks_.reserve(blocks);
    for (std::size_t i = 0; i < blocks; ++i) {
        blocks_.emplace_back(blockSize);
        free_.push_back(blocks_.back().data());
    }
    thread_ = std::thread([this] { readBlocks(); });
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

ReadAhead::Block ReadAhead::next() {
    std::unique_lock lock(mutex_);
    if (lent_) {
        free_.push_back(lent_);
        lent_ = nullptr;
        changed_.notify_all();
    }
    // After a short or failed block the thread has ended, so a further call would wait here for
    // good.
    changed_.wait(lock, [&] { return !filled_.empty(); });
    Block block = filled_.front();
    filled_.pop_front();
    lent_ = const_cast<char*>(block.data);
    return block;
}

void ReadAhead::readBlocks() {
    for (;;) {
        char* data = nullptr;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || !free_.empty(); });
            if (stop_) return;
            data = free_.front();
            free_.pop_front();
        }
        Block block{data, 0, 0};
        while (static_cast<std::size_t>(block.size) < blockSize_) {
            const ssize_t n = ::read(fd_, data + block.size, blockSize_ - block.size);
            if (n > 0) {
                block.size += n;
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                block = {data, -1, errno};
                break;
            }
        }
        // A failed block has size -1 and so ends the loop too. A file of exactly two blocks yields
        // two full ones, then an empty one.
        const bool last = block.size < static_cast<long long>(blockSize_);
        {
            std::lock_guard lock(mutex_);
            filled_.push_back(block);
        }
        changed_.notify_all();
        if (last) return;
    }
}

}  // namespace sieveworks
