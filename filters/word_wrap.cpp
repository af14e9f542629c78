#include "filters/word_wrap.h"

#include <string.h>

#include <algorithm>
#include <cstring>

#include "filters/byte_scan.h"

namespace sieveworks {

namespace {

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

}  // namespace

TWordWrap::TWordWrap(std::unique_ptr<TFilter> next, int width)
    : TResolveBackspaces(std::move(next)), columnWidth(std::max(width, 1)) {}

bool TWordWrap::processText(std::string_view chunk) {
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

}  // namespace sieveworks
