// Writes to a descriptor in blocks on a thread of its own: a block is written
// while the next one is filled, so that the system's copying overlaps the
// conversion. Bytes count as written once they are in a block; the first
// write that falls short stops the writing, and from then on write() reports
// 0 bytes and flush() false, with error() saying why. The owner keeps the
// descriptor open while this object lives, and flushes before it goes:
// what was not flushed is not written.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/io_block.h"
#include "platform/output_stream.h"

namespace sieveworks {

class WriteBehind final : public BlockStream {
  public:
    // `blocks` blocks of `blockSize` bytes each, at least two. A `writeback`
    // step above 0 has the system start writing to the disk every that many
    // bytes as soon as they are written (sync_file_range), so that an fsync
    // at the end finds little left to do and the disk works while the rest
    // is converted; a descriptor that is no regular file ignores it.
    WriteBehind(int fd, std::size_t blockSize, std::size_t blocks, std::size_t writeback = 0);
    ~WriteBehind() override;
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    std::size_t write(const char* data, std::size_t size) override;
    // Hands the rest over and waits until everything is written.
    [[nodiscard]] bool flush() override;
    int error() const override;

  private:
    // Hands the block being filled to the thread and takes a free one.
    bool handOver();
    void writeBlocks();

    const int fd_;
    const std::size_t writeback_;
    std::vector<IoBlock> blocks_;
    char* current_ = nullptr;  // the block being filled, by the owner
    std::size_t held_ = 0;
    std::size_t capacity_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<char*, std::size_t>> full_;  // in order
    std::deque<char*> free_;
    bool writing_ = false;  // the thread holds a block
    bool stop_ = false;
    int error_ = 0;
    std::atomic<bool> failed_{false};  // error_ is set
    std::thread thread_;
};

}  // namespace sieveworks
