// Where a file sink writes. The driver opens the stream, owns it and closes
// it; the sink only writes. write() reports how many bytes reached the
// stream, so a full disk shows as a short count rather than an exception.
#pragma once

#include <cstddef>
#include <span>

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

// A stream that collects what it is given and must be flushed, whose
// outcome the driver then learns.
class BlockStream : public OutputStream {
  public:
    // Writes everything held; false once any write has fallen short.
    [[nodiscard]] virtual bool flush() = 0;
    // The errno value of the first write that fell short, 0 while none has.
    virtual int error() const = 0;
};

// Writes to an open POSIX descriptor in large blocks: what it is given is
// collected in `block` (the caller's buffer, reused from file to file) and
// reaches the descriptor a block at a time, a piece at least a block long in
// one write of its own. Bytes count as written once they are in the block;
// when a block cannot be written whole, that write and every later one
// reports 0 bytes, and flush() false. Nothing is written on destruction:
// the driver flushes, and learns the outcome.
class BlockOutputStream final : public BlockStream {
  public:
    BlockOutputStream(int fd, std::span<char> block) : out_(fd), block_(block) {}

    std::size_t write(const char* data, std::size_t size) override;
    [[nodiscard]] bool flush() override;
    int error() const override { return out_.error(); }

  private:
    // Hands the bytes to the descriptor; false when it took fewer.
    bool pass(const char* data, std::size_t size);

    FdOutputStream out_;
    std::span<char> block_;
    std::size_t held_ = 0;
    bool failed_ = false;
};

}  // namespace sieveworks
