#include "filters/word_wrap.h"

#include <string.h>

#include <algorithm>

#include "filters/byte_scan.h"

namespace sieveworks {

TWordWrap::TWordWrap(std::unique_ptr<TFilter> next, int width)
    : TResolveBackspaces(std::move(next)), columnWidth(std::max(width, 1)) {}

bool TWordWrap::processText(std::string_view chunk) {
    out.clear();
    const auto width = static_cast<std::size_t>(columnWidth);
    const char* p = chunk.data();
    const char* const end = p + chunk.size();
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
            out.append(heldText, 0, cut);
            out += "\r\n";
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
            const void* space = memrchr(p, ' ', width + 1);
            const std::size_t cut =
                space ? static_cast<std::size_t>(static_cast<const char*>(space) - p) + 1 : width;
            out.append(p, cut);
            out += "\r\n";
            p += cut;
        }
        if (lineEnd == end) {
            heldText.append(p, static_cast<std::size_t>(end - p));
            break;
        }
        out += heldText;
        heldText.clear();
        out.append(p, static_cast<std::size_t>(lineEnd - p) + 1);
        p = lineEnd + 1;
    }
    return pass(out);
}

}  // namespace sieveworks
