// Output that is mostly the chunk itself: stretches of it left out, bytes put
// in here and there. The stretch of input kept since the last change is
// copied only when the next change ends it, so long unchanged runs cost one
// copy each, and a chunk that nothing changed (or that only lost its first
// bytes) goes downstream as a view of the input, without any copy.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace sieveworks {

class Splice {
  public:
    // `buffer` has room for everything the stage will write: the kept input
    // plus whatever it puts in.
    Splice(const unsigned char* chunk, char* buffer) : kept_(chunk), start_(buffer), dst_(buffer) {}

    // Leaves out the input in [from, to); `from` is not before the end of the
    // last change. Leaving out nothing keeps the current stretch going.
    void drop(const unsigned char* from, const unsigned char* to) {
        if (from == to) return;
        copyKept(from);
        kept_ = to;
    }

    // Writes `text` in front of the input at `at`.
    void insert(const unsigned char* at, const char* text, std::size_t size) {
        copyKept(at);
        std::memcpy(dst_, text, size);
        dst_ += size;
    }
    void insert(const unsigned char* at, char c) {
        copyKept(at);
        *dst_++ = c;
    }

    // The output, given the end of the chunk: a view of the input when
    // nothing was written to the buffer.
    std::string_view finish(const unsigned char* end) {
        if (dst_ == start_) {
            return {reinterpret_cast<const char*>(kept_), static_cast<std::size_t>(end - kept_)};
        }
        copyKept(end);
        return {start_, static_cast<std::size_t>(dst_ - start_)};
    }

  private:
    void copyKept(const unsigned char* to) {
        const auto n = static_cast<std::size_t>(to - kept_);
        if (n == 0) return;  // kept_ may be the null pointer of an empty chunk
        std::memcpy(dst_, kept_, n);
        dst_ += n;
        kept_ = to;
    }

    const unsigned char* kept_;
    char* const start_;
    char* dst_;
};

}  // namespace sieveworks
