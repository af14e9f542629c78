/*
 * Carries bytes to a descriptor, directly or collected into blocks first; a short count in pass()
 * marks the block stream failed, and nothing more is sent.
 */
#include "platform/output_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sieveworks {

std::size_t FdOutputStream::write(const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that stores nothing and says nothing is still a failure.
            if (error_ == 0) error_ = n < 0 && errno != 0 ? errno : EIO;
            break;
        }
    }
    return done;
}

bool BlockOutputStream::pass(const char* data, std::size_t size) {
    if (out_.write(data, size) == size) return true;
    failed_ = true;
    return false;
}

std::size_t BlockOutputStream::write(const char* data, std::size_t size) {
    if (failed_ || size == 0) return 0;
    if (held_ + size > block_.size()) {
        // Flushing first keeps the bytes in order: with a 100-byte block holding 80, a write of 30
        // sends the 80, then holds the 30.
        if (!flush()) return 0;
        // The block is empty here, so a large piece can skip the copy.
        if (size >= block_.size()) return pass(data, size) ? size : 0;
    }
    std::memcpy(block_.data() + held_, data, size);
    held_ += size;
    return size;
}

bool BlockOutputStream::flush() {
    if (failed_) return false;
    if (held_ == 0) return true;
    const std::size_t held = held_;
    held_ = 0;
    return pass(block_.data(), held);
}

}  // namespace sieveworks
