#include "filters/html.h"

#include "filters/byte_scan.h"

namespace sieveworks {

TRemoveHTML::TRemoveHTML(std::unique_ptr<TFilter> next) : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveHTML::processText(std::string_view chunk) {
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        if (state == 0) {
            const auto* open = scan::find1(p, end, '<');
            out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(open - p));
            if (open == end) break;
            state = 1;
            p = open + 1;
        } else {
            const auto* close = scan::find1(p, end, '>');
            if (close == end) break;
            state = 0;
            p = close + 1;
        }
    }
    return pass(out);
}

}  // namespace sieveworks
