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
    cellColumns_ = 0;
    cut_.clear();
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

bool TSpacesToTabs::compressUtf8(std::string_view chunk) {
    const auto width = static_cast<std::size_t>(spacesPerTab);
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    // Cells never grow; the slack takes the sixteen-byte stores below.
    char* const start = outBuffer(heldText.size() + cut_.size() + chunk.size() + 32);
    char* dst = start;
    // The output is the input but for the cells whose trailing spaces become
    // a tab: the input from `copied` on goes out only when such a cell, the
    // end of the chunk or a cell held from the last chunk needs it.
    const utf8::Byte* copied = p;
    const auto copyTo = [&](const utf8::Byte* to) {
        const auto size = static_cast<std::size_t>(to - copied);
        if (size > 0) std::memcpy(dst, copied, size);
        dst += size;
        copied = to;
    };
    // The open cell is heldText followed by the chunk's bytes from `cell` to
    // p; heldText is empty once the first cell of the chunk is written.
    const utf8::Byte* cell = p;
    const auto writeCell = [&](bool full) {
        if (!heldText.empty()) {
            heldText.append(reinterpret_cast<const char*>(cell),
                            static_cast<std::size_t>(p - cell));
            if (full) {
                dst = emitCell(dst, heldText.data(), heldText.size());
            } else {
                std::memcpy(dst, heldText.data(), heldText.size());
                dst += heldText.size();
            }
            heldText.clear();
            copied = p;
        } else if (full && p > cell && p[-1] == ' ') {
            const utf8::Byte* spaces = p - 1;
            while (spaces > cell && spaces[-1] == ' ') --spaces;
            copyTo(spaces);
            *dst++ = '\t';
            copied = p;
        }
        cell = p;
    };
    // A character that takes a column closes the full cells before it.
    const auto closeFullCells = [&](unsigned columns) {
        if (columns == 0) return;
        while (cellColumns_ >= width) {
            writeCell(true);
            cellColumns_ -= width;
        }
    };
    const std::size_t taken =
        cut_.resume(p, end, [&](const Utf8Step& step, const utf8::Byte* bytes) {
            const unsigned columns = columnsOf(bytes, step);
            closeFullCells(columns);
            heldText.append(reinterpret_cast<const char*>(bytes), step.length);
            cellColumns_ += columns;
        });
    p += taken;
    cell = copied = p;
    const auto isLineEnd = [](utf8::Byte c) { return c == '\r' || c == '\n'; };
    while (p < end) {
        if (*p < 0x80 && !isLineEnd(*p)) closeFullCells(1);
        // Whole cells of ASCII text, each with another ASCII byte after it
        // that closes it: no need to look at each byte on its own.
        if (cellColumns_ == 0 && cell == p && heldText.empty()) {
            copyTo(p);
            while (static_cast<std::size_t>(end - p) > width) {
#if defined(__SSE2__)
                if (width < 16 && end - p >= 16) {
                    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                    const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
                    const auto lineEnds = static_cast<unsigned>(_mm_movemask_epi8(
                        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')))));
                    const unsigned cellBits = (1u << width) - 1;
                    if ((high & (cellBits << 1 | 1u)) != 0 || (lineEnds & cellBits) != 0) break;
                    const auto spaces = static_cast<unsigned>(
                        _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), bytes);
                    const unsigned marks = (~spaces & cellBits) << 1 | 1u;
                    const auto keep = static_cast<std::size_t>(31 - __builtin_clz(marks));
                    dst[keep] = '\t';
                    dst += keep + (keep < width ? 1 : 0);
                    p += width;
                    continue;
                }
#endif
                std::size_t i = 0;
                while (i < width && p[i] < 0x80 && p[i] != '\r' && p[i] != '\n') ++i;
                if (i < width || p[width] >= 0x80) break;
                dst = emitCell(dst, reinterpret_cast<const char*>(p), width);
                p += width;
            }
            cell = copied = p;
            if (p == end) break;
        }
        const utf8::Byte c = *p;
        if (isLineEnd(c)) {
            writeCell(cellColumns_ >= width);
            cellColumns_ = 0;
            cell = ++p;
            continue;
        }
        unsigned columns = 0;
        const std::size_t length = utf8::charColumnsAt(p, end, false, columns);
        if (length == 0) break;  // the next chunk decides
        closeFullCells(columns);
        p += length;
        cellColumns_ += columns;
    }
    copyTo(cell);
    heldText.append(reinterpret_cast<const char*>(cell), static_cast<std::size_t>(p - cell));
    if (p < end) cut_.hold(p, end);
    return pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
}

bool TSpacesToTabs::endFile() {
    if (encoding != TextEncoding::Utf8) return TResolveBackspaces::endFile();
    const auto width = static_cast<std::size_t>(spacesPerTab);
    // At the end of the file a character cut short is lone bytes, one column
    // each; a full cell is written as full.
    char* const start = outBuffer(heldText.size() + cut_.size() + 1);
    char* dst = start;
    cut_.finish([&](const Utf8Step&, const utf8::Byte* bytes) {
        while (cellColumns_ >= width) {
            dst = emitCell(dst, heldText.data(), heldText.size());
            heldText.clear();
            cellColumns_ -= width;
        }
        heldText.push_back(static_cast<char>(*bytes));
        ++cellColumns_;
    });
    if (cellColumns_ >= width) {
        dst = emitCell(dst, heldText.data(), heldText.size());
    } else {
        if (!heldText.empty()) std::memcpy(dst, heldText.data(), heldText.size());
        dst += heldText.size();
    }
    heldText.clear();
    cellColumns_ = 0;
    const bool written = pass(std::string_view(start, static_cast<std::size_t>(dst - start)));
    next->endFile();
    return written;
}

}  // namespace sieveworks
