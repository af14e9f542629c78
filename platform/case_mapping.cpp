#include "platform/codepage.h"

#include <cstddef>

namespace sieveworks {
namespace {

struct CasePair {
    std::uint8_t upper;
    std::uint8_t lower;
};

// Letters outside the two contiguous blocks. 0xDF, 0xB5, 0xAA, 0xBA and 0x83
// are lower-case letters whose upper forms have no byte in this page, so they
// are deliberately absent and stay unchanged.
constexpr CasePair kScatteredPairs[] = {
    {0x8A, 0x9A},  // Š š
    {0x8C, 0x9C},  // Œ œ
    {0x8E, 0x9E},  // Ž ž
    {0x9F, 0xFF},  // Ÿ ÿ
};

constexpr bool isUpperInBlock(unsigned b) {
    // 0xD7 is the multiplication sign, whose slot in the lower block holds
    // the division sign; neither is a letter.
    return (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7);
}

// Both blocks sit exactly 0x20 below the matching lower-case letters.
constexpr std::uint8_t kBlockOffset = 0x20;

constexpr ByteTable makeCaseTable(bool toUpper) {
    ByteTable table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        table[b] = static_cast<std::uint8_t>(b);
    }
    for (unsigned b = 0; b < 256; ++b) {
        if (!isUpperInBlock(b)) continue;
        const auto lower = static_cast<std::uint8_t>(b + kBlockOffset);
        if (toUpper) {
            table[lower] = static_cast<std::uint8_t>(b);
        } else {
            table[b] = lower;
        }
    }
    for (const CasePair& pair : kScatteredPairs) {
        if (toUpper) {
            table[pair.lower] = pair.upper;
        } else {
            table[pair.upper] = pair.lower;
        }
    }
    return table;
}

}  // namespace

constexpr ByteTable kAnsiUpper = makeCaseTable(true);
constexpr ByteTable kAnsiLower = makeCaseTable(false);

}  // namespace sieveworks
