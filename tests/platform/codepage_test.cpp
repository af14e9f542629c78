#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace sieveworks {
namespace {

std::string hexByte(unsigned b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

struct BytePair {
    std::uint8_t first;
    std::uint8_t second;
};

// Upper case first. Built independently of the production tables so that a
// slip in either the block bounds or the scattered pairs shows up here.
std::vector<BytePair> ansiCasePairs() {
    std::vector<BytePair> pairs;
    for (unsigned u = 'A'; u <= 'Z'; ++u) {
        pairs.push_back({std::uint8_t(u), std::uint8_t(u + 0x20)});
    }
    for (unsigned u = 0xC0; u <= 0xDE; ++u) {
        if (u != 0xD7) pairs.push_back({std::uint8_t(u), std::uint8_t(u + 0x20)});
    }
    pairs.insert(pairs.end(), {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}});
    return pairs;
}

TEST(CodePage, CasePairsMapBothWaysAndEverythingElseIsFixed) {
    std::bitset<256> cased;
    for (const auto& [upper, lower] : ansiCasePairs()) {
        SCOPED_TRACE(hexByte(upper) + "/" + hexByte(lower));
        EXPECT_EQ(ansiUpper(lower), upper);
        EXPECT_EQ(ansiLower(upper), lower);
        EXPECT_EQ(ansiUpper(upper), upper);
        EXPECT_EQ(ansiLower(lower), lower);
        EXPECT_EQ(ansiLower(ansiUpper(lower)), lower);
        EXPECT_EQ(ansiUpper(ansiLower(upper)), upper);
        cased.set(upper);
        cased.set(lower);
    }
    EXPECT_EQ(cased.count(), 2u * (26 + 30 + 4));
    for (unsigned b = 0; b < 256; ++b) {
        if (cased.test(b)) continue;
        EXPECT_EQ(kAnsiUpper[b], b) << hexByte(b);
        EXPECT_EQ(kAnsiLower[b], b) << hexByte(b);
    }
}

TEST(CodePage, LettersWithoutAnotherCaseInThePageStayPut) {
    // ß, µ, ª, º and ƒ are letters whose other case lives outside the page;
    // × and ÷ sit inside the accented-letter block but are not letters.
    for (unsigned b : {0xDF, 0xB5, 0xAA, 0xBA, 0x83, 0xD7, 0xF7}) {
        EXPECT_EQ(ansiUpper(std::uint8_t(b)), b) << hexByte(b);
        EXPECT_EQ(ansiLower(std::uint8_t(b)), b) << hexByte(b);
    }
}

TEST(CodePage, BytesBelow0x80PassThroughConversion) {
    for (unsigned b = 0; b < 0x80; ++b) {
        EXPECT_EQ(kAnsiToOem[b], b) << hexByte(b);
        EXPECT_EQ(kOemToAnsi[b], b) << hexByte(b);
    }
}

// {Windows-1252 byte, IBM 437 byte} for every character the two pages share.
constexpr BytePair kShared[] = {
    {0x83, 0x9F}, {0xA0, 0xFF}, {0xA1, 0xAD}, {0xA2, 0x9B},  // ƒ nbsp ¡ ¢
    {0xA3, 0x9C}, {0xA5, 0x9D}, {0xAA, 0xA6}, {0xAB, 0xAE},  // £ ¥ ª «
    {0xAC, 0xAA}, {0xB0, 0xF8}, {0xB1, 0xF1}, {0xB2, 0xFD},  // ¬ ° ± ²
    {0xB5, 0xE6}, {0xB7, 0xFA}, {0xBA, 0xA7}, {0xBB, 0xAF},  // µ · º »
    {0xBC, 0xAC}, {0xBD, 0xAB}, {0xBF, 0xA8}, {0xC4, 0x8E},  // ¼ ½ ¿ Ä
    {0xC5, 0x8F}, {0xC6, 0x92}, {0xC7, 0x80}, {0xC9, 0x90},  // Å Æ Ç É
    {0xD1, 0xA5}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xDF, 0xE1},  // Ñ Ö Ü ß
    {0xE0, 0x85}, {0xE1, 0xA0}, {0xE2, 0x83}, {0xE4, 0x84},  // à á â ä
    {0xE5, 0x86}, {0xE6, 0x91}, {0xE7, 0x87}, {0xE8, 0x8A},  // å æ ç è
    {0xE9, 0x82}, {0xEA, 0x88}, {0xEB, 0x89}, {0xEC, 0x8D},  // é ê ë ì
    {0xED, 0xA1}, {0xEE, 0x8C}, {0xEF, 0x8B}, {0xF1, 0xA4},  // í î ï ñ
    {0xF2, 0x95}, {0xF3, 0xA2}, {0xF4, 0x93}, {0xF6, 0x94},  // ò ó ô ö
    {0xF7, 0xF6}, {0xF9, 0x97}, {0xFA, 0xA3}, {0xFB, 0x96},  // ÷ ù ú û
    {0xFC, 0x81}, {0xFF, 0x98},                              // ü ÿ
};

TEST(CodePage, SharedCharactersConvertExactlyAndRoundTrip) {
    for (const auto& [ansi, oem] : kShared) {
        SCOPED_TRACE(hexByte(ansi) + " <-> " + hexByte(oem));
        EXPECT_EQ(kAnsiToOem[ansi], oem);
        EXPECT_EQ(kOemToAnsi[oem], ansi);
        EXPECT_EQ(kOemToAnsi[kAnsiToOem[ansi]], ansi);
        EXPECT_EQ(kAnsiToOem[kOemToAnsi[oem]], oem);
    }
}

TEST(CodePage, UnsharedBytesNeverLandOnAnotherHighByte) {
    // A best fit is always plain ASCII; a high result for an unshared byte
    // would silently turn one foreign character into a different one.
    std::bitset<256> sharedAnsi, sharedOem;
    for (const auto& [ansi, oem] : kShared) {
        sharedAnsi.set(ansi);
        sharedOem.set(oem);
    }
    for (unsigned b = 0x80; b < 256; ++b) {
        if (!sharedAnsi.test(b)) {
            EXPECT_LT(kAnsiToOem[b], 0x80) << "ANSI " << hexByte(b);
        }
        if (!sharedOem.test(b)) {
            EXPECT_LT(kOemToAnsi[b], 0x80) << "OEM " << hexByte(b);
        }
    }
}

TEST(CodePage, AnsiBestFitDropsDiacriticsAndFallsBackToQuestionMark) {
    const BytePair cases[] = {
        {0xC3, 'A'}, {0xC0, 'A'}, {0xE3, 'a'},  // Ã À ã
        {0xCA, 'E'}, {0xCD, 'I'}, {0xD5, 'O'},  // Ê Í Õ
        {0xDB, 'U'}, {0xDD, 'Y'}, {0xFD, 'y'},  // Û Ý ý
        {0x8A, 'S'}, {0x9A, 's'}, {0x8E, 'Z'},  // Š š Ž
        {0x9E, 'z'}, {0x9F, 'Y'},               // ž Ÿ (cp437 has only ÿ)
        {0xD8, 'O'}, {0xF8, 'o'},               // Ø ø: strokes NFD leaves alone
        {0x8C, '?'}, {0x9C, '?'},               // Œ œ: ligatures, not one base letter
        {0xD0, '?'}, {0xDE, '?'}, {0xFE, '?'},  // Ð Þ þ: letters of their own
        {0xD7, '?'}, {0x80, '?'}, {0x96, '?'},  // × € –
        {0x81, '?'}, {0x8D, '?'}, {0x8F, '?'},  // unassigned in Windows-1252
        {0x90, '?'}, {0x9D, '?'},
    };
    for (const auto& [ansi, expected] : cases) {
        EXPECT_EQ(kAnsiToOem[ansi], expected) << hexByte(ansi);
    }
}

TEST(CodePage, OemBoxDrawingBecomesAsciiLinesAndOtherGraphicsQuestionMarks) {
    const BytePair cases[] = {
        {0xC4, '-'}, {0xCD, '-'},                            // ─ ═
        {0xB3, '|'}, {0xBA, '|'},                            // │ ║
        {0xC9, '+'}, {0xDA, '+'}, {0xBC, '+'}, {0xD9, '+'},  // ╔ ┌ ╝ ┘ corners
        {0xC3, '+'}, {0xB5, '+'}, {0xCB, '+'}, {0xC1, '+'},  // ├ ╡ ╦ ┴ junctions
        {0xC5, '+'}, {0xCE, '+'}, {0xD8, '+'}, {0xD7, '+'},  // ┼ ╬ ╪ ╫ crossings
        {0xB0, '?'}, {0xB1, '?'}, {0xB2, '?'},               // ░ ▒ ▓
        {0xDB, '?'}, {0xDF, '?'}, {0xFE, '?'},               // █ ▀ ■
        {0xE0, '?'}, {0xEA, '?'}, {0x9E, '?'},               // α Ω ₧
        {0xF9, '?'}, {0xFC, '?'}, {0xEC, '?'},               // ∙ ⁿ ∞
    };
    for (const auto& [oem, expected] : cases) {
        EXPECT_EQ(kOemToAnsi[oem], expected) << hexByte(oem);
    }
}

TEST(CodePage, EveryByteComesBackFromItsCharacter) {
    for (unsigned b = 0; b < 256; ++b) {
        EXPECT_EQ(kUnicodeToAnsi(kAnsiChars[b]), b) << "ANSI " << hexByte(b);
        EXPECT_EQ(kUnicodeToOem(kOemChars[b]), b) << "OEM " << hexByte(b);
    }
    // The five bytes Windows-1252 leaves undefined stand for C1 controls.
    for (unsigned b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(kAnsiChars[b], b) << hexByte(b);
    EXPECT_EQ(kAnsiChars[0x80], u'\u20AC');
    EXPECT_EQ(kOemChars[0xC9], u'\u2554');
}

TEST(CodePage, CharactersFitLikeTheirBytes) {
    // Going through Unicode gives the same best fit as the byte tables.
    for (unsigned b = 0x80; b < 256; ++b) {
        EXPECT_EQ(kUnicodeToOem(kAnsiChars[b]), kAnsiToOem[b]) << "ANSI " << hexByte(b);
        EXPECT_EQ(kUnicodeToAnsi(kOemChars[b]), kOemToAnsi[b]) << "OEM " << hexByte(b);
    }
}

TEST(CodePage, BestFitOfCharactersNeitherPageHas) {
    struct Row {
        char32_t cp;
        std::uint8_t ansi;
        std::uint8_t oem;
    };
    const Row rows[] = {
        {U'\u0100', 'A', 'A'},                    // Ā
        {U'\u1EBF', 'e', 'e'},                    // ế, two marks
        {U'\u03AC', '?', 0xE0},                   // ά: α is in code page 437
        {U'\u0416', '?', '?'},                    // Ж
        {U'\u4E2D', '?', '?'},                    // 中
        {U'\U0001F600', '?', '?'},                // an emoji
        {U'\u2501', '-', '-'},                    // ━
        {U'\u2503', '|', '|'},                    // ┃
        {U'\u256D', '+', '+'},                    // ╭
        {U'\u2574', '-', '-'},                    // ╴, a half line
        {U'\u2500', '-', 0xC4},                   // ─
        {U'\u0301', kDroppedChar, kDroppedChar},  // combining acute
        {U'\u20DD', kDroppedChar, kDroppedChar},  // combining enclosing circle
        {U'\uFEFF', kDroppedChar, kDroppedChar},  // byte order mark
        {U'\u200B', '?', '?'},                    // zero width space
        {U'\U0010FFFF', '?', '?'},
    };
    for (const auto& [cp, ansi, oem] : rows) {
        EXPECT_EQ(kUnicodeToAnsi(cp), ansi) << "U+" << std::hex << static_cast<unsigned>(cp);
        EXPECT_EQ(kUnicodeToOem(cp), oem) << "U+" << std::hex << static_cast<unsigned>(cp);
    }
}

}  // namespace
}  // namespace sieveworks
