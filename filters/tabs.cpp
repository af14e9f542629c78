#include "filters/tabs.h"

#include <algorithm>

#include "filters/byte_scan.h"

namespace sieveworks {

TTabsToSpaces::TTabsToSpaces(std::unique_ptr<TFilter> next, int width)
    : TRemoveANSIcolour(std::move(next)), spacesPerTab(std::max(width, 1)) {}

bool TTabsToSpaces::processText(std::string_view chunk) {
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        const auto* hit = scan::findAny<3>(p, end, {'\t', '\r', '\n'});
        out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(hit - p));
        if (hit == end) {
            state = static_cast<int>((state + (end - p)) % spacesPerTab);
            break;
        }
        if (*hit == '\t') {
            state = static_cast<int>((state + (hit - p)) % spacesPerTab);
            const int spaces = spacesPerTab - state % spacesPerTab;
            out.append(static_cast<std::size_t>(spaces), ' ');
            state += spaces;
        } else {
            out += static_cast<char>(*hit);
            state = 0;
        }
        p = hit + 1;
    }
    return pass(out);
}

TSpacesToTabs::TSpacesToTabs(std::unique_ptr<TFilter> next, int width)
    : TResolveBackspaces(std::move(next)), spacesPerTab(std::max(width, 1)) {}

void TSpacesToTabs::emitCell(const char* cell) {
    const auto width = static_cast<std::size_t>(spacesPerTab);
    std::size_t keep = width;
    while (keep > 0 && cell[keep - 1] == ' ') --keep;
    out.append(cell, keep);
    if (keep < width) out += '\t';
}

bool TSpacesToTabs::processText(std::string_view chunk) {
    out.clear();
    const auto width = static_cast<std::size_t>(spacesPerTab);
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        const auto* lineEnd = scan::findLineEnd(p, end);
        const char* cell = reinterpret_cast<const char*>(p);
        const char* const stop = reinterpret_cast<const char*>(lineEnd);
        if (!heldText.empty()) {
            const std::size_t take =
                std::min(width - heldText.size(), static_cast<std::size_t>(stop - cell));
            heldText.append(cell, take);
            cell += take;
            if (heldText.size() == width) {
                emitCell(heldText.data());
                heldText.clear();
            }
        }
        // Only a cell that ends in a space changes, so whole runs of other
        // cells are copied at once.
        const char* unchanged = cell;
        for (; static_cast<std::size_t>(stop - cell) >= width; cell += width) {
            if (cell[width - 1] != ' ') continue;
            out.append(unchanged, static_cast<std::size_t>(cell - unchanged));
            emitCell(cell);
            unchanged = cell + width;
        }
        out.append(unchanged, static_cast<std::size_t>(cell - unchanged));
        if (cell < stop) heldText.append(cell, static_cast<std::size_t>(stop - cell));
        if (lineEnd == end) break;
        out += heldText;
        heldText.clear();
        out += static_cast<char>(*lineEnd);
        p = lineEnd + 1;
    }
    return pass(out);
}

}  // namespace sieveworks
