// Reads a regular file in blocks on a thread of its own, a few blocks ahead
// of the one being converted, so that the system's copying overlaps the
// conversion. Every block but the last is full; the last is shorter, possibly
// empty, and nothing is read after it, nor after a block whose read failed.
//
// Only for regular files: a read from a pipe or a terminal may wait for good,
// and the thread must always come to an end. The file is read from where its
// offset stands; the owner keeps it open while this object lives.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/io_block.h"

namespace sieveworks {

class ReadAhead {
  public:
    // `blocks` blocks of `blockSize` bytes each, at least two.
    ReadAhead(int fd, std::size_t blockSize, std::size_t blocks);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    struct Block {
        const char* data = nullptr;
        long long size = 0;  // -1 when the read failed
        int error = 0;       // then its errno
    };
    // The next block, once it is read; the block the previous call gave may
    // be read into again from now on.
    Block next();

  private:
    void readBlocks();

    int fd_;
    std::size_t blockSize_;
    std::vector<IoBlock> blocks_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> filled_;  // in file order
    std::deque<char*> free_;
    char* lent_ = nullptr;  // the block the consumer has
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace sieveworks
