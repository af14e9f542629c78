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

// A text of the UTF-8 encoding: well-formed sequences are characters, every
// other byte is its Windows-1252 character.
TEST(TextEncoding, UTF8TextAsWellFormedUTF8AndAsWindows1252) {
    const struct {
        const char* name;
        std::string text;
        std::string utf8;    // wellFormedUtf8
        std::string cp1252;  // utf8TextToCp1252
        bool wellFormed;
    } cases[] = {
        {"ascii", "plain\t", "plain\t", "plain\t", true},
        {"sequences", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", true},
        {"lone bytes", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", false},
        {"mixed", "\xC3\xA9\xE9", "\xC3\xA9\xC3\xA9", "\xE9\xE9", false},
        {"cut at the end", "a\xE2\x82", "a\xC3\xA2\xE2\x80\x9A", "a\xE2\x82", false},
        {"no byte in the page", "\xD0\x96\xF0\x9F\x98\x80", "\xD0\x96\xF0\x9F\x98\x80", "??", true},
        {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80",
         "\xC3\x80\xC2\xAF\xC3\xAD\xC2\xA0\xE2\x82\xAC", "\xC0\xAF\xED\xA0\x80", false},
        {"undefined bytes", "\x81\x9D", "\xC2\x81\xC2\x9D", "\x81\x9D", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isWellFormedUtf8(c.text), c.wellFormed);
        EXPECT_EQ(wellFormedUtf8(c.text), c.utf8);
        EXPECT_TRUE(isWellFormedUtf8(wellFormedUtf8(c.text)));
        EXPECT_EQ(utf8TextToCp1252(c.text), c.cp1252);
        // The boundary pair: out as UTF-8, back in the same encoding.
        EXPECT_EQ(
            textFromUtf8(textToUtf8(c.text, TextEncoding::Windows1252), TextEncoding::Windows1252),
            c.text);
        EXPECT_EQ(textFromUtf8(textToUtf8(c.text, TextEncoding::Utf8), TextEncoding::Utf8),
                  c.wellFormed ? c.text : c.utf8);
    }
}

}  // namespace
}  // namespace sieveworks
