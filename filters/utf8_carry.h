// A UTF-8 sequence cut by the end of a chunk.
//
// A stage that takes UTF-8 characters whole cannot decide on bytes that so
// far begin a well-formed sequence when the chunk ends there: the next bytes
// make them one character or lone bytes. It holds them (at most three) in a
// Utf8Carry, a per-file field that startFile empties. The next chunk's
// processText first finishes the characters that start among them
// (resumeUtf8); endFile takes what is still held as lone bytes (flushUtf8),
// as the end of the file leaves the sequence broken. So a stage decides every
// character on the same bytes however the chunks were cut.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/utf8.h"

namespace sieveworks {

struct Utf8Carry {
    unsigned char bytes[4] = {};
    std::size_t size = 0;

    bool empty() const { return size == 0; }
    void clear() { size = 0; }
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

// Holds [from, end), the incomplete sequence that utf8CompleteEnd found.
inline void holdUtf8(Utf8Carry& carry, const unsigned char* from, const unsigned char* end) {
    carry.size = static_cast<std::size_t>(end - from);
    if (carry.size != 0) std::memcpy(carry.bytes, from, carry.size);
}

// Calls each(step, bytes) for every character that begins among the held
// bytes, reading on into the chunk as far as they need, and returns how many
// bytes of the chunk those characters took. A chunk too short to decide
// them joins the held bytes (the result is then its whole size).
template <typename Each>
std::size_t resumeUtf8(Utf8Carry& carry, std::string_view chunk, Each&& each) {
    if (carry.empty()) return 0;
    const std::size_t held = carry.size;
    unsigned char joined[8];
    std::memcpy(joined, carry.bytes, held);
    // A character that begins among the held bytes ends within three more.
    const std::size_t more = std::min<std::size_t>(chunk.size(), 3);
    if (more != 0) std::memcpy(joined + held, chunk.data(), more);
    const unsigned char* const end = joined + held + more;
    const unsigned char* p = joined;
    while (p < joined + held) {
        const Utf8Step step = utf8Step(p, end);
        if (step.length == 0) {
            holdUtf8(carry, p, end);
            return chunk.size();
        }
        each(step, p);
        p += step.length;
    }
    carry.clear();
    return static_cast<std::size_t>(p - joined) - held;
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
    begin += resumeUtf8(carry, chunk, each);
    if (begin == end) return {end, end, end};  // the carry is decided, or holds the whole chunk
    const unsigned char* const complete = utf8CompleteEnd(begin, end);
    holdUtf8(carry, complete, end);
    return {begin, complete, end};
}

// At the end of a file: calls each(step, bytes) for every held byte as a lone
// byte, and empties the carry.
template <typename Each>
void flushUtf8(Utf8Carry& carry, Each&& each) {
    for (std::size_t i = 0; i < carry.size; ++i)
        each(Utf8Step{1, carry.bytes[i], true}, carry.bytes + i);
    carry.clear();
}

}  // namespace sieveworks
