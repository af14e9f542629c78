#include "platform/unicode_case.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/codepage.h"

namespace sieveworks {
namespace {

std::string hex(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// The simple mappings where they part from the full ones or from each other,
// which is where a derivation from the full mappings could go wrong.
TEST(UnicodeCase, SimpleMappings) {
    struct Row {
        char32_t cp, upper, lower, title, fold;
    };
    const Row rows[] = {
        {U'a', U'A', U'a', U'A', U'a'},
        {U'É', U'É', U'é', U'É', U'é'},
        {U'ß', U'ß', U'ß', U'ß', U'ß'},  // no one-to-one upper case
        {U'ẞ', U'ẞ', U'ß', U'ẞ', U'ß'},
        {U'İ', U'İ', U'i', U'İ', U'İ'},  // folds only in Turkic
        {U'ı', U'I', U'ı', U'I', U'ı'},
        {U'ǅ', U'Ǆ', U'ǆ', U'ǅ', U'ǆ'},
        {U'ǆ', U'Ǆ', U'ǆ', U'ǅ', U'ǆ'},
        {U'µ', U'Μ', U'µ', U'Μ', U'μ'},
        {U'ς', U'Σ', U'ς', U'Σ', U'σ'},
        {U'ſ', U'S', U'ſ', U'S', U's'},
        {0x212A, 0x212A, U'k', 0x212A, U'k'},           // Kelvin sign
        {0x1FB3, 0x1FBC, 0x1FB3, 0x1FBC, 0x1FB3},       // ᾳ: full upper case is two
        {0x1FBC, 0x1FBC, 0x1FB3, 0x1FBC, 0x1FB3},       // ᾼ
        {0x13A0, 0x13A0, 0xAB70, 0x13A0, 0x13A0},       // Cherokee folds to capitals
        {0xAB70, 0x13A0, 0xAB70, 0x13A0, 0x13A0},       //
        {0x10400, 0x10400, 0x10428, 0x10400, 0x10428},  // Deseret
        {U'Ⱥ', U'Ⱥ', U'ⱥ', U'Ⱥ', U'ⱥ'},                 // two bytes, three lower-cased
        {U'中', U'中', U'中', U'中', U'中'},
        {0x10FFFF, 0x10FFFF, 0x10FFFF, 0x10FFFF, 0x10FFFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(hex(row.cp));
        EXPECT_EQ(hex(unicodeUpper(row.cp)), hex(row.upper));
        EXPECT_EQ(hex(unicodeLower(row.cp)), hex(row.lower));
        EXPECT_EQ(hex(unicodeTitle(row.cp)), hex(row.title));
        EXPECT_EQ(hex(unicodeFold(row.cp)), hex(row.fold));
    }
}

TEST(UnicodeCase, Classes) {
    for (const char32_t letter :
         {U'a', U'Z', U'é', U'ß', U'Ж', U'中', U'ª', U'ǅ', U'Ⓐ', U'ｗ', U'한'}) {
        EXPECT_TRUE(unicodeIsLetter(letter)) << hex(letter);
        EXPECT_TRUE(unicodeIsWord(letter)) << hex(letter);
    }
    for (const char32_t word : {U'0', U'9', U'٣', U'_', char32_t{0x0301}}) {
        EXPECT_FALSE(unicodeIsLetter(word)) << hex(word);
        EXPECT_TRUE(unicodeIsWord(word)) << hex(word);
    }
    for (const char32_t other :
         {U' ', U'\'', U'—', U'²', U'。', U'€', char32_t{0x85}, char32_t{0xE0001}}) {
        EXPECT_FALSE(unicodeIsLetter(other)) << hex(other);
        EXPECT_FALSE(unicodeIsWord(other)) << hex(other);
    }
}

// What the case filters' byte paths rely on.
TEST(UnicodeCase, AsciiMatchesWindows1252AndStaysAscii) {
    for (char32_t cp = 0; cp < 0x80; ++cp) {
        EXPECT_EQ(unicodeUpper(cp), kAnsiUpper[cp]) << hex(cp);
        EXPECT_EQ(unicodeLower(cp), kAnsiLower[cp]) << hex(cp);
        EXPECT_EQ(unicodeTitle(cp), kAnsiUpper[cp]) << hex(cp);
    }
}

}  // namespace
}  // namespace sieveworks
