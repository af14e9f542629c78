#include <gtest/gtest.h>

#include "filters/printable.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

TEST(Printable, RoundTrips) {
    const std::string bytes{'a', '\\', '\t', static_cast<char>(200)};
    EXPECT_EQ(toPrintable(bytes), "a\\\\\\009\\200");
    EXPECT_EQ(fromPrintable("a\\\\\\009\\200"), bytes);

    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    for (std::size_t at = 0; at < every.size(); at += 50) {
        const std::string part = every.substr(at, 50);
        EXPECT_EQ(fromPrintable(toPrintable(part)), part);
    }
}

TEST(Printable, CutsTo255) {
    EXPECT_EQ(toPrintable(std::string(300, 'a')).size(), 255u);
    const std::string cut = toPrintable(std::string(100, '\n'));  // 400 characters in full
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_EQ(cut.substr(0, 8), "\\010\\010");
    EXPECT_EQ(fromPrintable(std::string(300, 'b')).size(), 255u);
}

TEST(Printable, DecodesEveryForm) {
    struct Row {
        const char* text;
        std::string bytes;
    };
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
