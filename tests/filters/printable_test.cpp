/*
 * Checks the printable notation in which a user types arbitrary bytes: a backslash with three
 * decimal digits stands for a byte, and a doubled backslash for itself. toPrintable writes it
 * according to an encoding, which decides whether multi-byte characters stay readable, while
 * fromPrintable reads it back without being told one. Both limit their result to 255 bytes, so the
 * round-trip tests keep their input short enough to escape the cut.
 */
#include <gtest/gtest.h>

#include "filters/printable.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

TEST(Printable, RoundTrips) {
    const std::string bytes{'a', '\\', '\t', static_cast<char>(200)};
    EXPECT_EQ(toPrintable(bytes), "a\\\\\\009\\200");
    EXPECT_EQ(fromPrintable("a\\\\\\009\\200"), bytes);

    // All 256 byte values, then well-formed and broken UTF-8. Pieces of 50 bytes need at most 50 *
    // 4 = 200 characters, below the limit of 255; a longer piece could be cut and fail to come
    // back. Piece ends may split a character, and its bytes must survive that too.
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    every += "café 中文 \xF0\x9F\x98\x80 \xC3\xE4\xB8 \xC2\x85\xC2\xA0 Ж";
    for (const TextEncoding encoding : {TextEncoding::Windows1252, TextEncoding::Utf8}) {
        for (std::size_t at = 0; at < every.size(); at += 50) {
            const std::string part = every.substr(at, 50);
            EXPECT_EQ(show(fromPrintable(toPrintable(part, encoding))), show(part));
        }
    }
}

TEST(Printable, CutsTo255) {
    EXPECT_EQ(toPrintable(std::string(300, 'a')).size(), 255u);
    // 63 groups fill 252 characters, so the cut at 255 falls inside the 64th: in this encoding a
    // group can be split.
    const std::string cut = toPrintable(std::string(100, '\n'));  // 400 characters in full
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_EQ(cut.substr(0, 8), "\\010\\010");
    EXPECT_EQ(fromPrintable(std::string(300, 'b')).size(), 255u);
}

TEST(Printable, Utf8ShowsCharactersAsThemselves) {
    struct Row {
        std::string bytes;
        const char* utf8;
        const char* windows1252;
    };
    // In UTF-8 a character stays as it is unless it is a control character, such as C2 85, or a
    // backslash. Bytes that form no valid character, such as a surrogate or an overlong form, are
    // escaped one by one.
    const Row rows[] = {
        {"café", "café", "caf\\195\\169"},
        {"中文\t", "中文\\009", "\\228\\184\\173\\230\\150\\135\\009"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\\240\\159\\152\\128"},
        {"caf\xE9", "caf\\233", "caf\\233"},
        {"\xE4\xB8", "\\228\\184", "\\228\\184"},
        {"\xC2\x85\xC2\xA0", "\\194\\133\xC2\xA0", "\\194\\133\\194\\160"},
        {"\xED\xA0\x80\xC0\xAF", "\\237\\160\\128\\192\\175", "\\237\\160\\128\\192\\175"},
        {"\\\x7F", "\\\\\\127", "\\\\\\127"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(show(row.bytes));
        EXPECT_EQ(show(toPrintable(row.bytes, TextEncoding::Utf8)), show(row.utf8));
        EXPECT_EQ(show(toPrintable(row.bytes, TextEncoding::Windows1252)), show(row.windows1252));
        // Without an encoding argument the result is that of Windows-1252.
        EXPECT_EQ(show(toPrintable(row.bytes)), show(row.windows1252));
        EXPECT_EQ(show(fromPrintable(row.utf8)), show(row.bytes));
    }
    EXPECT_EQ(fromPrintable("caf\\233"), "caf\xE9");

    // A character that does not fit is left out whole.
    std::string accents;
    for (int i = 0; i < 126; ++i) accents += "é";
    // The tab takes four characters and 125 accents take 250, which makes 254. The last accent
    // would need bytes 255 and 256, so it is dropped and one byte of the limit stays unused.
    const std::string cut = toPrintable("\t" + accents, TextEncoding::Utf8);  // 256 in full
    EXPECT_EQ(cut.size(), 254u);
    EXPECT_EQ(cut.substr(cut.size() - 2), "é");
}

TEST(Printable, DecodesEveryForm) {
    struct Row {
        const char* text;
        std::string bytes;
    };
    // A group takes at most three digits, so \0651 is byte 65 and then the character 1. Values
    // above 255 wrap: 256 gives 0 and 299 gives 43, a plus sign.
    const Row rows[] = {
        {"\\065", "A"},
        {"x\\9y", "xy"},  // any other character is dropped with the backslash
        {"x\\7", "x"},    // even at the end
        {"ab\\", "ab"},   // a backslash that ends the text
        {"\\256", std::string(1, '\0')},
        {"\\299", "+"},
        {"\\12", "\x0C"},  // fewer digits at the end
        {"\\2", "\x02"},
        {"\\0651", "A1"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(show(fromPrintable(row.text)), show(row.bytes)) << row.text;
}

TEST(Printable, MalformedGroupsFail) {
    for (const auto& [text, group] :
         {std::pair{"\\1a", "1a"}, std::pair{"x\\12 y", "12 "}, std::pair{"\\0-1", "0-1"}}) {
        // Caught by hand because the message matters as well as the type: it must quote the
        // characters taken as the group, up to three, including a trailing space.
        try {
            fromPrintable(text);
            ADD_FAILURE() << text << " decoded";
        } catch (const ConversionError& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("'") + group + "' is not a valid integer value");
        }
    }
}

}  // namespace
}  // namespace sieveworks::test
