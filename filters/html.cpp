/*
 * Tags are cut by alternating two searches, for "<" outside a tag and ">" inside one, with the
 * inherited state carrying an open tag into the next chunk.
 */
#include "filters/html.h"

#include "filters/byte_scan.h"
#include "filters/splice.h"

namespace sieveworks {

TRemoveHTML::TRemoveHTML(std::unique_ptr<TFilter> next) : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveHTML::processText(std::string_view chunk) {
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    Splice output(p, outBuffer(chunk.size()));
    while (p < end) {
        if (state == 0) {
            const auto* open = scan::find1(p, end, '<');
            if (open == end) break;
            state = 1;
            // p stays on the "<" so that the drop includes it: "a<b>c" loses offsets 1 to 3.
            p = open;
        } else {
            const auto* close = scan::find1(p, end, '>');
            if (close == end) {
                output.drop(p, end);
                break;
            }
            output.drop(p, close + 1);
            state = 0;
            p = close + 1;
        }
    }
    return pass(output.finish(end));
}

}  // namespace sieveworks
