#include "filters/tabs.h"

#include <algorithm>
#include <cstring>

#include "filters/byte_scan.h"
#include "filters/utf8_columns.h"

namespace sieveworks {

namespace {

constexpr char kSpaces[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                              ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

using utf8::columnsOf;

// How many more bytes than columns the characters of [p, end) take; `end`
// is a tab, so no character reaches past it. Bytes up to bufferEnd may be
// read.
std::size_t excessBytes(const utf8::Byte* p, const utf8::Byte* end, const utf8::Byte* bufferEnd) {
    // Most text between tabs is ASCII, one byte a column: finding that out
    // costs much less than counting.
    const utf8::Byte* const high = utf8::findHigh(p, end);
    if (high == end) return 0;
    p = high;
    std::size_t columns = 0;
    utf8::addColumns(p, end, bufferEnd, true, columns);
    return static_cast<std::size_t>(end - p) - columns;
}

}  // namespace

TTabsToSpaces::TTabsToSpaces(std::unique_ptr<TFilter> next, int width, TextEncoding encoding)
    : TRemoveANSIcolour(std::move(next)), spacesPerTab(std::max(width, 1)), encoding_(encoding) {}

void TTabsToSpaces::startFile() {
    cut_.clear();
    TRemoveANSIcolour::startFile();
}

bool TTabsToSpaces::processText(std::string_view chunk) {
    return encoding_ == TextEncoding::Utf8 ? expand<true>(chunk) : expand<false>(chunk);
}

// The column is counted in output bytes since the line began, less what
// lineStart takes off: the line's start, and in UTF-8 also the bytes of every
// character before a tab beyond the columns it takes. Only a tab needs the
// column, so in UTF-8 only the text before a tab, and the text at the end of
// the chunk, is ever decoded.
template <bool Utf8>
bool TTabsToSpaces::expand(std::string_view chunk) {
    const auto width = static_cast<std::size_t>(spacesPerTab);
    const bool powerOfTwo = (width & (width - 1)) == 0;
    const auto place = [&](std::size_t column) {
        return powerOfTwo ? column & (width - 1) : column % width;
    };
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    // Sixteen bytes are stored at a time, so the buffer keeps that much slack
    // beyond the rest of the input; each tab makes sure of room for its
    // spaces as well.
    constexpr std::size_t kSlack = 32;
    char* start = outBuffer(chunk.size() + 32 * width + kSlack);
    char* dst = start;
    // The column of the byte at dst is (dst - start) - lineStart, wrapping
    // around: the line began before the chunk when state is not 0.
    std::size_t lineStart = 0 - static_cast<std::size_t>(state);
    const auto column = [&] { return static_cast<std::size_t>(dst - start) - lineStart; };
    // Where the text since the last tab or line end begins.
    const unsigned char* segment = p;
    if constexpr (Utf8) {
        std::size_t columns = 0;
        const std::size_t taken =
            cut_.resume(p, end, [&](const Utf8Step& step, const utf8::Byte* bytes) {
                columns += columnsOf(bytes, step);
            });
        if (taken > 0) std::memcpy(dst, p, taken);
        dst += taken;
        p += taken;
        segment = p;
        lineStart += taken - columns;
    }
#if defined(__SSE2__)
    if (width <= 16) {
        // Every piece before a hit is stored as the 32 bytes from its start,
        // and every hit as sixteen bytes, spaces for a tab or the line end
        // byte itself, of which the cursor keeps what belongs. Only the loop
        // over a block's hits branches on the text, so the blocks are large:
        // 32 bytes, whose pieces start inside the block and so are read
        // inside the chunk.
        const auto hits = [](const unsigned char* at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            return static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\t')),
                             _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')),
                                          _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))))));
        };
        while (end - p >= 64) {
            const unsigned char* piece = p;
            for (unsigned mask = hits(p) | hits(p + 16) << 16; mask != 0; mask &= mask - 1) {
                const unsigned char* hit = p + __builtin_ctz(mask);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(piece)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(piece + 16)));
                dst += hit - piece;
                const unsigned char c = *hit;
                if constexpr (Utf8) {
                    if (c == '\t') lineStart += excessBytes(segment, hit, end);
                    segment = hit + 1;
                }
                const std::size_t tab = 0 - static_cast<std::size_t>(c == '\t');
                const std::size_t size = 1 + ((width - 1 - place(column())) & tab);
                const auto fill = static_cast<char>(c ^ ((c ^ ' ') & tab));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_set1_epi8(fill));
                dst += size;
                lineStart += (static_cast<std::size_t>(dst - start) - lineStart) & ~tab;
                piece = hit + 1;
            }
            p += 32;
            for (; piece < p; piece += 16) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(piece)));
                dst += std::min<std::ptrdiff_t>(16, p - piece);
            }
            // Room for another block of tabs, each as wide as it may be.
            const auto used = static_cast<std::size_t>(dst - start);
            const std::size_t need = used + 32 * width + static_cast<std::size_t>(end - p) + kSlack;
            if (need > out.size()) {
                start = outBuffer(std::max(need, 2 * out.size()));
                dst = start + used;
            }
        }
    }
#endif
    while (p < end) {
        const unsigned char* hit;
#if defined(__SSE2__)
        if (end - p >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), block);
            const __m128i hits =
                _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\t')),
                             _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')),
                                          _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
            const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
            if (mask == 0) {
                p += 16;
                dst += 16;
                continue;
            }
            const auto before = static_cast<std::size_t>(__builtin_ctz(mask));
            hit = p + before;
            dst += before;
        } else
#endif
        {
            hit = scan::findAny<3>(p, end, {'\t', '\r', '\n'});
            const auto run = static_cast<std::size_t>(hit - p);
            if (run > 0) std::memcpy(dst, p, run);
            dst += run;
            if (hit == end) break;
        }
        if constexpr (Utf8) {
            if (*hit == '\t') lineStart += excessBytes(segment, hit, end);
            segment = hit + 1;
        }
        if (*hit == '\t') {
            const std::size_t spaces = width - place(column());
            const auto used = static_cast<std::size_t>(dst - start);
            const std::size_t need = used + spaces + static_cast<std::size_t>(end - hit) + kSlack;
            if (need > out.size()) {
                start = outBuffer(std::max(need, 2 * out.size()));
                dst = start + used;
            }
            if (spaces <= 16) {
                std::memcpy(dst, kSpaces, 16);
            } else {
                std::memset(dst, ' ', spaces);
            }
            dst += spaces;
        } else {
            *dst++ = static_cast<char>(*hit);
            lineStart = static_cast<std::size_t>(dst - start);
        }
        p = hit + 1;
    }
    if constexpr (Utf8) {
        // The line goes on in the next chunk: count the columns of its text
        // here, but not of a character that the chunk ends inside.
        std::size_t columns = 0;
        const auto* const stop = utf8::addColumns(segment, end, end, false, columns);
        if (stop < end) cut_.hold(stop, end);
        lineStart += static_cast<std::size_t>(end - segment) - columns;
    }
    state = static_cast<int>(place(column()));
    return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
}

TSpacesToTabs::TSpacesToTabs(std::unique_ptr<TFilter> next, int width, TextEncoding encoding)
    : TResolveBackspaces(std::move(next), encoding), spacesPerTab(std::max(width, 1)) {}

char* TSpacesToTabs::emitCell(char* dst, const char* cell, std::size_t size) {
    std::size_t keep = size;
    while (keep > 0 && cell[keep - 1] == ' ') --keep;
    if (keep > 0) std::memcpy(dst, cell, keep);
    dst += keep;
    if (keep < size) *dst++ = '\t';
    return dst;
}

void TSpacesToTabs::startFile() {
    heldColumn_ = 0;
    TResolveBackspaces::startFile();
}

bool TSpacesToTabs::processText(std::string_view chunk) {
    if (encoding == TextEncoding::Utf8) return compressUtf8(chunk);
    const auto width = static_cast<std::size_t>(spacesPerTab);
    const char* p = chunk.data();
    const char* const end = p + chunk.size();
    // A cell never grows: its trailing spaces, at least one, become one tab.
    // The slack takes the whole sixteen-byte stores below.
    char* const start = outBuffer(heldText.size() + chunk.size() + 32);
    char* dst = start;
    const auto copy = [&dst](const char* from, std::size_t size) {
        if (size > 0) std::memcpy(dst, from, size);
        dst += size;
    };
    while (p < end) {
        const char* const stop =
            reinterpret_cast<const char*>(scan::findLineEnd(scan::bytes(p), scan::bytes(end)));
        const char* cell = p;
        if (!heldText.empty()) {
            const std::size_t take =
                std::min(width - heldText.size(), static_cast<std::size_t>(stop - cell));
            heldText.append(cell, take);
            cell += take;
            if (heldText.size() == width) {
                dst = emitCell(dst, heldText.data(), width);
                heldText.clear();
            }
        }
#if defined(__SSE2__)
        if (width <= 16) {
            // Each cell is stored whole with a tab after it; the output then
            // moves on past the cell's trailing spaces and, if there were
            // any, the tab. No branch depends on the text.
            const unsigned cellBits = (1u << width) - 1;
            const auto lineRoom = static_cast<std::size_t>(stop - cell);
            const auto readRoom = static_cast<std::size_t>(end - cell);
            if (lineRoom >= width && readRoom >= 16) {
                // The last cell that ends inside the line and can be read
                // whole.
                const char* const lastCell = cell + std::min(lineRoom - width, readRoom - 16);
                for (; cell <= lastCell; cell += width) {
                    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), bytes);
                    const auto spaces = static_cast<unsigned>(
                        _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
                    // The cell keeps the bytes up to its last non-space; the bit
                    // below bit 0 stands for the byte before the cell, so that
                    // a cell of spaces keeps none.
                    const unsigned marks = (~spaces & cellBits) << 1 | 1u;
                    const auto keep = static_cast<std::size_t>(31 - __builtin_clz(marks));
                    dst[keep] = '\t';
                    dst += keep + (keep < width ? 1 : 0);
                }
            }
        }
#endif
        // Only a cell that ends in a space changes, so whole runs of other
        // cells are copied at once.
        const char* unchanged = cell;
        for (; static_cast<std::size_t>(stop - cell) >= width; cell += width) {
            if (cell[width - 1] != ' ') continue;
            copy(unchanged, static_cast<std::size_t>(cell - unchanged));
            dst = emitCell(dst, cell, width);
            unchanged = cell + width;
        }
        copy(unchanged, static_cast<std::size_t>(cell - unchanged));
        if (stop == end) {
            heldText.append(cell, static_cast<std::size_t>(stop - cell));
            break;
        }
        // The line end cuts the cell short: it goes out unchanged.
        copy(heldText.data(), heldText.size());
        heldText.clear();
#if defined(__SSE2__)
        if (stop - cell <= 16 && end - cell >= 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell)));
            dst += stop - cell;
        } else
#endif
        {
            copy(cell, static_cast<std::size_t>(stop - cell));
        }
        *dst++ = *stop;
        p = stop + 1;
    }
    return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
}

namespace {

// Spaces to tabs in UTF-8 over the text [p, end), whose first byte stands at
// `column` (modulo the width) of its line; writes it at dst. A cell is full
// at each multiple of the width, and a full cell ends in a space exactly when
// a space closes a multiple of the width and the next character takes a
// column (a line end and the end of the file count too): a combining mark
// after it keeps the cell open. So the output is the input but for those
// spaces: each one, with the spaces before it in its cell (at most the
// width), becomes a tab. Columns are counted a window at a time, and only a
// window that holds a space closing a cell is looked at byte by byte.
//
// `final` says that the text ends for good at `end`. Otherwise the bytes from
// the returned position on are left undecided: a sequence cut short by the
// end, and the spaces of the open cell before it, whose fate the next
// character decides. `column` is then the column of the first of them.
const utf8::Byte* compressCells(const utf8::Byte* p, const utf8::Byte* const end, bool final,
                                std::size_t width, std::size_t& column, char*& dst) {
    using utf8::Byte;
    const bool powerOfTwo = (width & (width - 1)) == 0;
    const auto place = [&](std::size_t c) { return powerOfTwo ? c & (width - 1) : c % width; };
    const Byte* const text = p;
    const Byte* copied = p;
    // Writes the text from `copied` to `to`; dst has 32 bytes of slack.
    const auto copyTo = [&](const Byte* to) {
        const auto size = static_cast<std::size_t>(to - copied);
#if defined(__SSE2__)
        if (size <= 32 && end - copied >= 32) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), utf8::load16(copied));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), utf8::load16(copied + 16));
        } else
#endif
            if (size > 0) {
            std::memcpy(dst, copied, size);
        }
        dst += size;
        copied = to;
    };
    // The spaces [run, space] become a tab.
    const auto writeTab = [&](const Byte* run, const Byte* space) {
        copyTo(run);
        *dst++ = '\t';
        copied = space + 1;
    };
    const auto toTab = [&](const Byte* space) {
        const Byte* run = space;
        const Byte* const limit =
            static_cast<std::size_t>(space - text) >= width ? space + 1 - width : text;
        while (run > limit && run[-1] == ' ') --run;
        writeTab(run, space);
    };
    // Whether the character after a space that closes a cell takes a
    // column (a line end counts): 1 yes, 0 no, -1 not known before the next
    // chunk. A sequence that a line end cuts short is lone bytes.
    const auto nextTakesAColumn = [&](const Byte* space) {
        const Byte* const next = space + 1;
        if (next == end) return final ? 1 : -1;
        if (*next < 0x80) return 1;
        unsigned columns = 0;
        if (utf8::charColumnsAt(next, end, final, columns) == 0) return -1;
        return columns != 0 ? 1 : 0;
    };
    const auto isLineEnd = [](Byte c) { return c == '\r' || c == '\n'; };
    column = place(column);
    const Byte* q = p;
    // Characters are taken one by one up to and with a lone byte that a
    // window found.
    const Byte* byHand = q;
    // With a wide tab stop most lines end before they reach one: no
    // character takes more columns than bytes, so a space in a line whose
    // rest is shorter than the way to the next stop closes no cell, and the
    // rest needs no counting. The next LF and the next CR are each looked
    // for once, with memchr: a second caller of the shared line-end scanner
    // here made the compiler stop inlining it into the Windows-1252 loop.
    const bool skipShortLines = width > utf8::kWindow;
    const Byte* nextLf = nullptr;
    const Byte* nextCr = nullptr;
    const auto nextOf = [&](const Byte*& at, int c) {
        if (at != nullptr && at >= q) return;
        const void* hit = std::memchr(q, c, static_cast<std::size_t>(end - q));
        at = hit != nullptr ? static_cast<const Byte*>(hit) : end;
    };
    const Byte* lineEnd = q;
    while (q < end) {
        if (skipShortLines) {
            if (q >= lineEnd) {
                nextOf(nextLf, '\n');
                nextOf(nextCr, '\r');
                lineEnd = std::min(nextLf, nextCr);
            }
            if (lineEnd > q && lineEnd < end &&
                static_cast<std::size_t>(lineEnd - q) + column < width) {
                q = lineEnd;
                continue;
            }
        }
#if defined(__SSE2__)
        if (q >= byHand && end - q > static_cast<std::ptrdiff_t>(utf8::kWindow)) {
            const utf8::Utf8Window w = utf8::utf8Window(q, utf8::kWindow);
            if (w.length > 0) {
                byHand = q + w.length + w.byHand;
                const __m128i v0 = utf8::load16(q);
                const __m128i v1 = utf8::load16(q + 16);
                const auto bytesOf = [&](char c) {
                    const __m128i b = _mm_set1_epi8(c);
                    return utf8::maskOf(_mm_cmpeq_epi8(v0, b)) | utf8::maskOf(_mm_cmpeq_epi8(v1, b))
                                                                     << 16;
                };
                const unsigned inWindow = utf8::lowBits(w.length);
                const unsigned spaces = bytesOf(' ') & inWindow;
                const unsigned lineEnds = (bytesOf('\r') | bytesOf('\n')) & inWindow;
                // A space closes a cell where the columns up to and with it
                // reach width - column, and every width more; no character
                // takes more columns than bytes.
                if (lineEnds == 0 && (spaces == 0 || width - column > w.length)) {
                    column = place(column + utf8::windowColumns(q, w).columns);
                    q += w.length;
                    continue;
                }
                utf8::WindowPrefix prefix;
                utf8::windowPrefix(q, w, prefix);
                const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(prefix.bytes));
                const __m128i high =
                    _mm_load_si128(reinterpret_cast<const __m128i*>(prefix.bytes + 16));
                // The spaces of the stretch of line [from, to) that close a
                // cell, `before` being the window's columns before `from`.
                const auto closingIn = [&](unsigned from, unsigned to, unsigned before) {
                    unsigned closing = 0;
                    if (powerOfTwo && width <= 128) {
                        // Byte sums wrap at 256, a multiple of the width.
                        const __m128i base = _mm_set1_epi8(static_cast<char>(column - before));
                        const __m128i mask = _mm_set1_epi8(static_cast<char>(width - 1));
                        const auto atStop = [&](__m128i v) {
                            return utf8::maskOf(_mm_cmpeq_epi8(
                                _mm_and_si128(_mm_add_epi8(v, base), mask), _mm_setzero_si128()));
                        };
                        closing = atStop(low) | atStop(high) << 16;
                    } else {
                        for (std::size_t stop = before + width - column; stop <= before + 32;
                             stop += width) {
                            const __m128i b = _mm_set1_epi8(static_cast<char>(stop));
                            closing |= utf8::maskOf(_mm_cmpeq_epi8(low, b)) |
                                       utf8::maskOf(_mm_cmpeq_epi8(high, b)) << 16;
                        }
                    }
                    return closing & spaces & utf8::lowBits(to) & ~utf8::lowBits(from);
                };
                // The byte after a space starts the next character; after the
                // window's last byte it has to be looked at.
                unsigned tabs = 0;
                unsigned from = 0;
                for (unsigned rest = lineEnds;; rest &= rest - 1) {
                    const unsigned to =
                        rest != 0 ? static_cast<unsigned>(__builtin_ctz(rest)) : w.length;
                    tabs |= closingIn(from, to, from > 0 ? prefix.bytes[from - 1] : 0);
                    if (rest == 0) break;
                    column = 0;
                    from = to + 1;
                }
                tabs &= ~(prefix.zero >> 1);
                const unsigned last = 1u << (w.length - 1);
                if ((tabs & last) != 0 && nextTakesAColumn(q + w.length - 1) != 1) tabs &= ~last;
                for (; tabs != 0; tabs &= tabs - 1) {
                    // The run of spaces up to the tab's space, from the
                    // window's masks where it starts inside the window.
                    const auto at = static_cast<unsigned>(__builtin_ctz(tabs));
                    const unsigned others = ~spaces & utf8::lowBits(at);
                    const unsigned start =
                        others != 0 ? static_cast<unsigned>(32 - __builtin_clz(others)) : 0;
                    if (at + 1 >= width) {
                        writeTab(q + std::max<std::size_t>(start, at + 1 - width), q + at);
                    } else if (start > 0) {
                        writeTab(q + start, q + at);
                    } else {
                        toTab(q + at);
                    }
                }
                column = place(column + prefix.columns - (from > 0 ? prefix.bytes[from - 1] : 0));
                q += w.length;
                continue;
            }
            byHand = q + w.byHand;
        }
#endif
        if (isLineEnd(*q)) {
            column = 0;
            ++q;
            continue;
        }
        unsigned columns = 0;
        const std::size_t length = utf8::charColumnsAt(q, end, final, columns);
        if (length == 0) break;  // the next chunk decides
        if (*q == ' ' && place(column + 1) == 0 && nextTakesAColumn(q) == 1) toTab(q);
        column = place(column + columns);
        q += length;
    }
    const Byte* stop = q;
    if (!final) {
        // The spaces of the open cell before the undecided bytes wait with
        // them.
        const std::size_t inCell = column == 0 ? width : column;
        const Byte* held = stop;
        while (held > copied && static_cast<std::size_t>(stop - held) < inCell && held[-1] == ' ')
            --held;
        column = place(column + width - static_cast<std::size_t>(stop - held));
        stop = held;
    }
    copyTo(stop);
    return stop;
}

}  // namespace

bool TSpacesToTabs::compressUtf8(std::string_view chunk) {
    const auto width = static_cast<std::size_t>(spacesPerTab);
    // The undecided bytes of the last chunk come first.
    std::string_view text = chunk;
    if (!heldText.empty()) {
        joined_.assign(heldText);
        joined_.append(chunk);
        heldText.clear();
        text = joined_;
    }
    const auto* const p = scan::bytes(text.data());
    const auto* const end = p + text.size();
    // Cells never grow; the slack takes whole 32-byte stores.
    char* const start = outBuffer(text.size() + 32);
    char* dst = start;
    const utf8::Byte* const held = compressCells(p, end, false, width, heldColumn_, dst);
    heldText.assign(reinterpret_cast<const char*>(held), static_cast<std::size_t>(end - held));
    return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
}

bool TSpacesToTabs::endFile() {
    if (encoding != TextEncoding::Utf8) return TResolveBackspaces::endFile();
    // At the end of the file a character cut short is lone bytes, one column
    // each, and a space that closes a cell ends a full one.
    char* const start = outBuffer(heldText.size() + 32);
    char* dst = start;
    const auto* const p = scan::bytes(heldText.data());
    compressCells(p, p + heldText.size(), true, static_cast<std::size_t>(spacesPerTab), heldColumn_,
                  dst);
    heldText.clear();
    heldColumn_ = 0;
    const bool written = pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
    next->endFile();
    return written;
}

}  // namespace sieveworks
