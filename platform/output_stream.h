// Where a file sink writes. The driver opens the stream, owns it and closes
// it; the sink only writes. write() reports how many bytes reached the
// stream, so a full disk shows as a short count rather than an exception.
#pragma once

#include <cstddef>

namespace sieveworks {

class OutputStream {
  public:
    virtual ~OutputStream() = default;
    virtual std::size_t write(const char* data, std::size_t size) = 0;
};

// Writes to an open POSIX descriptor, retrying partial writes and EINTR until
// everything is written or the descriptor refuses more.
class FdOutputStream final : public OutputStream {
  public:
    explicit FdOutputStream(int fd) : fd_(fd) {}
    std::size_t write(const char* data, std::size_t size) override;
    // The errno value of the first write that fell short, 0 while none has.
    int error() const { return error_; }

  private:
    int fd_;
    int error_ = 0;
};

}  // namespace sieveworks
