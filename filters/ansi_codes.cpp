#include "filters/ansi_codes.h"

#include "filters/byte_scan.h"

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
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        if (state == 0) {
            const auto* esc = scan::find1(p, end, kEsc);
            out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(esc - p));
            if (esc == end) break;
            state = 1;
            p = esc + 1;
        } else if (state == 1) {
            if (*p == '[') {
                state = 2;
            } else {
                out += static_cast<char>(*p);
                state = 0;
            }
            ++p;
        } else {
            const auto* last = scan::findIn(p, end, kFinalBytes);
            if (last == end) break;
            state = 0;
            p = last + 1;
        }
    }
    return pass(out);
}

void TRemoveANSIcolour::startFile() {
    state = 0;
    TFilter::startFile();
}

}  // namespace sieveworks
