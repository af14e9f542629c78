#include "platform/output_stream.h"

#include <unistd.h>

#include <cerrno>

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

}  // namespace sieveworks
