/*
 * Checks charColumns in two ways: against a table of chosen characters of zero, one and two
 * columns, and against the UTF-8 length of every code point that can be encoded.
 */
#include "platform/char_width.h"

#include <gtest/gtest.h>

#include "platform/utf8.h"

namespace sieveworks {
namespace {

TEST(CharWidth, ColumnsOfCharacters) {
    struct Row {
        char32_t cp;
        unsigned columns;
    };
    const Row rows[] = {
        {U'a', 1},          {U'\t', 1},         {0x7F, 1},          {0x85, 1},  // controls
        {U'\u00E9', 1},     {U'\u0416', 1},     {U'\u2500', 1},                 // é Ж ─
        {U'\u4E2D', 2},     {U'\uFF21', 2},     {U'\u3000', 2},                 // 中, fullwidth
        {U'\uAC00', 2},     {U'\U0001F600', 2}, {U'\U00020000', 2},             // 가, emoji
        {U'\U0003FFFD', 2},                                                     // unassigned, CJK
        {0x0378, 1},        {U'\U0010FFFF', 1},                                 // unassigned
        {U'\u0301', 0},     {U'\u20DD', 0},     {U'\u200B', 0},                 // marks, ZWSP
        {U'\u200D', 0},     {U'\uFEFF', 0},     {U'\u00AD', 0},                 // ZWJ, BOM, SHY
        {U'\u1161', 0},     {U'\u11A8', 0},     {U'\u3099', 0},                 // jamo, kana mark
    };
    for (const auto& [cp, columns] : rows) {
        EXPECT_EQ(charColumns(cp), columns) << "U+" << std::hex << static_cast<unsigned>(cp);
    }
}

// This bound means that a text's byte count is also an upper limit for its columns. U+4E2D takes 2
// columns in 3 bytes, and 'a' meets the limit with 1 and 1.
TEST(CharWidth, NoCharacterTakesMoreColumnsThanBytes) {
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates have no UTF-8 form, so they have no length to compare with.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        char bytes[4];
        const auto length = static_cast<unsigned>(appendUtf8(bytes, cp) - bytes);
        // ASSERT stops at the first failure instead of reporting up to a million.
        ASSERT_LE(charColumns(cp), length) << "U+" << std::hex << static_cast<unsigned>(cp);
    }
}

}  // namespace
}  // namespace sieveworks
