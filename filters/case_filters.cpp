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
    const ByteSet& letters = letterChars();
    const ByteSet& words = wordChars();
    out.resize(chunk.size());
    const auto* in = scan::bytes(chunk.data());
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    const std::size_t n = chunk.size();
    std::size_t i = 0;
    while (i < n) {
        if (state == 0) {
            while (i < n && !letters.contains(in[i])) {
                dst[i] = in[i];
                ++i;
            }
            if (i == n) break;
            dst[i] = kAnsiUpper[in[i]];
            ++i;
            state = 1;
        }
        while (i < n && (words.contains(in[i]) || in[i] == '\'')) {
            dst[i] = kAnsiLower[in[i]];
            ++i;
        }
        if (i == n) break;
        dst[i] = kAnsiLower[in[i]];  // the byte that ends the word
        ++i;
        state = 0;
    }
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
