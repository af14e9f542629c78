/*
 * Pins the exact bytes that the character set stages put out for input in Windows-1252, code page
 * 437, EBCDIC and UTF-8. Case tables cover single characters and malformed sequences; the later
 * tests send all 256 byte values or random text through a conversion and compare the result with
 * its inverse or with the lookup tables. In UTF-8 mode a byte that belongs to no well-formed
 * sequence is lone and counts as a character by itself, which many cases turn on. Strings that
 * hold a NUL are built with an explicit length, since a plain literal would end at it.
 */
#include <gtest/gtest.h>

#include <random>

#include "filters/charset_filters.h"
#include "filters/utf8_conversion.h"
#include "platform/utf8.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

std::string allBytes() {
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(CharsetFilters, TranslateBytes) {
    // TRemoveBinary drops the tab along with the NUL, 7F and E9 but keeps CR and LF, so nine bytes
    // go in and five come out.
    expectCases({
        {"ebcdic letters and digits", stage<TASCIItoEBCDIC>(), "A0 ", "\xC1\xF0\x40"},
        {"drawing box", stage<TTranslateDrawing>(), "\xC9\xCD\xBB", "+-+"},
        {"drawing controls, tilde, square", stage<TTranslateDrawing>(),
         "\t~\xFE\x18\x19\x1A\x1B\r\n", "  *^V><\r\n"},
        {"drawing shades and blocks", stage<TTranslateDrawing>(),
         "\xB0\xB1\xB2\xB3\xBA\xC4\xDB\xDC\xE0\xFB", ".xX||-Xx  "},
        {"remove binary", stage<TRemoveBinary>(), std::string("a\t\0\x7F\xE9\r\n~b", 9), "a\r\n~b"},
        {"ansi to oem after a NUL", stage<TANSItoOEM>(), std::string("\xE9\0\xE9", 3),
         std::string("\x82\0\x82", 3)},
        {"oem to ansi", stage<TOEMtoANSI>(), "\x82\x81", "\xE9\xFC"},
    });
}

TEST(CharsetFilters, EbcdicRoundTripsEveryByte) {
    const std::string bytes = allBytes();
    const std::string ebcdic = convert(stage<TASCIItoEBCDIC>(), bytes);
    ASSERT_EQ(ebcdic.size(), 256u);
    EXPECT_EQ(convert(stage<TEBCDICtoASCII>(), ebcdic), bytes);
    std::string sorted = ebcdic;
    // Compared as unsigned, because where char is signed 0x80 to 0xFF would sort ahead of 0x00 and
    // not line up with allBytes().
    std::sort(sorted.begin(), sorted.end(), [](char a, char b) {
        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    });
    EXPECT_EQ(sorted, bytes) << "the table must be a permutation";
}

constexpr auto kUtf8 = TextEncoding::Utf8;

TEST(CharsetFilters, DrawingInUtf8) {
    const auto utf8 = stage<TTranslateDrawing>(kUtf8);
    const auto bytes = stage<TTranslateDrawing>();
    const std::string box = "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97";  // ╔═╗
    // C9 CD BB shows how sequences are told apart: C9 wants a continuation byte, CD is none, so C9
    // is lone and drawn as the corner it is in code page 437. CD BB is then a valid two-byte
    // character with no drawing and gives one space, hence "+ ".
    expectCases({
        {"double box, utf8", utf8, box, "+-+"},
        {"double box, windows-1252", bytes, box, std::string(9, ' ')},
        {"lines and a crossing", utf8, "\xE2\x94\x82 \xE2\x94\x80 \xE2\x94\xBC", "| - +"},
        {"shades and blocks", utf8, "\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\xE2\x96\x88\xE2\x96\x84",
         ".xXXx"},
        {"heavy, rounded and diagonal lines code page 437 lacks", utf8,
         "\xE2\x94\x81\xE2\x94\x83\xE2\x95\xAD\xE2\x95\xB1\xE2\x96\x81", "-|+/x"},
        {"square, degree sign, bullets", utf8, "\xE2\x96\xA0\xC2\xB0\xC2\xB7\xE2\x88\x99", "****"},
        {"arrows", utf8, "\xE2\x86\x91\xE2\x86\x93\xE2\x86\x92\xE2\x86\x90", "^V><"},
        {"other characters are one space each", utf8,
         "a\xC3\xA9\xE4\xB8\xAD"
         "b",
         "a  b"},
        {"lone bytes as in windows-1252", utf8, "\xBA\xB3\xFE\t~", "||*  "},
        {"bytes that happen to form utf8 are one character", utf8, "\xC9\xCD\xBB", "+ "},
        {"sequence cut short by the end of the file", utf8, "\xE2\x95", "  "},
        {"control bytes between characters go through the byte table", utf8,
         "\xC3\xA9\t\xC3\xA9\x01\xE2\x94\x80", "    -"},
    });
}

TEST(CharsetFilters, AnsiOemInUtf8) {
    const auto toOem = stage<TANSItoOEM>(kUtf8);
    const auto toAnsi = stage<TOEMtoANSI>(kUtf8);
    // Lone bytes are read as Windows-1252 before the mapping, so a final C3 becomes A just as it
    // does without UTF-8. E0 80 AF is overlong and ED A0 80 a surrogate, so their bytes must come
    // out as the Windows-1252 stage maps them, while the valid E0 A0 80 and ED 9F BF give one
    // question mark each.
    expectCases({
        {"é, utf8", toOem, "caf\xC3\xA9", "caf\x82"},
        {"é, windows-1252", stage<TANSItoOEM>(), "caf\xC3\xA9", "cafA?"},
        {"lone byte as windows-1252", toOem, "caf\xE9", "caf\x82"},
        {"best fits", toOem,
         "\xC4\x80\xCE\xAC\xD0\x96\xE4\xB8\xAD\xE2\x82\xAC\xE2\x94\x80\xE2\x94\x81",
         "A\xE0??\?\xC4-"},
        {"combining mark and byte order mark left out", toOem,
         "\xEF\xBB\xBF"
         "e\xCC\x81!",
         "e!"},
        {"NUL and a sequence cut short", toOem, std::string("\0\xC3", 2), std::string("\0A", 2)},
        {"E0 and ED limit their second byte", toOem,
         "\xE0\xA0\x80\xE0\x80\xAF\xED\x9F\xBF\xED\xA0\x80",
         "?" + convert(stage<TANSItoOEM>(), "\xE0\x80\xAF") + "?" +
             convert(stage<TANSItoOEM>(), "\xED\xA0\x80")},
        {"mark left out between a letter and a lone byte", toOem, "e\xCC\x81\xE9", "e\x82"},
        {"oem to utf8", toAnsi, std::string("\x82\xC4\xE0\xB0\0A", 6),
         std::string("\xC3\xA9\xE2\x94\x80\xCE\xB1\xE2\x96\x91\0A", 12)},
        {"oem to windows-1252", stage<TOEMtoANSI>(), "\x82\xC4", "\xE9-"},
    });
}

TEST(CharsetFilters, Windows1252AndUtf8) {
    const auto toUtf8 = stage<TWindows1252toUTF8>();
    const auto fromUtf8 = stage<TUTF8toWindows1252>();
    // Going from UTF-8, lone bytes are copied as they are, so text that was Windows-1252 already
    // survives: the E9 in caf\xE9 stays E9.
    expectCases({
        {"to utf8", toUtf8, "caf\xE9 \x80\xFF", "caf\xC3\xA9 \xE2\x82\xAC\xC3\xBF"},
        {"undefined byte to its C1 control", toUtf8, "\x81\x9D", "\xC2\x81\xC2\x9D"},
        {"utf8 read as windows-1252", toUtf8, "\xC3\xA9", "\xC3\x83\xC2\xA9"},
        {"from utf8", fromUtf8, "caf\xC3\xA9 \xE2\x82\xAC\xC2\x81", "caf\xE9 \x80\x81"},
        {"best fits", fromUtf8, "\xC4\x80\xE4\xB8\xAD\xE2\x94\x80\xE2\x95\x94", "A?-+"},
        {"combining mark and byte order mark left out", fromUtf8,
         "\xEF\xBB\xBF"
         "e\xCC\x81",
         "e"},
        {"lone bytes pass unchanged", fromUtf8, "caf\xE9\x80\xFF\xC3", "caf\xE9\x80\xFF\xC3"},
        {"sequence cut short", fromUtf8, "\xE4\xB8x\xE4\xB8", "\xE4\xB8x\xE4\xB8"},
    });
}

TEST(CharsetFilters, EveryWindows1252ByteComesBackFromUtf8) {
    const std::string bytes = allBytes();
    const std::string utf8 = convert(stage<TWindows1252toUTF8>(), bytes);
    // This match alone would not prove the UTF-8 right: lone bytes pass the way back unchanged, so
    // a first stage that copied its input would match too. The walk below rules that out.
    EXPECT_EQ(show(convert(stage<TUTF8toWindows1252>(), utf8)), show(bytes));
    // The text the stage writes is well formed throughout.
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        const Utf8Step step = utf8Step(p, end);
        ASSERT_FALSE(step.lone) << "at "
                                << (p - reinterpret_cast<const unsigned char*>(utf8.data()));
        // Only a well-formed sequence gets here, so p lands on the start of the next character.
        p += step.length;
    }
}

TEST(CharsetFilters, EveryOemByteKeepsItsCharacterInUtf8) {
    // Code page 437 to UTF-8 and back to code page 437 loses nothing.
    const std::string bytes = allBytes();
    const std::string utf8 = convert(stage<TOEMtoANSI>(kUtf8), bytes);
    // The way back has to read UTF-8 as well: C4 went out as E2 94 80, which Windows-1252 would
    // take for three characters.
    EXPECT_EQ(show(convert(stage<TANSItoOEM>(kUtf8), utf8)), show(bytes));
}

TEST(CharsetFilters, DrawingOfACharacterIsThatOfItsOemByte) {
    // Starts at 0x80 because control bytes are drawn from the byte table in both modes. Above it
    // the two tables must agree: C4 is U+2500, and both draw it as a minus sign.
    for (unsigned b = 0x80; b < 256; ++b) {
        EXPECT_EQ(kUnicodeToDrawing(kOemChars[b]), kDrawingToAscii[b]) << "byte " << b;
    }
}

TEST(CharsetFilters, FormsOfBlocksAndOfTheTailAreEachBytesCharacter) {
    // Blocks of ASCII, blocks with a byte or more from 0x80 on, and a tail
    // shorter than a block, against the character of every byte.
    std::mt19937 rng(437);
    // Both tables draw on one generator with a fixed seed, so they see different texts but a
    // failing round can be repeated.
    for (const CharTable* chars : {&kAnsiChars, &kOemChars}) {
        const Utf8Forms forms(*chars);
        for (int round = 0; round < 50; ++round) {
            std::string text;
            const std::size_t length = rng() % 200;
            while (text.size() < length) {
                // A third of the blocks are pure ASCII. In the others a quarter of the bytes come
                // from the full range and half of those are 0x80 or more, about two in sixteen.
                const bool ascii = rng() % 3 == 0;
                for (int i = 0; i < 16; ++i)
                    text += static_cast<char>(ascii || rng() % 4 != 0 ? rng() % 128 : rng() % 256);
            }
            // Text grows sixteen bytes at a time, so this cut makes the tail: a length of 199
            // leaves twelve blocks and seven bytes.
            text.resize(length);
            std::string expected;
            for (const char c : text) {
                // A signed char such as E9 would be negative, pass the test for ASCII below and
                // never reach the table.
                const auto b = static_cast<unsigned char>(c);
                char form[4];
                // Four bytes hold the longest UTF-8 sequence, and appendUtf8 returns how many of
                // them it filled.
                expected.append(form, appendUtf8(form, b < 0x80 ? b : (*chars)[b]));
            }
            std::string out;
            ASSERT_EQ(show(std::string(forms.convert(text, out))), show(expected))
                << "round " << round;
        }
    }
}

}  // namespace
}  // namespace sieveworks::test
