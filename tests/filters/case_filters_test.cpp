#include <gtest/gtest.h>

#include "filters/case_filters.h"
#include "filters/char_classes.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

TEST(CaseFilters, ConvertCase) {
    const auto upper = stage<TConvertToUpperCase>();
    const auto lower = stage<TConvertToLowerCase>();
    const auto toggle = stage<TConvertToToggleCase>();
    const auto title = stage<TConvertToTitleCase>();
    const auto sentence = stage<TConvertToSentenceCase>();
    expectCases({
        {"upper with NUL and high bytes", upper, std::string("ab\0\xE9\xFF\xDF", 6),
         std::string("AB\0\xC9\x9F\xDF", 6)},
        {"lower", lower, "AbC \xC0\xDE\xD7\x8A", "abc \xE0\xFE\xD7\x9A"},
        {"toggle", toggle, "Hello World 42!", "hELLO wORLD 42!"},
        {"toggle high bytes", toggle, "\xE9\xC9\xB5", "\xC9\xE9\xB5"},
        {"title", title, "hello WORLD it's o'neil_x 2nd", "Hello World It's O'neil_x 2Nd"},
        {"title ends words at bytes without case", title,
         "ab\xDF"
         "cd \xB5x",
         "Ab\xDF"
         "Cd \xB5X"},
        {"title across line ends", title, "one\r\ntwo", "One\r\nTwo"},
        {"sentence", sentence, "hello. world! again", "Hello. World! again"},
        {"sentence leaves later letters", sentence, "hELLO", "HELLO"},
        {"sentence after digits", sentence, "3 little pigs.  and", "3 Little pigs.  And"},
    });
}

TEST(CaseFilters, EveryFileStartsANewSentenceAndWord) {
    for (const StageFactory& make :
         {stage<TConvertToSentenceCase>(), stage<TConvertToTitleCase>()}) {
        auto head = make(nullptr);
        EXPECT_EQ(runFile(*head, "abc"), "Abc");
        EXPECT_EQ(runFile(*head, "def"), "Def");
    }
}

TEST(CharClasses, FollowTheUpperCasing) {
    ByteTable asciiOnly{};
    for (int b = 0; b < 256; ++b)
        asciiOnly[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    for (int b = 'a'; b <= 'z'; ++b)
        asciiOnly[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b - 32);
    const CharClasses classes = makeCharClasses(asciiOnly);
    EXPECT_TRUE(classes.letterChars.contains('a'));
    EXPECT_TRUE(classes.letterChars.contains('A'));
    EXPECT_FALSE(classes.letterChars.contains('1'));
    EXPECT_TRUE(classes.wordChars.contains('1'));
    EXPECT_FALSE(classes.letterChars.contains('_'));
    EXPECT_TRUE(classes.wordChars.contains('_'));
    EXPECT_FALSE(classes.wordChars.contains('\''));
    EXPECT_FALSE(classes.wordChars.contains(0xE9));

    buildCharClasses();
    EXPECT_TRUE(letterChars().contains(0xE9));
    EXPECT_TRUE(letterChars().contains(0x9F));
    EXPECT_FALSE(letterChars().contains(0xDF));
    EXPECT_FALSE(wordChars().contains(0xF7));
}

}  // namespace
}  // namespace sieveworks::test
