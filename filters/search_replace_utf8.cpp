// The UTF-8 side of TSearchAndReplace: the search text as characters, found
// by the first bytes of its spellings and matched character by character.
#include "filters/search_replace.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "filters/byte_scan.h"
#include "filters/char_classes.h"
#include "platform/unicode_case.h"

namespace sieveworks {

namespace {

// Keys of lone bytes lie above every code point.
constexpr std::uint32_t kLoneKey = 0x200000;

// A character of a text that is complete: a sequence cut by its end is lone
// bytes.
Utf8Step completeStep(const unsigned char* p, const unsigned char* end) {
    // A step of length 0 means the sequence is cut by `end`. Taking one byte instead keeps the
    // loop in prepareUtf8 moving, since it advances by this length.
    const Utf8Step step = utf8Step(p, end);
    return step.length != 0 ? step : Utf8Step{1, *p, true};
}

// The character that ends at `at`, given that `begin` (before `at`) and `at`
// are character boundaries.
Utf8Step characterBefore(const unsigned char* begin, const unsigned char* at) {
    const unsigned char last = at[-1];
    if (last < 0x80) return {1, last, false};
    // Walks back over continuation bytes to a lead byte and accepts it only if its sequence ends
    // exactly at `at`. For E2 82 AC the lead is found at k = 3 and the length is 3; for E2 82 AC
    // 80 it is found at k = 4, the length is still 3, so the final 80 is a lone byte.
    for (std::ptrdiff_t k = 1; k <= 4 && at - k >= begin; ++k) {
        const unsigned char b = at[-k];
        if (b >= 0xC0) {
            const Utf8Step step = utf8Step(at - k, at);
            if (step.length == static_cast<std::size_t>(k)) return step;
            break;
        }
        if (b < 0x80) break;
    }
    return {1, last, true};
}

// Every code point whose simple case folding is another, by that folding.
const std::vector<std::pair<char32_t, char32_t>>& foldedFrom() {
    // Built once, on the first call. Sorting by folding puts all code points that share one next
    // to each other, which the lower_bound in prepareUtf8 relies on.
    static const std::vector<std::pair<char32_t, char32_t>> pairs = [] {
        std::vector<std::pair<char32_t, char32_t>> found;
        for (char32_t cp = 0; cp < unicode_table::kEnd; ++cp) {
            // Surrogates have no UTF-8 encoding, so they can never be a spelling.
            if (cp >= 0xD800 && cp < 0xE000) continue;
            const char32_t folded = unicodeFold(cp);
            if (folded != cp) found.emplace_back(folded, cp);
        }
        std::sort(found.begin(), found.end());
        return found;
    }();
    return pairs;
}

}  // namespace

// Two characters match exactly when their keys are equal. The added bit keeps lone bytes apart:
// with caseMatch a lone E9 gets 0x2000E9, while the character U+00E9 gets 0xE9.
std::uint32_t TSearchAndReplace::keyOf(const Utf8Step& ch) const {
    // ASCII folds as Windows-1252 lower-cases it.
    if (ch.codePoint < 0x80 && !ch.lone) return caseMatch ? ch.codePoint : kAnsiLower[ch.codePoint];
    if (ch.lone) {
        const auto b = static_cast<std::uint8_t>(ch.codePoint);
        return kLoneKey | (caseMatch ? b : kAnsiUpper[b]);
    }
    return caseMatch ? ch.codePoint : unicodeFold(ch.codePoint);
}

// Derives the search tables from searchText. It appends to keys_ and wordKeys_ and counts on from
// the present startCount_ and secondCount_, so it relies on all of them starting out empty.
void TSearchAndReplace::prepareUtf8() {
    const auto* p = scan::bytes(searchText.data());
    const auto* const end = p + searchText.size();
    std::vector<Utf8Step> characters;
    for (; p < end; p += characters.back().length) {
        characters.push_back(completeStep(p, end));
        keys_.push_back(keyOf(characters.back()));
        wordKeys_.push_back(isWordChar(characters.back()));
    }
    const auto n = static_cast<int>(keys_.size());
    if (n == 0) return;

    // The border table of the byte search, over characters.
    std::vector<int> border(static_cast<std::size_t>(n) + 1, 0);
    // border[m] is the length of the longest proper prefix of the first m keys that is also their
    // suffix. For "abab", border[3] is 1 ("a") and border[4] is 2 ("ab").
    for (int m = 2, k = 0; m <= n; ++m) {
        while (k > 0 &&
               keys_[static_cast<std::size_t>(k)] != keys_[static_cast<std::size_t>(m - 1)])
            k = border[static_cast<std::size_t>(k)];
        if (keys_[static_cast<std::size_t>(k)] == keys_[static_cast<std::size_t>(m - 1)]) ++k;
        border[static_cast<std::size_t>(m)] = k;
    }
    fallback_.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int m = 1; m <= n; ++m) {
        int k = border[static_cast<std::size_t>(m)];
        // A tail of k characters starts at index m - k, so the character before it is at m - k -
        // 1. If that is a word character, the tail cannot begin a whole word and the next shorter
        // border is tried. For "aa", border[2] is 1 but fallback_[2] becomes 0.
        if (wholeWord) {
            while (k > 0 && wordKeys_[static_cast<std::size_t>(m - k - 1)])
                k = border[static_cast<std::size_t>(k)];
        }
        fallback_[static_cast<std::size_t>(m)] = k;
    }

    // Candidates are found by the bytes an occurrence may begin with and,
    // where there are few, the bytes that may follow the first: the first
    // two bytes of every spelling of the text's first characters.
    const auto spellings = [&](std::size_t i) {
        std::vector<std::string> found;
        const Utf8Step& ch = characters[i];
        char encoded[4];
        const auto add = [&](char32_t cp) { found.emplace_back(encoded, appendUtf8(encoded, cp)); };
        if (ch.lone) {
            for (char32_t b = 0x80; b < 0x100; ++b)
                if (keyOf(Utf8Step{1, b, true}) == keys_[i])
                    found.emplace_back(1, static_cast<char>(b));
        } else if (caseMatch) {
            add(ch.codePoint);
        } else {
            // The folded form and every code point folding to it can start a match. For "k" these
            // are "k", "K" and the Kelvin sign U+212A, whose first byte is E2.
            add(keys_[i]);
            const auto& pairs = foldedFrom();
            for (auto it = std::lower_bound(pairs.begin(), pairs.end(),
                                            std::pair<char32_t, char32_t>(keys_[i], 0));
                 it != pairs.end() && it->first == keys_[i]; ++it)
                add(it->second);
        }
        return found;
    };
    // Keeps distinct bytes while they fit, but goes on counting past four. A count above four
    // therefore means only that the list is incomplete, not how many distinct bytes there are.
    const auto note = [](std::array<unsigned char, 4>& list, int& count, unsigned char b) {
        for (int k = 0; k < std::min(count, 4); ++k)
            if (list[static_cast<std::size_t>(k)] == b) return;
        if (count < 4) list[static_cast<std::size_t>(count)] = b;
        ++count;
    };
    bool pairs = true;
    for (const std::string& spelling : spellings(0)) {
        const auto b = static_cast<unsigned char>(spelling[0]);
        startSet_.insert(b);
        note(starts_, startCount_, b);
        // A byte inside a character may look like the start of a lone one.
        if (b >= 0x80 && b < 0xC0) startsInside_ = true;
        // The second byte of an occurrence lies inside its first character if that has several
        // bytes, otherwise it is the first byte of the next character. A text of one single-byte
        // character can be followed by anything, so pairs cannot be used. "ab" without caseMatch
        // gives starts a, A and seconds b, B.
        if (spelling.size() >= 2) {
            note(seconds_, secondCount_, static_cast<unsigned char>(spelling[1]));
        } else if (n >= 2) {
            for (const std::string& next : spellings(1))
                note(seconds_, secondCount_, static_cast<unsigned char>(next[0]));
        } else {
            pairs = false;
        }
    }
    if (!pairs || secondCount_ > 4) secondCount_ = 0;
    // The lists are read four at a time: the first byte fills the rest.
    for (int k = std::min(startCount_, 4); k < 4; ++k)
        starts_[static_cast<std::size_t>(k)] = starts_[0];
    // Padding with a byte already listed adds no new hits. If secondCount_ is 0, nextCandidate
    // does not read this list.
    for (int k = std::min(secondCount_, 4); k < 4; ++k)
        seconds_[static_cast<std::size_t>(k)] = seconds_[0];
}

// Gives up the current start: writes the oldest held characters and keeps the longest tail that
// may still begin an occurrence. Needs state > 0. With "aab" sought and "aa" held, fallback_[2] is
// 1, so one "a" goes out and one stays.
void TSearchAndReplace::refuteCharacters() {
    const auto m = static_cast<std::size_t>(state);
    const auto keep = static_cast<std::size_t>(fallback_[m]);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < m - keep; ++i) bytes += pendingSizes_[i];
    // Read again only once state is 0; then the last held character is the one just before the
    // incoming character.
    previousWord = wordKeys_[m - 1];
    emit(pendingText.data(), bytes);
    pendingText.erase(0, bytes);
    std::copy(pendingSizes_.begin() + static_cast<std::ptrdiff_t>(m - keep),
              pendingSizes_.begin() + static_cast<std::ptrdiff_t>(m), pendingSizes_.begin());
    state = static_cast<int>(keep);
}

// Advances the match held across chunks by one character. The same character is offered again
// after each failure; refuteCharacters shortens state every time, so the loop ends with the
// character either held or written.
void TSearchAndReplace::feedCharacter(const Utf8Step& ch, const unsigned char* bytes) {
    const std::uint32_t key = keyOf(ch);
    const bool word = isWordChar(ch);
    const auto n = static_cast<int>(keys_.size());
    for (;;) {
        const auto m = static_cast<std::size_t>(state);
        // A complete occurrence has been waiting for this character. A word character refutes it;
        // any other confirms it and is then tried itself as a new start, with the last matched
        // character as its predecessor.
        if (wholeWord && state == n) {
            if (word) {
                refuteCharacters();
                continue;
            }
            emitReplacement();
            pendingText.clear();
            previousWord = wordKeys_[m - 1];
            state = 0;
            continue;
        }
        // The word condition is tested only for a first character, because fallback_ already
        // leaves out tails that start after a word character.
        if (key == keys_[m] && (state > 0 || !wholeWord || !previousWord)) {
            pendingText.append(reinterpret_cast<const char*>(bytes), ch.length);
            pendingSizes_[m] = static_cast<std::uint8_t>(ch.length);
            ++state;
            if (!wholeWord && state == n) {
                emitReplacement();
                pendingText.clear();
                state = 0;
            }
            break;
        }
        if (state == 0) {
            emit(reinterpret_cast<const char*>(bytes), ch.length);
            break;
        }
        refuteCharacters();
    }
    previousWord = word;
}

TSearchAndReplace::Verdict TSearchAndReplace::matchUtf8At(const unsigned char* p,
                                                          const Utf8Span& text, bool before,
                                                          const unsigned char*& after) const {
    if (wholeWord && before) return Verdict::NoMatch;
    for (const std::uint32_t key : keys_) {
        // Every character so far matched, so only the next chunk can decide. The caller then hands
        // the candidate to feedCharacter.
        if (p == text.end) return Verdict::Undecided;
        const Utf8Step ch = utf8Step(p, text.limit);
        if (keyOf(ch) != key) return Verdict::NoMatch;
        p += ch.length;
    }
    if (wholeWord) {
        if (p == text.end) return Verdict::Undecided;
        if (isWordChar(utf8Step(p, text.limit))) return Verdict::NoMatch;
    }
    after = p;
    return Verdict::Match;
}

namespace {

#if defined(__SSE2__)
bool haveAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// scan::findPair 32 bytes at a time, for F and S bytes (lists padded with
// repeats).
template <int F, int S>
__attribute__((target("avx2"))) const unsigned char* findPairAvx2(const unsigned char* p,
                                                                  const unsigned char* end,
                                                                  const unsigned char* first,
                                                                  const unsigned char* second) {
    __m256i firsts[F];
    __m256i seconds[S];
    for (int k = 0; k < F; ++k) firsts[k] = _mm256_set1_epi8(static_cast<char>(first[k]));
    for (int k = 0; k < S; ++k) seconds[k] = _mm256_set1_epi8(static_cast<char>(second[k]));
    // The two loads together read p[0] to p[32], which is 33 bytes, hence more than 32 must
    // remain.
    for (; end - p > 32; p += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        __m256i hitA = _mm256_cmpeq_epi8(a, firsts[0]);
        __m256i hitB = _mm256_cmpeq_epi8(b, seconds[0]);
        for (int k = 1; k < F; ++k) hitA = _mm256_or_si256(hitA, _mm256_cmpeq_epi8(a, firsts[k]));
        for (int k = 1; k < S; ++k) hitB = _mm256_or_si256(hitB, _mm256_cmpeq_epi8(b, seconds[k]));
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(hitA, hitB)));
        // Bit k is set when p[k] is a listed first byte and p[k + 1] a listed second byte, so the
        // lowest bit is the earliest candidate.
        if (mask != 0) return p + __builtin_ctz(mask);
    }
    return scan::findPair(p, end, first, F, second, S);
}
#endif

}  // namespace

// Returns a position that may start an occurrence, or `end`. First and second bytes are tested
// independently, so a hit can be false and has to be checked by matchUtf8At.
const unsigned char* TSearchAndReplace::nextCandidate(const unsigned char* p,
                                                      const unsigned char* end) const {
    if (secondCount_ > 0 && startCount_ <= 4) {
#if defined(__SSE2__)
        if (haveAvx2()) {
            // Because of the padding, a list of one byte can be searched as two and a list of
            // three as four.
            const bool twoFirst = startCount_ <= 2;
            const bool twoSecond = secondCount_ <= 2;
            const unsigned char* f = starts_.data();
            const unsigned char* s = seconds_.data();
            if (twoFirst && twoSecond) return findPairAvx2<2, 2>(p, end, f, s);
            if (twoFirst) return findPairAvx2<2, 4>(p, end, f, s);
            if (twoSecond) return findPairAvx2<4, 2>(p, end, f, s);
            return findPairAvx2<4, 4>(p, end, f, s);
        }
#endif
        return scan::findPair(p, end, starts_.data(), 4, seconds_.data(), 4);
    }
    switch (startCount_) {
        case 1:
            return scan::find1(p, end, starts_[0]);
        case 2:
            return scan::findAny<2>(p, end, {starts_[0], starts_[1]});
        case 3:
            return scan::findAny<3>(p, end, {starts_[0], starts_[1], starts_[2]});
        case 4:
            return scan::findAny<4>(p, end, starts_);
        default:
            // With more than four start bytes the list is incomplete; the set holds them all.
            return scan::findIn(p, end, startSet_);
    }
}

namespace {

// Whether a character begins at q, given that one begins at `begin`.
bool beginsCharacter(const unsigned char* begin, const unsigned char* q,
                     const unsigned char* limit) {
    if (*q < 0x80 || *q >= 0xC0) return true;
    // A character has at most three continuation bytes, so looking further back is pointless. In
    // E2 82 AC the AC is at k = 2 and the length 3 exceeds that, so it is inside. In C3 A9 A9 the
    // last byte is at k = 2 and the length is 2, so it begins a character.
    for (std::ptrdiff_t k = 1; k <= 3 && q - k >= begin; ++k) {
        const unsigned char b = q[-k];
        if (b < 0x80) return true;
        if (b >= 0xC0) {
            const std::size_t length = utf8Step(q - k, limit).length;
            return length != 0 && length <= static_cast<std::size_t>(k);
        }
    }
    return true;
}

}  // namespace

// As replaceUnheld, on whole characters: candidates are found by their first
// bytes and checked in place.
const unsigned char* TSearchAndReplace::replaceUnheldUtf8(const unsigned char* p,
                                                          const Utf8Span& text) {
    // Input from `run` on is not yet written, while `from` is where the search goes on. Unchanged
    // stretches are thus emitted in one piece when a match, an undecided candidate or the end of
    // the text stops them.
    const unsigned char* run = p;
    const auto flush = [&](const unsigned char* to) {
        if (to == run) return;
        emit(reinterpret_cast<const char*>(run), static_cast<std::size_t>(to - run));
        previousWord = isWordChar(characterBefore(run, to));
        run = to;
    };
    const unsigned char* from = p;
    while (from < text.end) {
        from = nextCandidate(from, text.end);
        if (from == text.end) break;
        if (startsInside_ && !beginsCharacter(run, from, text.limit)) {
            ++from;
            continue;
        }
        // Nothing before `run` may be looked at, as it may belong to a replaced occurrence or an
        // earlier chunk; previousWord already describes that character.
        const bool before = from == run ? previousWord : isWordChar(characterBefore(run, from));
        const unsigned char* after = nullptr;
        switch (matchUtf8At(from, text, before, after)) {
            case Verdict::Undecided:
                // Writing the text before the candidate also updates previousWord, so
                // feedCharacter judges the candidate's start by the same character as matchUtf8At
                // did.
                flush(from);
                return from;
            case Verdict::Match:
                flush(from);
                emitReplacement();
                run = from = after;
                previousWord = wordKeys_.back();
                break;
            case Verdict::NoMatch:
                // Stepping over the whole character keeps `from` on a character boundary.
                from += utf8Step(from, text.limit).length;
                break;
        }
    }
    flush(text.end);
    return text.end;
}

bool TSearchAndReplace::processUtf8(std::string_view chunk) {
    used_ = 0;
    // A sequence cut by the last chunk is completed and fed first, since its bytes come before the
    // rest of this chunk.
    const Utf8Span text =
        takeUtf8(carry, chunk,
                 [this](const Utf8Step& ch, const unsigned char* at) { feedCharacter(ch, at); });
    const unsigned char* p = text.begin;
    while (p < text.end) {
        // In-place search is possible only while nothing is held. An undecided candidate is fed
        // character by character until state returns to 0, and then the fast search resumes.
        if (state == 0) p = replaceUnheldUtf8(p, text);
        if (p == text.end) break;
        const Utf8Step ch = utf8Step(p, text.limit);
        feedCharacter(ch, p);
        p += ch.length;
    }
    return pass(std::string_view(out.data(), used_));
}

}  // namespace sieveworks
