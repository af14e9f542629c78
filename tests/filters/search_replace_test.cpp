/*
 * Checks the search-and-replace stage in its two readings of text, as Windows-1252 bytes and as
 * UTF-8 characters, with case matching and whole words switched on or off. Most tests are tables
 * of whole inputs run through expectCases. The later ones drive one stage object through several
 * files with runFile, because a stage holds back bytes that may begin an occurrence and remembers
 * what came before, and neither may reach the next file. Search and replacement texts are given in
 * printable notation and decoded when the stage is constructed.
 */
#include <gtest/gtest.h>

#include "filters/printable.h"
#include "filters/search_replace.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

// Names no encoding, so these tests also pin the default, which compares bytes. Both texts are in
// printable notation: a literal backslash must be doubled, and \233 means one byte.
StageFactory replace(std::string search, std::string with, bool caseMatch = false,
                     bool wholeWord = false) {
    return stage<TSearchAndReplace>(search, with, caseMatch, wholeWord);
}

// Differs from replace only in the encoding. Characters typed directly are compared as characters,
// while a byte written as \233 stays a lone byte and does not match é.
StageFactory replaceUtf8(std::string search, std::string with, bool caseMatch = false,
                         bool wholeWord = false) {
    return stage<TSearchAndReplace>(search, with, caseMatch, wholeWord, TextEncoding::Utf8);
}

// When a candidate fails, the search must go on from the next possible start inside the held
// bytes, not after them. In ababac the candidate at 0 fails at its fourth byte, yet abac starts at
// 2, which gives abX.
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
    // An occurrence counts only if the bytes on both sides are not word bytes; letters, digits and
    // the underscore are. The byte after it must therefore be seen first, or the end of the file,
    // which counts as a non-word byte.
    const auto cat = replace("cat", "dog", false, true);
    // The neighbours are tested even if the search text itself ends in a space: the first "x " is
    // followed by the x of xa and stays, the last is followed by the end of the file and is
    // replaced.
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

TEST(SearchAndReplace, Utf8ComparesCharacters) {
    // Folding maps one character to one character, so ẞ matches ß but not ss. The matched bytes
    // can be longer than the search text: k is one byte and the Kelvin sign it matches is three.
    // The length to remove must come from the input. An escaped lone byte matches only where the
    // input has it outside a valid character, so after a\195 the stage needs the next byte, or the
    // end of the file, to decide.
    expectCases({
        {"any case folds characters", replaceUtf8("CAFÉ", "x"), "café Café CAFÉ cafÉ", "x x x x"},
        {"case-sensitive", replaceUtf8("café", "x", true), "café Café", "x Café"},
        {"typed text is not Windows-1252 bytes", replaceUtf8("café", "x"), "caf\xE9 café",
         "caf\xE9 x"},
        {"folding changes the length", replaceUtf8("k", "x"), "k K \xE2\x84\xAA", "x x x"},
        {"long s folds to s", replaceUtf8("SS", "x"), "ſs ẞ", "x ẞ"},
        {"capital sharp s folds to ß, not to ss", replaceUtf8("ß", "x"), "ẞ ß ss", "x x ss"},
        {"final sigma", replaceUtf8("σ", "x"), "Σσς", "xxx"},
        {"digraphs", replaceUtf8("ǆ", "x"), "Ǆǅǆ", "xxx"},
        {"Cherokee folds to capitals", replaceUtf8("\xEA\xAD\xB0", "x"), "\xE1\x8E\xA0", "x"},
        {"CJK", replaceUtf8("中文", "汉语"), "说中文。中文！", "说汉语。汉语！"},
        {"a start inside a refuted candidate", replaceUtf8("éàéç", "X"), "éàéàéç", "éàX"},
        {"lone bytes fold by Windows-1252", replaceUtf8("\\233", "x"), "\xC9 \xE9 é", "x x é"},
        {"a lone byte is not part of a character", replaceUtf8("\\195", "x", true),
         "\xC3\xA9 \xC3(", "\xC3\xA9 x("},
        {"a lone continuation byte", replaceUtf8("\\169!", "x", true), "\xC3\xA9! \xA9!",
         "\xC3\xA9! x"},
        {"a search text cut inside a sequence", replaceUtf8("\\228\\184", "x", true),
         "\xE4\xB8\xAD \xE4\xB8 ", "\xE4\xB8\xAD x "},
        {"an occurrence ends at a character boundary", replaceUtf8("a\\195", "x", true),
         "a\xC3\xA9 a\xC3", "a\xC3\xA9 x"},
        {"broken input", replaceUtf8("b", "x"),
         "\xE4\xB8"
         "b\xF0\x9F\x98",
         "\xE4\xB8x\xF0\x9F\x98"},
    });
}

TEST(SearchAndReplace, Utf8WholeWords) {
    // Word characters are decided by the whole character on either side, so é, 文 and an Arabic
    // digit block a match and a dash does not. Lone bytes keep their Windows-1252 class: E9 is a
    // letter, F7 is a division sign.
    expectCases({
        {"accented letters are word characters", replaceUtf8("caf", "x", false, true),
         "caf café cafés", "x café cafés"},
        {"CJK characters are letters", replaceUtf8("中", "x", false, true), "中 中文 。中。",
         "x 中文 。x。"},
        {"dashes are not", replaceUtf8("x", "y", false, true), "x—x", "y—y"},
        {"other digits are word characters", replaceUtf8("x", "y", false, true), "x٣ x", "x٣ y"},
        {"a combining mark belongs to the word", replaceUtf8("e", "y", false, true), "e\xCC\x81 e",
         "e\xCC\x81 y"},
        {"lone bytes keep their classes", replaceUtf8("x", "y", false, true), "x\xE9 x\xF7",
         "x\xE9 y\xF7"},
        {"after a word character", replaceUtf8("cat", "dog", false, true), "écat Жcat —cat",
         "écat Жcat —dog"},
    });
}

TEST(SearchAndReplace, Windows1252ComparesBytes) {
    // Here é is the bytes C3 A9, and C3 folds to E3, so caf E3 A9 matches as well. The dash is E2
    // 80 94: its first byte is a letter and blocks the x before it, its last is a quotation mark
    // and lets the x after it be replaced.
    expectCases({
        {"UTF-8 text as bytes", replace("café", "x"), "café caf\xE3\xA9", "x x"},
        {"a dash's bytes are letters", replace("x", "y", false, true), "x—x", "x—y"},
    });
}

TEST(SearchAndReplace, CarriesAcrossChunksAndFiles) {
    auto head = replace("cat", "dog")(nullptr);
    // The cut after six bytes leaves "the ca" in the first chunk, so the occurrence is completed
    // only by the second.
    EXPECT_EQ(runFile(*head, "the cat sat", {6}), "the dog sat");
    EXPECT_EQ(runFile(*head, "cat"), "dog");

    auto whole = replace("cat", "dog", false, true)(nullptr);
    // The first file ends in a letter. If that were remembered, cat at the start of the second
    // would look like the end of a longer word and stay.
    EXPECT_EQ(runFile(*whole, "a cat"), "a dog");
    EXPECT_EQ(runFile(*whole, "cat"), "dog") << "the start of a file counts as a non-word byte";

    // C3 could begin the search text, so it is held. The end of the file must write it out and
    // forget it, or it would join the 80 of the next file into one character.
    auto utf8 = replaceUtf8("\\195x", "y", true)(nullptr);
    EXPECT_EQ(show(runFile(*utf8, "a\xC3")), show("a\xC3"));
    EXPECT_EQ(show(runFile(*utf8, "\x80x")), show("\x80x")) << "a held byte reached the next file";
    auto utf8Word = replaceUtf8("ab", "y", false, true)(nullptr);
    EXPECT_EQ(runFile(*utf8Word, "é"), "é");
    EXPECT_EQ(runFile(*utf8Word, "ab"), "y") << "the last word character reached the next file";
}

TEST(SearchAndReplace, MalformedTextsFailConstruction) {
    // Either text can be the malformed one, and the error comes from the constructor, before any
    // data is passed.
    EXPECT_THROW(TSearchAndReplace(nullptr, "\\1a", "x", false, false), ConversionError);
    EXPECT_THROW(TSearchAndReplace(nullptr, "x", "\\2 1", false, false), ConversionError);
}

}  // namespace
}  // namespace sieveworks::test
