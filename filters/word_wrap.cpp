#include "filters/word_wrap.h"

#include <string.h>

#include <algorithm>
#include <cstring>

#include "filters/byte_scan.h"
#include "filters/utf8_columns.h"

namespace sieveworks {

namespace {

using utf8::Byte;

// The last space in [p, p + size), or null. Most lines break a few bytes
// before their end, so the last sixteen bytes are looked at first.
const void* lastSpace(const char* p, std::size_t size) {
#if defined(__SSE2__)
    if (size >= 16) {
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + size - 16));
        const auto spaces =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(tail, _mm_set1_epi8(' '))));
        if (spaces != 0) return p + size - 16 + (31 - __builtin_clz(spaces));
        size -= 16;
    }
#endif
    return memrchr(p, ' ', size);
}

// A line being wrapped in UTF-8, in one stretch of memory.
struct PendingLine {
    const Byte* start;
    std::size_t columns;
    const Byte* space;  // just after its last space, or null
    std::size_t spaceColumns;
};

char* putBytes(char* dst, const Byte* from, const Byte* to) {
    const auto size = static_cast<std::size_t>(to - from);
    if (size > 0) std::memcpy(dst, from, size);
    return dst + size;
}

// Walks the characters of [q, end) onto `line`, breaking it wherever it grows
// past `width` columns and writing what it breaks off at dst. `final` says
// that nothing after `end` can finish a character, so a sequence cut short
// there is lone bytes; otherwise the walk stops in front of it. Returns where
// the walk stopped. The line never holds more than `width` columns between
// characters. Bytes up to bufferEnd (not before end) may be read.
const Byte* wrapWalk(PendingLine& line, const Byte* q, const Byte* const end,
                     const Byte* const bufferEnd, bool final, std::size_t width, char*& dst) {
    // Puts the character [charStart, after) of charCols columns on the line
    // and breaks the line as often as it then reaches past the width.
    const auto put = [&](const Byte* charStart, const Byte* after, std::size_t charCols) {
        line.columns += charCols;
        if (*charStart == ' ') {
            line.space = after;
            line.spaceColumns = line.columns;
        }
        while (line.columns > width) {
            // Everything before this character fits, so without a space the
            // line breaks in front of it; a character wider than the line by
            // itself gets a line of its own.
            const Byte* cut = after;
            std::size_t cutColumns = line.columns;
            if (line.space) {
                cut = line.space;
                cutColumns = line.spaceColumns;
            } else if (charStart > line.start) {
                cut = charStart;
                cutColumns = line.columns - charCols;
            }
            dst = putBytes(dst, line.start, cut);
            dst[0] = '\r';
            dst[1] = '\n';
            dst += 2;
            line.start = cut;
            line.columns -= cutColumns;
            line.space = nullptr;
            line.spaceColumns = 0;
        }
    };
    // Characters are taken one by one up to and with a lone byte that a
    // window found.
    const Byte* byHand = q;
    while (q < end) {
        // No character takes more columns than bytes: where the rest of a
        // line that ends here fits in bytes, it breaks no more.
        if (final && static_cast<std::size_t>(end - q) <= width - line.columns) return end;
#if defined(__SSE2__)
        if (q >= byHand && bufferEnd - q > static_cast<std::ptrdiff_t>(utf8::kWindow)) {
            const utf8::Utf8Window w = utf8::utf8Window(
                q, static_cast<unsigned>(std::min<std::ptrdiff_t>(utf8::kWindow, end - q)));
            if (w.length > 0) {
                // The columns up to each byte of the window tell at once how
                // many of its characters still fit on the line and where its
                // last space among them is; only the character that goes
                // past the width is put on by itself, and the window goes on
                // after it.
                utf8::WindowPrefix prefix;
                utf8::windowPrefix(q, w, prefix);
                const __m128i blank = _mm_set1_epi8(' ');
                const unsigned spaces = utf8::maskOf(_mm_cmpeq_epi8(utf8::load16(q), blank)) |
                                        utf8::maskOf(_mm_cmpeq_epi8(utf8::load16(q + 16), blank))
                                            << 16;
                const unsigned inWindow = utf8::lowBits(w.length);
                unsigned from = 0;     // the first byte not yet on the line
                unsigned counted = 0;  // the window's columns before it
                while (true) {
                    const __m128i limit = _mm_set1_epi8(static_cast<char>(
                        std::min<std::size_t>(counted + width - line.columns, 255)));
                    const auto over = [&](const std::uint8_t* at) {
                        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(at));
                        return ~utf8::maskOf(_mm_cmpeq_epi8(_mm_min_epu8(v, limit), v));
                    };
                    const unsigned past =
                        ((over(prefix.bytes) & 0xFFFFu) | over(prefix.bytes + 16) << 16) &
                        inWindow & ~utf8::lowBits(from);
                    const unsigned stop =
                        past != 0 ? static_cast<unsigned>(__builtin_ctz(past)) : w.length;
                    if (stop > from) {
                        const unsigned taken = spaces & utf8::lowBits(stop) & ~utf8::lowBits(from);
                        if (taken != 0) {
                            const auto last = static_cast<unsigned>(31 - __builtin_clz(taken));
                            line.space = q + last + 1;
                            line.spaceColumns = line.columns + prefix.bytes[last] - counted;
                        }
                        line.columns += prefix.bytes[stop - 1] - counted;
                        counted = prefix.bytes[stop - 1];
                    }
                    if (stop == w.length) break;
                    const unsigned later = w.starts & inWindow & ~utf8::lowBits(stop + 1);
                    const unsigned after =
                        later != 0 ? static_cast<unsigned>(__builtin_ctz(later)) : w.length;
                    put(q + stop, q + after, prefix.bytes[stop] - counted);
                    counted = prefix.bytes[stop];
                    from = after;
                    if (from == w.length) break;
                }
                byHand = q + w.length + w.byHand;
                q += w.length;
                continue;
            }
            byHand = q + w.byHand;
        }
        // The ASCII bytes at q that still fit on the line, sixteen at a time.
        if (*q < 0x80 && end - q >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
            const std::size_t ascii =
                high != 0 ? static_cast<std::size_t>(__builtin_ctz(high)) : 16;
            const std::size_t take = std::min(ascii, width - line.columns);
            if (take > 0) {
                const unsigned spaces = static_cast<unsigned>(_mm_movemask_epi8(
                                            _mm_cmpeq_epi8(block, _mm_set1_epi8(' ')))) &
                                        ((1u << take) - 1);
                if (spaces != 0) {
                    const auto last = static_cast<std::size_t>(31 - __builtin_clz(spaces));
                    line.space = q + last + 1;
                    line.spaceColumns = line.columns + last + 1;
                }
                line.columns += take;
                q += take;
                continue;
            }
        }
#endif
        unsigned columns = 0;
        const std::size_t length = utf8::charColumnsAt(q, end, final, columns);
        if (length == 0) break;
        put(q, q + length, columns);
        q += length;
    }
    return q;
}

}  // namespace

TWordWrap::TWordWrap(std::unique_ptr<TFilter> next, int width, TextEncoding encoding)
    : TResolveBackspaces(std::move(next), encoding), columnWidth(std::max(width, 1)) {}

bool TWordWrap::processText(std::string_view chunk) {
    if (encoding == TextEncoding::Utf8) return wrapUtf8(chunk);
    const auto width = static_cast<std::size_t>(columnWidth);
    const char* p = chunk.data();
    const char* const end = p + chunk.size();
    // Every break follows at least one byte and adds two, so the output is at
    // most three times what is held and read.
    char* const start = outBuffer(3 * (heldText.size() + chunk.size()));
    char* dst = start;
    const auto put = [&dst](const char* from, std::size_t size) {
        if (size > 0) std::memcpy(dst, from, size);
        dst += size;
    };
    const auto lineBreak = [&dst] {
        dst[0] = '\r';
        dst[1] = '\n';
        dst += 2;
    };
    while (p < end) {
        const char* const lineEnd =
            reinterpret_cast<const char*>(scan::findLineEnd(scan::bytes(p), scan::bytes(end)));
        // Bytes held from an earlier chunk come first: take input bytes one
        // line break at a time until a break reaches past them.
        while (!heldText.empty() && p < lineEnd) {
            const std::size_t before = heldText.size();
            const std::size_t take =
                std::min(width + 1 - before, static_cast<std::size_t>(lineEnd - p));
            heldText.append(p, take);
            p += take;
            if (heldText.size() <= width) break;
            const std::size_t space = heldText.rfind(' ');
            const std::size_t cut = space == std::string::npos ? width : space + 1;
            put(heldText.data(), cut);
            lineBreak();
            if (cut >= before) {
                // What stays held came from this chunk: give it back to the input.
                p -= heldText.size() - cut;
                heldText.clear();
            } else {
                heldText.erase(0, cut);
            }
        }
        // The line goes on in this chunk: break it in place.
        while (heldText.empty() && static_cast<std::size_t>(lineEnd - p) > width) {
            const void* space = lastSpace(p, width + 1);
            const std::size_t cut =
                space ? static_cast<std::size_t>(static_cast<const char*>(space) - p) + 1 : width;
            put(p, cut);
            lineBreak();
            p += cut;
        }
        if (lineEnd == end) {
            heldText.append(p, static_cast<std::size_t>(end - p));
            break;
        }
        put(heldText.data(), heldText.size());
        heldText.clear();
        put(p, static_cast<std::size_t>(lineEnd - p) + 1);
        p = lineEnd + 1;
    }
    return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
}

void TWordWrap::clearHeldLine() {
    heldText.clear();
    heldColumns_ = 0;
    heldSpace_ = 0;
    heldSpaceColumns_ = 0;
}

void TWordWrap::startFile() {
    clearHeldLine();
    cut_.clear();
    TResolveBackspaces::startFile();
}

bool TWordWrap::wrapUtf8(std::string_view chunk) {
    const auto width = static_cast<std::size_t>(columnWidth);
    const Byte* p = scan::bytes(chunk.data());
    const Byte* const end = p + chunk.size();
    // As in Windows-1252, every break follows at least one byte and adds two.
    char* const start = outBuffer(3 * (heldText.size() + cut_.size() + chunk.size()));
    char* dst = start;
    // Keeps the line from line.start on, to be continued in the next chunk;
    // a character cut short at `stop` waits in cut_.
    const auto holdLine = [&](const PendingLine& line, const Byte* stop, const Byte* bytesEnd) {
        if (stop < bytesEnd) cut_.hold(stop, bytesEnd);
        heldColumns_ = line.columns;
        heldSpace_ = line.space ? static_cast<std::size_t>(line.space - line.start) : 0;
        heldSpaceColumns_ = line.spaceColumns;
    };
    if (!heldText.empty() || !cut_.empty()) {
        // The held line goes on: join it with its continuation in this chunk
        // and walk on from where it stopped.
        const Byte* const lineEnd = scan::findLineEnd(p, end);
        const std::size_t walked = heldText.size();
        heldText.append(reinterpret_cast<const char*>(cut_.data()), cut_.size());
        cut_.clear();
        heldText.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(lineEnd - p));
        const Byte* const base = scan::bytes(heldText.data());
        const Byte* const joinedEnd = base + heldText.size();
        PendingLine line{base, heldColumns_, heldSpace_ ? base + heldSpace_ : nullptr,
                         heldSpaceColumns_};
        const bool ends = lineEnd < end;
        const Byte* const stop =
            wrapWalk(line, base + walked, joinedEnd, joinedEnd, ends, width, dst);
        if (!ends) {
            holdLine(line, stop, joinedEnd);
            const auto keep = static_cast<std::size_t>(stop - line.start);
            heldText.erase(0, static_cast<std::size_t>(line.start - base));
            heldText.resize(keep);
            return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
        }
        dst = putBytes(dst, line.start, joinedEnd);
        *dst++ = static_cast<char>(*lineEnd);
        clearHeldLine();
        p = lineEnd + 1;
    }
    while (p < end) {
        const Byte* const lineEnd = scan::findLineEnd(p, end);
        const bool ends = lineEnd < end;
        // Where the next width + 1 bytes are ASCII, they alone decide the
        // break, as in Windows-1252: after the last space among them, or
        // before the last of them. What follows starts a new line as fresh
        // as this one.
        const Byte* const high =
            static_cast<std::size_t>(lineEnd - p) > width ? utf8::findHigh(p, lineEnd) : p;
        while (static_cast<std::size_t>(high - p) > width) {
            const void* space = lastSpace(reinterpret_cast<const char*>(p), width + 1);
            const std::size_t cut =
                space ? static_cast<std::size_t>(static_cast<const Byte*>(space) - p) + 1 : width;
            dst = putBytes(dst, p, p + cut);
            dst[0] = '\r';
            dst[1] = '\n';
            dst += 2;
            p += cut;
        }
        // No line of n bytes is wider than n columns.
        if (ends && static_cast<std::size_t>(lineEnd - p) <= width) {
            dst = putBytes(dst, p, lineEnd + 1);
            p = lineEnd + 1;
            continue;
        }
        PendingLine line{p, 0, nullptr, 0};
        const Byte* const stop = wrapWalk(line, p, lineEnd, end, ends, width, dst);
        if (!ends) {
            holdLine(line, stop, end);
            heldText.assign(reinterpret_cast<const char*>(line.start),
                            static_cast<std::size_t>(stop - line.start));
            break;
        }
        dst = putBytes(dst, line.start, lineEnd + 1);
        p = lineEnd + 1;
    }
    return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
}

bool TWordWrap::endFile() {
    if (cut_.empty()) {
        const bool written = TResolveBackspaces::endFile();
        clearHeldLine();
        return written;
    }
    // A character cut short by the end of the file is lone bytes, and they
    // may still break the line.
    const std::size_t walked = heldText.size();
    heldText.append(reinterpret_cast<const char*>(cut_.data()), cut_.size());
    cut_.clear();
    char* const start = outBuffer(3 * heldText.size());
    char* dst = start;
    const Byte* const base = scan::bytes(heldText.data());
    const Byte* const joinedEnd = base + heldText.size();
    PendingLine line{base, heldColumns_, heldSpace_ ? base + heldSpace_ : nullptr,
                     heldSpaceColumns_};
    wrapWalk(line, base + walked, joinedEnd, joinedEnd, true, static_cast<std::size_t>(columnWidth),
             dst);
    dst = putBytes(dst, line.start, joinedEnd);
    clearHeldLine();
    const bool written = pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
    next->endFile();
    return written;
}

}  // namespace sieveworks
