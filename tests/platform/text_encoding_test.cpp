#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace sieveworks {
namespace {

std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(TextEncoding, EveryByteSurvivesTheRoundTrip) {
    const std::string bytes = allBytes();
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(bytes)), bytes);
}

TEST(TextEncoding, BytesBecomeTheirCharacters) {
    const struct {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"plain \t\n", "plain \t\n"},
        {std::string(1, '\0'), std::string(1, '\0')},
        {"\x80", "\xE2\x82\xAC"},  // euro sign
        {"\x83", "\xC6\x92"},      // f with hook
        {"\x99", "\xE2\x84\xA2"},  // trade mark
        {"\x9F", "\xC5\xB8"},      // Y with diaeresis
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"\xA0\xE9\xFF", "\xC2\xA0\xC3\xA9\xC3\xBF"},  // as in ISO 8859-1
    };
    for (const auto& [bytes, utf8] : cases) {
        EXPECT_EQ(cp1252ToUtf8(bytes), utf8) << utf8;
        EXPECT_EQ(utf8ToCp1252(utf8), bytes) << utf8;
    }
}

TEST(TextEncoding, CharactersOutsideThePageAndMalformedInputBecomeQuestionMarks) {
    const struct {
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"\xC2\x80", "?"},                 // U+0080: 0x80 is the euro sign
        {"\xC2\x9F", "?"},                 // U+009F: 0x9F is Y with diaeresis
        {"\xC4\x80 \xE6\x97\xA5", "? ?"},  // A with macron, a CJK ideograph
        {"\xF0\x9F\x98\x80!", "?!"},       // outside the BMP: one character
        {"\x80x", "?x"},                   // continuation byte with no lead
        {"\xE2\x82", "?"},                 // cut off at the end
        {"\xE2\x82x", "?x"},               // cut off before another character
        {"\xE2\xC3\xA9", "?\xE9"},         // the breaking byte starts a sequence
        {"\xC0\xAF", "??"},                // overlong
        {"\xE0\x80\x80", "???"},           // overlong
        {"\xED\xA0\x80", "???"},           // a surrogate
        {"\xF4\x90\x80\x80", "????"},      // beyond U+10FFFF
        {"\xF5\xFE\xFF", "???"},           // never in UTF-8
    };
    for (const auto& [utf8, bytes] : cases) {
        EXPECT_EQ(utf8ToCp1252(utf8), bytes) << testing::PrintToString(std::string(utf8));
    }
}

}  // namespace
}  // namespace sieveworks
