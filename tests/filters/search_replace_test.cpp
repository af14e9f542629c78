#include <gtest/gtest.h>

#include "filters/printable.h"
#include "filters/search_replace.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

StageFactory replace(std::string search, std::string with, bool caseMatch = false,
                     bool wholeWord = false) {
    return stage<TSearchAndReplace>(search, with, caseMatch, wholeWord);
}

TEST(SearchAndReplace, ReplacesOccurrences) {
    expectCases({
        {"case-insensitive", replace("cat", "dog"), "Cat concatenate CAT", "dog condogenate dog"},
        {"case-sensitive", replace("cat", "dog", true), "Cat cat", "Cat dog"},
        {"high bytes fold case", replace("\\233t\\233", "x"), "\xC9T\xE9", "x"},
        {"left to right, no overlap", replace("aa", "b"), "aaaaa", "bba"},
        {"replacement not searched again", replace("a", "aa"), "banana", "baanaanaa"},
        {"start after a false start", replace("aab", "X"), "aaab", "aX"},
        {"partial occurrence at the end", replace("cat", "dog"), "the ca", "the ca"},
        {"printable texts", replace("\\013\\010", "\\010"), "a\r\nb\r", "a\nb\r"},
        {"replace with nothing", replace("ab", ""), "xabyab", "xy"},
        {"empty search changes nothing", replace("", "x"), "abc", "abc"},
        {"NUL in the text", replace("\\000", "0"), std::string("a\0b", 3), "a0b"},
        // A start inside the bytes held for a failed candidate is still found.
        {"regression: start inside a refuted candidate", replace("abac", "X"), "ababac", "abX"},
        {"regression: nested start", replace("aabaaa", "X"), "aabaabaaa", "aabX"},
    });
}

TEST(SearchAndReplace, WholeWords) {
    const auto cat = replace("cat", "dog", false, true);
    expectCases({
        {"words only", cat, "cat concat cat. Cat_ cats", "dog concat dog. Cat_ cats"},
        {"at the end of the file", cat, "the cat", "the dog"},
        {"at the start of the file", cat, "cat sat", "dog sat"},
        {"digits are word characters", cat, "cat1 2cat cat", "cat1 2cat dog"},
        {"trailing space in the search text", replace("x ", "Y", false, true), "x xa x ", "x xa Y"},
        {"apostrophe is not a word character", cat, "cat's", "dog's"},
        // The byte after one occurrence may begin the next.
        {"regression: adjacent non-word occurrences", replace("-", "+", false, true), "a(--)b",
         "a(++)b"},
        // The first candidate is followed by a word byte; a later start inside
        // it, after a non-word byte, is still an occurrence.
        {"regression: later start inside a refuted candidate", replace("a.a.b", "X", false, true),
         "a.a.a.b", "a.X"},
    });
}

TEST(SearchAndReplace, CarriesAcrossChunksAndFiles) {
    auto head = replace("cat", "dog")(nullptr);
    EXPECT_EQ(runFile(*head, "the cat sat", {6}), "the dog sat");
    EXPECT_EQ(runFile(*head, "cat"), "dog");

    auto whole = replace("cat", "dog", false, true)(nullptr);
    EXPECT_EQ(runFile(*whole, "a cat"), "a dog");
    EXPECT_EQ(runFile(*whole, "cat"), "dog") << "the start of a file counts as a non-word byte";
}

TEST(SearchAndReplace, MalformedTextsFailConstruction) {
    EXPECT_THROW(TSearchAndReplace(nullptr, "\\1a", "x", false, false), ConversionError);
    EXPECT_THROW(TSearchAndReplace(nullptr, "x", "\\2 1", false, false), ConversionError);
}

}  // namespace
}  // namespace sieveworks::test
