#include "filters/blanks.h"

#include <algorithm>
#include <cstring>

#include "filters/byte_scan.h"
#include "filters/splice.h"

namespace sieveworks {

namespace {

constexpr bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }
constexpr bool isLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

// Held blanks up to this many go out with the chunk that shows them to be
// inner blanks; a longer run goes out ahead of it in pieces of this size.
constexpr std::size_t kHeldPiece = 16384;

// A held run that grew past this gives its memory back when it is cleared.
constexpr std::size_t kKeptRunMemory = 4096;

// Where the content of the line piece [p, lineEnd) ends: past its last byte
// that is not a blank, or at p.
const unsigned char* lastContentEnd(const unsigned char* p, const unsigned char* lineEnd) {
#if defined(__SSE2__)
    // A long run of blanks is looked at sixteen bytes at a time.
    while (lineEnd - p >= 16 && isBlank(lineEnd[-1])) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lineEnd - 16));
        const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')))));
        const unsigned others = ~blanks & 0xFFFFu;
        if (others != 0) return lineEnd - 16 + (32 - __builtin_clz(others));
        lineEnd -= 16;
    }
#endif
    while (lineEnd > p && isBlank(lineEnd[-1])) --lineEnd;
    return lineEnd;
}

// Writes `size` blanks (at most 64), a tab for each set bit of `tabs` from
// the lowest on and a space for each other.
void spellBlanks(char* dst, std::uint64_t tabs, unsigned size) {
    const std::uint64_t all = size == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
    tabs &= all;
    if (tabs == 0 || tabs == all) {
        std::memset(dst, tabs == 0 ? ' ' : '\t', size);
        return;
    }
    unsigned j = 0;
#if defined(__SSE2__)
    // Sixteen at a time: each byte picks its bit, and a set one turns the
    // space into a tab.
    const __m128i bitOfByte = _mm_set1_epi64x(static_cast<long long>(0x8040201008040201u));
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i spaceToTab = _mm_set1_epi8(' ' ^ '\t');
    for (; j + 16 <= size; j += 16) {
        const std::uint64_t low = tabs >> j & 0xFFu;
        const std::uint64_t high = tabs >> (j + 8) & 0xFFu;
        const __m128i spread = _mm_set_epi64x(static_cast<long long>(high * 0x0101010101010101u),
                                              static_cast<long long>(low * 0x0101010101010101u));
        const __m128i isTab = _mm_cmpeq_epi8(_mm_and_si128(spread, bitOfByte), bitOfByte);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j),
                         _mm_xor_si128(space, _mm_and_si128(isTab, spaceToTab)));
    }
#endif
    for (; j < size; ++j) dst[j] = (tabs >> j & 1u) != 0 ? '\t' : ' ';
}

// Writes `copies` words of 64 blanks, each spelled by `tabs`.
void spellWords(char* dst, std::uint64_t tabs, std::size_t copies) {
    if (tabs == 0 || tabs == ~std::uint64_t{0}) {
        std::memset(dst, tabs == 0 ? ' ' : '\t', 64 * copies);
        return;
    }
    spellBlanks(dst, tabs, 64);
    for (std::size_t k = 1; k < copies; ++k) std::memcpy(dst + 64 * k, dst, 64);
}

#if defined(__SSE2__)
// Sixteen bytes of whitespace squeezing: every blank becomes a space, and a
// blank is dropped when the byte before it was one too.
struct SqueezedBlock {
    __m128i spaced;
    unsigned keep;
    unsigned inRun;  // whether the block ends in a blank
};

inline SqueezedBlock squeezeBlock(const unsigned char* in, unsigned inRun) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i blank =
        _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
    const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(blank));
    const unsigned drop = blanks & ((blanks << 1) | inRun);
    return {_mm_or_si128(_mm_andnot_si128(blank, v), _mm_and_si128(blank, space)), ~drop & 0xFFFFu,
            blanks >> 15 & 1u};
}

// Both loops take the whole blocks from i on, advance i and inRun, and
// return how many bytes they wrote at dst; sixteen bytes of slack are
// needed. Nearly every block of ordinary text loses a byte or keeps all,
// without a pattern, so the shuffle compacts each one without a branch.
__attribute__((target("ssse3"))) std::size_t squeezeShuffle(const unsigned char* in, std::size_t n,
                                                            char* dst, std::size_t& i,
                                                            unsigned& inRun) {
    std::size_t kept = 0;
    for (; i + 16 <= n; i += 16) {
        const SqueezedBlock block = squeezeBlock(in + i, inRun);
        kept += scan::compactShuffle(block.spaced, block.keep, dst + kept);
        inRun = block.inRun;
    }
    return kept;
}

std::size_t squeezePlain(const unsigned char* in, std::size_t n, char* dst, std::size_t& i,
                         unsigned& inRun) {
    std::size_t kept = 0;
    for (; i + 16 <= n; i += 16) {
        const SqueezedBlock block = squeezeBlock(in + i, inRun);
        if (block.keep == 0xFFFFu) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + kept), block.spaced);
            kept += 16;
        } else {
            alignas(16) unsigned char bytes[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(bytes), block.spaced);
            kept += scan::compact(bytes, dst + kept, block.keep, 16);
        }
        inRun = block.inRun;
    }
    return kept;
}

// Drops the trailing blanks of the lines from p, which starts a line, on,
// 64 bytes at a time while the byte after the block can be read; returns
// where the last line end seen leaves off.
const unsigned char* dropTrailingBlanks(const unsigned char* p, const unsigned char* end,
                                        Splice& output) {
    const unsigned char* lineStart = p;
    for (; end - p > 64; p += 64) {
        const std::uint64_t lineEnds = scan::matches64<2>(p, {'\r', '\n'});
        const std::uint64_t blanks = scan::matches64<2>(p, {' ', '\t'});
        const std::uint64_t lineEndAfter = isLineEnd(p[64]) ? 1 : 0;
        // Each run's last blank, when a line end follows it.
        std::uint64_t lasts = blanks & ((lineEnds >> 1) | lineEndAfter << 63);
        for (; lasts != 0; lasts &= lasts - 1) {
            const unsigned char* runEnd = p + __builtin_ctzll(lasts) + 1;
            const unsigned char* run = runEnd - 1;
            while (isBlank(run[-1])) --run;  // a line end stops it
            output.drop(run, runEnd);
        }
        if (lineEndAfter != 0) {
            lineStart = p + 65;
        } else if (lineEnds != 0) {
            lineStart = p + 64 - __builtin_clzll(lineEnds);
        }
    }
    return lineStart;
}
#endif

// One byte of TRemoveBlankLines: the state after it, and whether it stays.
constexpr int blankLineStep(int state, unsigned char c, bool& keep) {
    keep = true;
    switch (state) {
        case 0:
            if (c == '\r') {
                keep = false;
                return 1;
            }
            if (c == '\n') {
                keep = false;
                return 0;
            }
            return 2;
        case 1:
            if (isLineEnd(c)) {
                keep = false;
                return 0;
            }
            return 2;
        case 2:
            return c == '\n' ? 0 : c == '\r' ? 3 : 2;
        default:  // 3
            if (c == '\n') return 0;
            if (c == '\r') {
                keep = false;
                return 1;
            }
            return 2;
    }
}

}  // namespace

void BlankRun::append(const unsigned char* p, std::size_t n) {
    size_ += n;
    const auto pushBlank = [this](unsigned char c) {
        tail_ |= static_cast<std::uint64_t>(c == '\t') << tailSize_;
        if (++tailSize_ == 64) {
            pushWord(tail_);
            tail_ = 0;
            tailSize_ = 0;
        }
    };
    for (; n > 0 && tailSize_ > 0; --n) pushBlank(*p++);
#if defined(__SSE2__)
    for (; n >= 64; n -= 64, p += 64) pushWord(scan::matches64<1>(p, {'\t'}));
#endif
    for (; n > 0; --n) pushBlank(*p++);
}

void BlankRun::pushWord(std::uint64_t tabs) {
    if (words_.empty() || words_.back() != tabs) {
        words_.push_back(tabs);
        return;
    }
    const std::size_t last = words_.size() - 1;
    if (repeats_.empty() || repeats_.back().word != last) {
        repeats_.push_back({last, 1});
    } else {
        ++repeats_.back().copies;
    }
}

void BlankRun::clear() {
    size_ = 0;
    tail_ = 0;
    tailSize_ = 0;
    if (memoryUsed() > kKeptRunMemory) {
        std::vector<std::uint64_t>().swap(words_);
        std::vector<Repeat>().swap(repeats_);
    } else {
        words_.clear();
        repeats_.clear();
    }
}

std::size_t BlankRun::memoryUsed() const {
    return words_.capacity() * sizeof(std::uint64_t) + repeats_.capacity() * sizeof(Repeat);
}

std::size_t BlankRun::Reader::read(char* dst, std::size_t room) {
    const std::vector<std::uint64_t>& words = run_.words_;
    std::size_t written = 0;
    while (room - written >= 64) {
        if (copiesLeft_ == 0) {
            if (word_ == words.size()) break;
            copiesLeft_ = 1;
            if (repeat_ < run_.repeats_.size() && run_.repeats_[repeat_].word == word_) {
                copiesLeft_ += run_.repeats_[repeat_++].copies;
            }
            ++word_;
        }
        const std::size_t copies = std::min(copiesLeft_, (room - written) / 64);
        spellWords(dst + written, words[word_ - 1], copies);
        written += 64 * copies;
        copiesLeft_ -= copies;
    }
    if (word_ == words.size() && copiesLeft_ == 0 && !tailDone_ &&
        run_.tailSize_ <= room - written) {
        spellBlanks(dst + written, run_.tail_, run_.tailSize_);
        written += run_.tailSize_;
        tailDone_ = true;
    }
    return written;
}

TRemoveBlanksFromSOL::TRemoveBlanksFromSOL(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveBlanksFromSOL::processText(std::string_view chunk) {
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    Splice output(p, outBuffer(chunk.size()));
#if defined(__SSE2__)
    // 64 bytes at a time as bit masks. A run of blanks is dropped when it
    // starts a line: right after a line end, or at the block's start when
    // the byte before was a line end or dropped. Adding the runs' first bits
    // to the blanks clears exactly those runs.
    std::uint64_t atLineStart = state == 0 ? 1 : 0;
    for (; end - p >= 64; p += 64) {
        const std::uint64_t lineEnds = scan::matches64<2>(p, {'\r', '\n'});
        const std::uint64_t blanks = scan::matches64<2>(p, {' ', '\t'});
        const std::uint64_t firsts = blanks & ((lineEnds << 1) | atLineStart);
        const std::uint64_t dropped = blanks & ~(blanks + firsts);
        atLineStart = (lineEnds | dropped) >> 63;
        scan::forEachRun(dropped, p, [&output](const unsigned char* from, const unsigned char* to) {
            output.drop(from, to);
        });
    }
    state = atLineStart != 0 ? 0 : 1;
#endif
    while (p < end) {
        if (state == 0) {
            const auto* text = p;
            while (text < end && isBlank(*text)) ++text;
            output.drop(p, text);
            p = text;
            if (p == end) break;
            if (isLineEnd(*p)) {
                ++p;
                continue;
            }
            state = 1;
        }
        const auto* lineEnd = scan::findLineEnd(p, end);
        if (lineEnd == end) break;
        state = 0;
        p = lineEnd + 1;
    }
    return pass(output.finish(end));
}

TRemoveBlanksFromEOL::TRemoveBlanksFromEOL(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveBlanksFromEOL::processText(std::string_view chunk) {
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    // One line piece at a time: its content ends at its last non-blank.
    const auto* lineEnd = scan::findLineEnd(p, end);
    const auto* contentEnd = lastContentEnd(p, lineEnd);
    // Only the first piece can follow held blanks, and when it has content
    // they were inner blanks.
    const bool heldAreInner = contentEnd > p && !pendingBlanks.empty();
    bool heldWritten = true;
    if (heldAreInner && pendingBlanks.size() > kHeldPiece) heldWritten = passHeldBlanks();
    Splice output(p, outBuffer((heldAreInner ? pendingBlanks.size() : 0) + chunk.size()));
    if (heldAreInner && !pendingBlanks.empty()) {
        char blanks[1024];
        BlankRun::Reader reader(pendingBlanks);
        for (std::size_t n; (n = reader.read(blanks, sizeof blanks)) > 0;) {
            output.insert(p, blanks, n);
        }
        pendingBlanks.clear();
    }
    [[maybe_unused]] bool blocksDone = false;
    for (;;) {
        output.drop(contentEnd, lineEnd);
        if (lineEnd == end) {
            pendingBlanks.append(contentEnd, static_cast<std::size_t>(end - contentEnd));
            break;
        }
        pendingBlanks.clear();
        p = lineEnd + 1;
#if defined(__SSE2__)
        if (!blocksDone) {
            // Past the first line end nothing is held: go on 64 bytes at a
            // time, looking only at the blanks right before a line end.
            blocksDone = true;
            p = dropTrailingBlanks(p, end, output);
        }
#endif
        if (p == end) break;
        lineEnd = scan::findLineEnd(p, end);
        contentEnd = lastContentEnd(p, lineEnd);
    }
    state = pendingBlanks.empty() ? 0 : 1;
    const bool written = pass(output.finish(end));
    return written && heldWritten;
}

bool TRemoveBlanksFromEOL::passHeldBlanks() {
    char* const piece = outBuffer(kHeldPiece);
    BlankRun::Reader reader(pendingBlanks);
    bool written = true;
    for (std::size_t n; written && (n = reader.read(piece, kHeldPiece)) > 0;) {
        written = pass(std::string_view(piece, n));
    }
    pendingBlanks.clear();
    return written;
}

void TRemoveBlanksFromEOL::startFile() {
    pendingBlanks.clear();
    TRemoveANSIcolour::startFile();
}

TRemoveBlankLines::TRemoveBlankLines(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveBlankLines::processText(std::string_view chunk) {
    const auto* p = scan::bytes(chunk.data());
    const auto* const begin = p;
    const auto* const end = p + chunk.size();
    Splice output(p, outBuffer(chunk.size()));
#if defined(__SSE2__)
    if (end - p >= 64) {
        // Whether a line end stays depends on the two bytes before it
        // alone: a CR stays after content, an LF after content or after a CR
        // that stayed. The state stands for the bytes before the chunk.
        std::uint64_t content1 = state == 2 ? 1 : 0;
        std::uint64_t cr1 = state == 1 || state == 3 ? 1 : 0;
        std::uint64_t content2 = state == 3 ? 1 : 0;
        for (; end - p >= 64; p += 64) {
            const std::uint64_t crs = scan::matches64<1>(p, {'\r'});
            const std::uint64_t lfs = scan::matches64<1>(p, {'\n'});
            const std::uint64_t content = ~(crs | lfs);
            const std::uint64_t afterContent = content << 1 | content1;
            const std::uint64_t afterCr = crs << 1 | cr1;
            const std::uint64_t twoAfterContent = content << 2 | content1 << 1 | content2;
            const std::uint64_t kept =
                (crs & afterContent) | (lfs & (afterContent | (afterCr & twoAfterContent)));
            content1 = content >> 63;
            cr1 = crs >> 63;
            content2 = content >> 62 & 1;
            scan::forEachRun((crs | lfs) & ~kept, p,
                             [&output](const unsigned char* from, const unsigned char* to) {
                                 output.drop(from, to);
                             });
        }
        // The exact state follows from the last content byte on, or, if
        // there is none, from the chunk's start.
        const unsigned char* q = p;
        while (q > begin && isLineEnd(q[-1])) --q;
        int replayed = q > begin ? 2 : state;
        bool keep = false;
        for (; q < p; ++q) replayed = blankLineStep(replayed, *q, keep);
        state = replayed;
    }
#endif
    while (p < end) {
        if (state == 2) {
            const auto* lineEnd = scan::findLineEnd(p, end);
            if (lineEnd == end) break;
            state = *lineEnd == '\n' ? 0 : 3;
            p = lineEnd + 1;
            continue;
        }
        bool keep = false;
        state = blankLineStep(state, *p, keep);
        if (!keep) output.drop(p, p + 1);
        ++p;
    }
    return pass(output.finish(end));
}

TRemoveMultipleWhitespace::TRemoveMultipleWhitespace(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveMultipleWhitespace::processText(std::string_view chunk) {
    const auto* in = scan::bytes(chunk.data());
    const std::size_t n = chunk.size();
    char* const dst = outBuffer(n + 16);
    std::size_t kept = 0;
    unsigned inRun = state != 0 ? 1u : 0u;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (scan::hasShuffle()) {
        kept = squeezeShuffle(in, n, dst, i, inRun);
    } else {
        kept = squeezePlain(in, n, dst, i, inRun);
    }
#endif
    for (; i < n; ++i) {
        const unsigned char c = in[i];
        const unsigned blank = isBlank(c) ? 1u : 0u;
        dst[kept] = blank ? ' ' : static_cast<char>(c);
        kept += 1u - (blank & inRun);
        inRun = blank;
    }
    state = static_cast<int>(inRun);
    return pass(std::string_view(dst, kept));
}

}  // namespace sieveworks
