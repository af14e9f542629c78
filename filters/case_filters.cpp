#include "filters/case_filters.h"

#include "filters/byte_scan.h"
#include "filters/char_classes.h"

namespace sieveworks {

namespace {

ByteTable makeToggleTable() {
    ByteTable table{};
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<std::uint8_t>(b);
        const std::uint8_t u = ansiUpper(c);
        table[c] = u != c ? u : ansiLower(c);
    }
    return table;
}

const ByteTable& toggleTable() {
    static const ByteTable table = makeToggleTable();
    return table;
}

}  // namespace

TConvertToUpperCase::TConvertToUpperCase(std::unique_ptr<TFilter> next)
    : TByteMapFilter(std::move(next), kAnsiUpper) {}

TConvertToLowerCase::TConvertToLowerCase(std::unique_ptr<TFilter> next)
    : TByteMapFilter(std::move(next), kAnsiLower) {}

TConvertToToggleCase::TConvertToToggleCase(std::unique_ptr<TFilter> next)
    : TByteMapFilter(std::move(next), toggleTable()) {}

TConvertToTitleCase::TConvertToTitleCase(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TConvertToTitleCase::processText(std::string_view chunk) {
    // Whether a byte starts a word, or goes on with one, depends only on the
    // byte, so the state follows without a branch: inside = starts |
    // (inside & continues). Outside a word a byte is upper-cased (a no-op for
    // anything but a letter), inside it lower-cased.
    struct Tables {
        std::uint8_t starts[256];
        std::uint8_t continues[256];
        const std::uint8_t* cased[2];
    };
    static const Tables tables = [] {
        Tables t{};
        for (int b = 0; b < 256; ++b) {
            const auto c = static_cast<std::uint8_t>(b);
            t.starts[b] = letterChars().contains(c) ? 1 : 0;
            t.continues[b] = wordChars().contains(c) || c == '\'' ? 1 : 0;
        }
        t.cased[0] = kAnsiUpper.data();
        t.cased[1] = kAnsiLower.data();
        return t;
    }();
    out.resize(chunk.size());
    const auto* in = scan::bytes(chunk.data());
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    unsigned inside = state != 0 ? 1u : 0u;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        const unsigned char c = in[i];
        dst[i] = tables.cased[inside][c];
        inside = tables.starts[c] | (inside & tables.continues[c]);
    }
    state = static_cast<int>(inside);
    return pass(out);
}

TConvertToSentenceCase::TConvertToSentenceCase(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TConvertToSentenceCase::processText(std::string_view chunk) {
    const ByteSet& letters = letterChars();
    out.assign(chunk);
    auto* text = reinterpret_cast<unsigned char*>(out.data());
    const auto* const end = text + out.size();
    auto* p = text;
    while (p < end) {
        if (state == 0) {
            p = const_cast<unsigned char*>(scan::findIn(p, end, letters));
            if (p == end) break;
            *p = kAnsiUpper[*p];
            ++p;
            state = 1;
        }
        p = const_cast<unsigned char*>(scan::find1(p, end, '.'));
        if (p == end) break;
        ++p;
        state = 0;
    }
    return pass(out);
}

}  // namespace sieveworks
