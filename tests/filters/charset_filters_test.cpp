#include <gtest/gtest.h>

#include "filters/charset_filters.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(CharsetFilters, TranslateBytes) {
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
    std::sort(sorted.begin(), sorted.end(), [](char a, char b) {
        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    });
    EXPECT_EQ(sorted, bytes) << "the table must be a permutation";
}

}  // namespace
}  // namespace sieveworks::test
