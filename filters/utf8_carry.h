// A UTF-8 sequence cut by the end of a chunk.
//
// A stage that takes UTF-8 characters whole cannot decide on bytes that so
// far begin a well-formed sequence when the chunk ends there: the next bytes
// make them one character or lone bytes. It holds them (at most three) in a
// Utf8Carry, a per-file field that startFile empties. The next chunk's
// processText first finishes the characters that start among them (resume);
// endFile takes what is still held as lone bytes (finish), as the end of the
// file leaves the sequence broken. So a stage decides every character on the
// same bytes however the chunks were cut.
//
// The callbacks get each(step, bytes): the character and a pointer to its
// bytes, which for a character that began among the held bytes is a copy.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/utf8.h"

namespace sieveworks {

class Utf8Carry {
  public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const unsigned char* data() const { return bytes_; }
    void clear() { size_ = 0; }

    // Holds [from, end), the start of a sequence that utf8Step found cut
    // short by the end of the chunk, in place of what was held.
    void hold(const unsigned char* from, const unsigned char* end) {
        size_ = static_cast<std::uint8_t>(end - from);
        if (size_ != 0) std::memcpy(bytes_, from, size_);
    }

    // Calls each(step, bytes) for every character that begins among the held
    // bytes, reading on into the chunk [p, end) as far as they need, and
    // returns how many bytes of the chunk those characters took. A chunk too
    // short to decide them joins the held bytes; nothing is called and the
    // whole chunk is taken.
    template <typename Each>
    std::size_t resume(const unsigned char* p, const unsigned char* end, Each&& each) {
        if (size_ == 0) return 0;
        const std::size_t held = size_;
        unsigned char joined[6];
        std::memcpy(joined, bytes_, held);
        // A character that begins among the held bytes ends within three
        // more.
        const std::size_t more = std::min<std::size_t>(static_cast<std::size_t>(end - p), 3);
        if (more != 0) std::memcpy(joined + held, p, more);
        const unsigned char* const joinedEnd = joined + held + more;
        const unsigned char* at = joined;
        while (at < joined + held) {
            const Utf8Step step = utf8Step(at, joinedEnd);
            if (step.length == 0) {
                hold(at, joinedEnd);
                return more;
            }
            each(step, at);
            at += step.length;
        }
        size_ = 0;
        return static_cast<std::size_t>(at - joined) - held;
    }
    template <typename Each>
    std::size_t resume(std::string_view chunk, Each&& each) {
        const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
        return resume(p, p + chunk.size(), each);
    }

    // At the end of a file: calls each(step, bytes) for every held byte as a
    // lone byte, and empties the carry.
    template <typename Each>
    void finish(Each&& each) {
        for (std::size_t i = 0; i < size_; ++i) each(Utf8Step{1, bytes_[i], true}, bytes_ + i);
        size_ = 0;
    }

  private:
    unsigned char bytes_[3] = {};
    std::uint8_t size_ = 0;
};

// Where the incomplete sequence at the end of [text, end) begins, or end.
// text must be at the start of a character.
inline const unsigned char* utf8CompleteEnd(const unsigned char* text, const unsigned char* end) {
    // Such a sequence begins at the last lead byte and holds at most three.
    for (const unsigned char* p = end; p > text && end - p < 3;) {
        --p;
        if (*p >= 0xC0) return utf8Step(p, end).length == 0 ? p : end;
        if (*p < 0x80) break;
    }
    return end;
}

// Where a chunk's own complete characters lie: [begin, end). The bytes up to
// `limit`, the chunk's end, may be read: whether a sequence just before end
// is broken can depend on them.
struct Utf8Span {
    const unsigned char* begin;
    const unsigned char* end;
    const unsigned char* limit;
};

// The common case of the above: finishes the held characters through `each`,
// holds the chunk's incomplete sequence at its end, and returns the complete
// characters in between.
template <typename Each>
Utf8Span takeUtf8(Utf8Carry& carry, std::string_view chunk, Each&& each) {
    const auto* begin = reinterpret_cast<const unsigned char*>(chunk.data());
    const auto* const end = begin + chunk.size();
    begin += carry.resume(begin, end, each);
    if (begin == end) return {end, end, end};  // the carry is decided, or holds the whole chunk
    const unsigned char* const complete = utf8CompleteEnd(begin, end);
    carry.hold(complete, end);
    return {begin, complete, end};
}

}  // namespace sieveworks
