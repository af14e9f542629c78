/*
 * Strips escape sequences with a small state machine whose state outlives each chunk, so a
 * sequence split between two calls is still removed. Unwanted ranges are dropped from a Splice,
 * and what remains is passed on.
 */
#include "filters/ansi_codes.h"

#include "filters/byte_scan.h"
#include "filters/splice.h"

namespace sieveworks {

namespace {

constexpr unsigned char kEsc = 27;

constexpr scan::ByteSet finalBytes() {
    scan::ByteSet set;
    for (const char c : std::string_view("ABCDHJKRfhlmpsu"))
        set.insert(static_cast<unsigned char>(c));
    return set;
}

constexpr scan::ByteSet kFinalBytes = finalBytes();

}  // namespace

TRemoveANSIcolour::TRemoveANSIcolour(std::unique_ptr<TFilter> next) : TFilter(std::move(next)) {}

bool TRemoveANSIcolour::processText(std::string_view chunk) {
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    Splice output(p, outBuffer(chunk.size()));
    while (p < end) {
        if (state == 0) {
            const auto* esc = scan::find1(p, end, kEsc);
            if (esc == end) break;
            output.drop(esc, esc + 1);
            state = 1;
            p = esc + 1;
        } else if (state == 1) {
            if (*p == '[') {
                output.drop(p, p + 1);
                state = 2;
            } else {
                // The byte itself stays in the output: ESC "7" leaves "7".
                state = 0;
            }
            ++p;
        } else {
            // For ESC "[31mX" this drops "31m" and resumes at "X". Without a final byte, state
            // stays 2 and the next chunk continues here.
            const auto* last = scan::findIn(p, end, kFinalBytes);
            if (last == end) {
                output.drop(p, end);
                break;
            }
            output.drop(p, last + 1);
            state = 0;
            p = last + 1;
        }
    }
    return pass(output.finish(end));
}

void TRemoveANSIcolour::startFile() {
    // Otherwise a sequence left open by one file would swallow the start of the next.
    state = 0;
    TFilter::startFile();
}

}  // namespace sieveworks
