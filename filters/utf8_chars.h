// Characters of UTF-8 text as the stages meet them: in chunks, with lone
// bytes among them (see platform/utf8.h for how bytes are cut into
// characters).
//
// A chunk may end inside a sequence that is well formed so far; only the
// next bytes decide whether it is one character or lone bytes. A stage keeps
// those bytes in a Utf8Carry, lets it finish them with the start of the next
// chunk, and at the end of the file takes them as the lone bytes they then
// are. So the characters a stage sees never depend on where chunks were cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sieveworks::utf8 {

using Byte = unsigned char;

inline bool isContinuation(Byte b) { return (b & 0xC0) == 0x80; }

// utf8Step for text that ends for good at `end` (a line end or another ASCII
// byte follows, or nothing will): a sequence cut short there is lone bytes.
inline Utf8Step stepTo(const Byte* p, const Byte* end) {
    const Utf8Step step = utf8Step(p, end);
    return step.length != 0 ? step : Utf8Step{1, *p, true};
}

// The first byte from 0x80 on in [p, end), or end.
inline const Byte* findHigh(const Byte* p, const Byte* end) {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
        if (mask != 0) return p + __builtin_ctz(mask);
        p += 16;
    }
#endif
    while (p < end && *p < 0x80) ++p;
    return p;
}

// The start of the last character of [begin, end), which is not empty.
// `begin` is the start of a character and [begin, end) ends for good (see
// stepTo). A lead byte always starts a character, so the last one is found
// from the end without decoding the text before it.
inline const Byte* lastCharStart(const Byte* begin, const Byte* end) {
    const Byte* last = end - 1;
    if (!isContinuation(*last)) return last;
    const Byte* lead = last;
    while (lead > begin && last - lead < 3 && isContinuation(*lead)) --lead;
    if (!isContinuation(*lead) && stepTo(lead, end).length == static_cast<std::size_t>(end - lead))
        return lead;
    return last;
}

// The end of the character that holds the byte at `at`: `at` itself when a
// character starts there. The character must lie whole in [begin, end), and
// `begin` must start a character.
inline const Byte* charEnd(const Byte* begin, const Byte* at, const Byte* end) {
    if (!isContinuation(*at)) return at;
    const Byte* lead = at;
    while (lead > begin && at - lead < 3 && isContinuation(*lead)) --lead;
    if (isContinuation(*lead)) return at;
    const Byte* const after = lead + stepTo(lead, end).length;
    return after > at ? after : at;
}

// The first bytes of a sequence that a chunk ended inside: at most three,
// well formed so far.
class Utf8Carry {
  public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const Byte* data() const { return bytes_; }
    void clear() { size_ = 0; }

    // Keeps [from, end): the bytes from the start of a sequence that utf8Step
    // found cut short by the end of the chunk.
    void hold(const Byte* from, const Byte* end) {
        const auto n = static_cast<std::size_t>(end - from);
        std::memcpy(bytes_ + size_, from, n);
        size_ = static_cast<std::uint8_t>(size_ + n);
    }

    // Finishes the held bytes with the first bytes of the next chunk [p,
    // end): calls each(bytes, step) for every character that starts in the
    // held bytes (`bytes` points at a copy of its bytes) and returns how many
    // bytes of the chunk those characters took. When the chunk ends before
    // the held sequence is decided, its bytes are held too, nothing is
    // called, and the whole chunk is taken.
    template <typename Each>
    std::size_t resume(const Byte* p, const Byte* end, Each&& each) {
        if (size_ == 0) return 0;
        Byte joined[7];
        const std::size_t held = size_;
        const std::size_t taken = std::min<std::size_t>(4, static_cast<std::size_t>(end - p));
        std::memcpy(joined, bytes_, held);
        if (taken > 0) std::memcpy(joined + held, p, taken);
        const Byte* const joinedEnd = joined + held + taken;
        // Every character that starts in the held bytes ends within three
        // bytes of the chunk, so four are enough to decide, unless the chunk
        // is shorter than that.
        const Byte* at = joined;
        while (at < joined + held) {
            const Utf8Step step = utf8Step(at, joinedEnd);
            if (step.length == 0) {
                const auto rest = static_cast<std::size_t>(joinedEnd - at);
                std::memmove(bytes_, at, rest);
                size_ = static_cast<std::uint8_t>(rest);
                return taken;
            }
            each(at, step);
            at += step.length;
        }
        size_ = 0;
        return static_cast<std::size_t>(at - (joined + held));
    }

    // At the end of the file the held bytes are lone bytes: calls each(bytes,
    // step) for every one of them and empties the carry.
    template <typename Each>
    void finish(Each&& each) {
        for (std::size_t i = 0; i < size_; ++i) each(bytes_ + i, Utf8Step{1, bytes_[i], true});
        size_ = 0;
    }

  private:
    Byte bytes_[3];
    std::uint8_t size_ = 0;
};

}  // namespace sieveworks::utf8
