#include "filters/word_wrap.h"

#include <algorithm>

#include "filters/byte_scan.h"

namespace sieveworks {

TWordWrap::TWordWrap(std::unique_ptr<TFilter> next, int width)
    : TResolveBackspaces(std::move(next)), columnWidth(std::max(width, 1)) {}

bool TWordWrap::processText(std::string_view chunk) {
    out.clear();
    const auto width = static_cast<std::size_t>(columnWidth);
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        const auto* lineEnd = scan::findLineEnd(p, end);
        auto* text = reinterpret_cast<const char*>(p);
        auto* const stop = reinterpret_cast<const char*>(lineEnd);
        while (text < stop) {
            // Take bytes up to the first one that makes the line too long;
            // the line then breaks once, which brings it back within width.
            const std::size_t room = width + 1 - heldText.size();
            const std::size_t take = std::min(room, static_cast<std::size_t>(stop - text));
            heldText.append(text, take);
            text += take;
            if (heldText.size() <= width) break;
            const std::size_t space = heldText.rfind(' ');
            const std::size_t cut = space == std::string::npos ? width : space + 1;
            out.append(heldText, 0, cut);
            out += "\r\n";
            heldText.erase(0, cut);
        }
        if (lineEnd == end) break;
        out += heldText;
        heldText.clear();
        out += static_cast<char>(*lineEnd);
        p = lineEnd + 1;
    }
    return pass(out);
}

}  // namespace sieveworks
