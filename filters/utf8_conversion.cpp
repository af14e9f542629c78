/*
 * Wires both conversions to their tables: one expands each byte through forms_, the other leaves
 * the work to TCharMapFilter.
 */
#include "filters/utf8_conversion.h"

namespace sieveworks {

namespace {

constexpr ByteTable makeIdentity() {
    ByteTable t{};
    // A std::uint8_t counter would wrap from 255 to 0 and never end the loop.
    for (std::size_t b = 0; b < 256; ++b) t[b] = static_cast<std::uint8_t>(b);
    return t;
}

constexpr ByteTable kSameBytes = makeIdentity();

}  // namespace

TWindows1252toUTF8::TWindows1252toUTF8(std::unique_ptr<TFilter> next)
    : TFilter(std::move(next)), forms_(kAnsiChars) {}

// Each byte converts by itself, so a chunk may end anywhere.
bool TWindows1252toUTF8::processText(std::string_view chunk) {
    return pass(forms_.convert(chunk, out));
}

TUTF8toWindows1252::TUTF8toWindows1252(std::unique_ptr<TFilter> next)
    : TCharMapFilter(std::move(next), kSameBytes, kUnicodeToAnsi, TextEncoding::Utf8) {}

}  // namespace sieveworks
