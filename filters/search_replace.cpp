#include "filters/search_replace.h"

#include <algorithm>
#include <cstring>

#include "filters/byte_scan.h"
#include "filters/char_classes.h"
#include "filters/printable.h"

namespace sieveworks {

namespace {

constexpr ByteTable identityTable() {
    ByteTable t{};
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    return t;
}

constexpr ByteTable kIdentity = identityTable();

}  // namespace

TSearchAndReplace::TSearchAndReplace(std::unique_ptr<TFilter> next, std::string_view searchString,
                                     std::string_view replaceString, bool matchCase,
                                     bool wholeWords, TextEncoding textEncoding)
    : TRemoveANSIcolour(std::move(next)),
      searchText(fromPrintable(searchString.substr(0, 255))),
      replaceText(fromPrintable(replaceString.substr(0, 255))),
      caseMatch(matchCase),
      wholeWord(wholeWords),
      encoding(textEncoding),
      compare_(matchCase ? kIdentity : kAnsiUpper),
      words_(wordChars()) {
    std::memcpy(paddedReplace_.data(), replaceText.data(),
                std::min(replaceText.size(), paddedReplace_.size()));
    if (encoding == TextEncoding::Utf8) {
        prepareUtf8();
        return;
    }
    for (char& ch : searchText) ch = static_cast<char>(compare_[static_cast<unsigned char>(ch)]);
    const auto n = static_cast<int>(searchText.size());
    if (n == 0) return;
    const auto s = [this](int i) {
        return static_cast<unsigned char>(searchText[static_cast<std::size_t>(i)]);
    };

    // Classic border table: border[m] is the longest proper border of s[0, m).
    std::vector<int> border(static_cast<std::size_t>(n) + 1, 0);
    for (int m = 2, k = 0; m <= n; ++m) {
        while (k > 0 && s(k) != s(m - 1)) k = border[static_cast<std::size_t>(k)];
        if (s(k) == s(m - 1)) ++k;
        border[static_cast<std::size_t>(m)] = k;
    }
    fallback_.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int m = 1; m <= n; ++m) {
        int k = border[static_cast<std::size_t>(m)];
        if (wholeWord) {
            // The held tail of length k starts after held byte m - k - 1.
            while (k > 0 && wordChars().contains(s(m - k - 1)))
                k = border[static_cast<std::size_t>(k)];
        }
        fallback_[static_cast<std::size_t>(m)] = k;
    }
    lookahead_ = searchText.size() - (wholeWord ? 0 : 1);
    for (int b = 0; b < 256; ++b) {
        if (compare_[static_cast<std::size_t>(b)] == s(0) && firstCount_ < 2) {
            firstBytes_[firstCount_++] = static_cast<unsigned char>(b);
        }
    }
    if (n >= 2) {
        for (int b = 0; b < 256; ++b) {
            if (compare_[static_cast<std::size_t>(b)] != s(n - 1)) continue;
            if (lastCount_ == 2) {
                lastCount_ = 0;  // more than two: the first byte has to do
                break;
            }
            lastBytes_[lastCount_++] = static_cast<unsigned char>(b);
        }
    }
}

void TSearchAndReplace::refute() {
    const auto m = static_cast<std::size_t>(state);
    const auto keep = static_cast<std::size_t>(fallback_[m]);
    previousByte = static_cast<unsigned char>(searchText[m - 1]);
    emit(pendingText.data(), m - keep);
    pendingText.erase(0, m - keep);
    state = static_cast<int>(keep);
}

void TSearchAndReplace::feed(unsigned char b) {
    const unsigned char c = compare_[b];
    const auto n = static_cast<int>(searchText.size());
    for (;;) {
        const auto m = static_cast<std::size_t>(state);
        if (wholeWord && state == n) {
            if (words_.contains(c)) {
                refute();
                continue;
            }
            emitReplacement();
            pendingText.clear();
            previousByte = static_cast<unsigned char>(searchText[m - 1]);
            state = 0;
            continue;
        }
        if (c == static_cast<unsigned char>(searchText[m]) &&
            (state > 0 || !wholeWord || !words_.contains(previousByte))) {
            pendingText += static_cast<char>(b);
            ++state;
            if (!wholeWord && state == n) {
                emitReplacement();
                pendingText.clear();
                state = 0;
            }
            break;
        }
        if (state == 0) {
            const auto byte = static_cast<char>(b);
            emit(&byte, 1);
            break;
        }
        refute();
    }
    previousByte = c;
}

bool TSearchAndReplace::matchesAt(const unsigned char* p, unsigned char before) const {
    const std::size_t n = searchText.size();
    if (wholeWord && words_.contains(before)) return false;
    for (std::size_t j = 1; j < n; ++j) {
        if (compare_[p[j]] != static_cast<unsigned char>(searchText[j])) return false;
    }
    return !wholeWord || !words_.contains(compare_[p[n]]);
}

char* TSearchAndReplace::reserve(std::size_t more) {
    if (out.size() - used_ < more) growBuffer(out, std::max(used_ + more, 2 * out.size()));
    return out.data() + used_;
}

void TSearchAndReplace::emit(const char* text, std::size_t size) {
    if (size == 0) return;
    std::memcpy(reserve(size), text, size);
    used_ += size;
}

const unsigned char* TSearchAndReplace::replaceUnheld(const unsigned char* p,
                                                      const unsigned char* const end) {
    const std::size_t n = searchText.size();
    // Input from `run` on is not written yet; it goes out in one piece when
    // an occurrence ends it.
    const unsigned char* run = p;
    const auto flush = [&](const unsigned char* to) {
        if (to == run) return;
        emit(reinterpret_cast<const char*>(run), static_cast<std::size_t>(to - run));
        previousByte = compare_[to[-1]];
        run = to;
    };
    // Decides the candidate at hit, not before run, in place; false when it
    // and, for whole words, the byte after it are not all in this chunk.
    const auto decide = [&](const unsigned char* hit) {
        if (static_cast<std::size_t>(end - hit) <= lookahead_) return false;
        if (matchesAt(hit, hit > run ? compare_[hit[-1]] : previousByte)) {
            flush(hit);
            emitReplacement();
            run = hit + n;
            previousByte = compare_[run[-1]];
        }
        return true;
    };
    const unsigned char* from = p;
#if defined(__SSE2__)
    if (lastCount_ > 0) {
        // Both the first and the last byte of a candidate must fit, which
        // rules out nearly every false start at once; the candidates of 32
        // bytes are found together and taken in turn.
        //
        // Each block is also stored ahead, at the place it takes in the
        // output if nothing in it is replaced; a replacement then stores the
        // rest of the block again behind itself. So the text between
        // occurrences is never copied on its own. No read reaches further
        // than 64 bytes and the search text's length past a block's start,
        // which the loop keeps inside the chunk.
        const std::size_t last = n - 1;
        const std::size_t size = replaceText.size();
        const __m128i firstA = _mm_set1_epi8(static_cast<char>(firstBytes_[0]));
        const __m128i firstB = _mm_set1_epi8(static_cast<char>(firstBytes_[firstCount_ - 1]));
        const __m128i lastA = _mm_set1_epi8(static_cast<char>(lastBytes_[0]));
        const __m128i lastB = _mm_set1_epi8(static_cast<char>(lastBytes_[lastCount_ - 1]));
        const auto fits = [&](const unsigned char* at) {
            const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + last));
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
                _mm_or_si128(_mm_cmpeq_epi8(head, firstA), _mm_cmpeq_epi8(head, firstB)),
                _mm_or_si128(_mm_cmpeq_epi8(tail, lastA), _mm_cmpeq_epi8(tail, lastB)))));
        };
        const auto store32 = [](char* to, const unsigned char* at) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16)));
        };
        // Room for the rest of the input and the slack of the stores; a
        // longer replacement makes sure of its own growth.
        char* base = reserve(static_cast<std::size_t>(end - p) + 64) - used_;
        for (; static_cast<std::size_t>(end - from) >= n + 64; from += 32) {
            const unsigned char* stored = std::max(from, run);
            store32(base + used_ + (stored - run), stored);
            for (unsigned mask = fits(from) | fits(from + 16) << 16; mask != 0; mask &= mask - 1) {
                const unsigned char* hit = from + __builtin_ctz(mask);
                if (hit < run) continue;  // inside the occurrence just replaced
                if (!matchesAt(hit, hit > run ? compare_[hit[-1]] : previousByte)) continue;
                used_ += static_cast<std::size_t>(hit - run);
                if (size > n)
                    base = reserve(size + static_cast<std::size_t>(end - hit) + 64) - used_;
                if (size <= paddedReplace_.size()) {
                    std::memcpy(base + used_, paddedReplace_.data(), paddedReplace_.size());
                } else {
                    std::memcpy(base + used_, replaceText.data(), size);
                }
                used_ += size;
                ++replacements_;
                run = hit + n;
                previousByte = compare_[run[-1]];
                store32(base + used_, run);
            }
        }
        if (from > run) {
            used_ += static_cast<std::size_t>(from - run);
            previousByte = compare_[from[-1]];
            run = from;
        }
    }
#endif
    for (from = std::max(from, run); from < end; from = std::max(from + 1, run)) {
        from = firstCount_ == 1 ? scan::find1(from, end, firstBytes_[0])
                                : scan::findAny<2>(from, end, {firstBytes_[0], firstBytes_[1]});
        if (from == end) break;
        if (!decide(from)) {
            flush(from);
            return from;
        }
    }
    flush(end);
    return end;
}

bool TSearchAndReplace::processText(std::string_view chunk) {
    if (searchText.empty()) return pass(chunk);
    if (encoding == TextEncoding::Utf8) return processUtf8(chunk);
    used_ = 0;
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        // Nothing is held: replace in place up to a candidate that needs
        // bytes from later chunks.
        if (state == 0) p = replaceUnheld(p, end);
        if (p == end) break;
        feed(*p++);
    }
    return pass(std::string_view(out.data(), used_));
}

void TSearchAndReplace::startFile() {
    pendingText.clear();
    previousByte = 0;
    previousWord = false;
    carry.clear();
    replacements_ = 0;
    TRemoveANSIcolour::startFile();
}

bool TSearchAndReplace::endFile() {
    used_ = 0;
    // Held bytes of a cut sequence are lone bytes now; they come after the
    // pending ones and may still decide on them.
    carry.finish([this](const Utf8Step& ch, const unsigned char* at) { feedCharacter(ch, at); });
    const std::size_t n = encoding == TextEncoding::Utf8 ? keys_.size() : searchText.size();
    if (wholeWord && n != 0 && state == static_cast<int>(n)) {
        emitReplacement();
    } else {
        emit(pendingText.data(), pendingText.size());
    }
    pendingText.clear();
    state = 0;
    const bool written = pass(std::string_view(out.data(), used_));
    next->endFile();
    return written;
}

}  // namespace sieveworks
