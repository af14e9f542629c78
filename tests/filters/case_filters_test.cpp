/*
 * Checks the upper, lower, toggle, title and sentence case stages on UTF-8 and Windows-1252 text.
 * Tables of input and expected output run through the stages, and random, partly broken UTF-8 is
 * compared with referenceCase, a plain walk that decides one character at a time. Two tests send
 * several files through one head to show that word state, sentence state and held bytes end with
 * the file. The last test covers the letter and word classes that the walk uses to find words and
 * sentences.
 */
#include <gtest/gtest.h>

#include <random>

#include "filters/case_filters.h"
#include "filters/char_classes.h"
#include "platform/unicode_case.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

constexpr TextEncoding kUtf8 = TextEncoding::Utf8;
constexpr TextEncoding kAnsi = TextEncoding::Windows1252;

// Title case keeps an apostrophe inside a word, so it's gives It's, but a digit cannot start a
// word, so 2nd gives 2Nd. Sentence case raises the first letter after a full stop, not after an
// exclamation mark, and leaves later letters as they were.
TEST(CaseFilters, ConvertCase) {
    const auto upper = stage<TConvertToUpperCase>();
    const auto lower = stage<TConvertToLowerCase>();
    const auto toggle = stage<TConvertToToggleCase>();
    const auto title = stage<TConvertToTitleCase>();
    const auto sentence = stage<TConvertToSentenceCase>();
    // Strings with an embedded NUL carry an explicit length, since construction from a bare
    // literal would stop at the NUL. Literals are split after a hex escape when a hex digit
    // follows, because the escape would swallow it.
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

// A conversion may change the byte length: ẞ takes three bytes and ß two, while Ⱥ takes two and ⱥ
// three. The output can therefore be longer or shorter than the input.
TEST(CaseFilters, Utf8CharactersFollowUnicode) {
    const auto upper = stage<TConvertToUpperCase>(kUtf8);
    const auto lower = stage<TConvertToLowerCase>(kUtf8);
    const auto toggle = stage<TConvertToToggleCase>(kUtf8);
    expectCases({
        {"regression: lower-casing \"É\" broke it", lower, "\xC3\x89", "\xC3\xA9"},
        {"regression: upper-casing Chinese broke it", upper, "中文：汉字 and 日本語",
         "中文：汉字 AND 日本語"},
        {"Greek and Cyrillic", upper, "αβγ ω, жук ё", "ΑΒΓ Ω, ЖУК Ё"},
        {"Greek and Cyrillic lower", lower, "ΑΘΗΝΑ, МОСКВА", "αθηνα, москва"},
        {"ß has no simple upper case", upper, "straße", "STRAßE"},
        {"capital sharp s shrinks to ß", lower, "STRAẞE", "straße"},
        {"dotted capital I shrinks to i", lower, "İSTANBUL", "istanbul"},
        {"dotless i shrinks to I", upper, "ı", "I"},
        {"Ⱥ grows to ⱥ", lower, "Ⱥ Ⱦ", "ⱥ ⱦ"},
        {"ⱥ shrinks to Ⱥ", upper, "ⱥ ⱦ ɐ", "Ⱥ Ⱦ Ɐ"},
        {"Kelvin sign lower-cases to k", lower, "\xE2\x84\xAA", "k"},
        {"four-byte letters", lower, "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},
        {"fullwidth Latin", upper, "ｗｉｄｅ", "ＷＩＤＥ"},
        {"toggle", toggle, "Straße ǅ Ж ж", "sTRAßE Ǆ ж Ж"},
        // A byte outside a well-formed sequence is a Windows-1252 character.
        {"lone bytes keep the Windows-1252 pairs", upper, "caf\xE9 café \x9A\xFF",
         "CAF\xC9 CAFÉ \x8A\x9F"},
        {"lone bytes lower", lower, "CAF\xC9 CAFÉ \x8A", "caf\xE9 café \x9A"},
        {"a broken sequence is lone bytes", lower, "\xC3(\xE4\xB8!\xED\xA0\x80\xC0\xAF",
         "\xE3(\xE4\xB8!\xED\xA0\x80\xE0\xAF"},
        {"a sequence cut by the end of the file", lower, "\xC3\x89\xC3", "\xC3\xA9\xE3"},
        {"NUL and controls", upper, std::string("a\0\x1B\x7F\xC2\x85", 6),
         std::string("A\0\x1B\x7F\xC2\x85", 6)},
    });
}

// Word limits follow the character classes. 中文 are letters, so the abc after them is inside a word
// and stays small, while 。 ends the word and the next a is raised. The combining mark CC 81 keeps
// a word open, so the A after it is lowered.
TEST(CaseFilters, Utf8WordsAndSentences) {
    const auto title = stage<TConvertToTitleCase>(kUtf8);
    const auto sentence = stage<TConvertToSentenceCase>(kUtf8);
    expectCases({
        {"title", title, "élan ΑΘΗΝΑ straße ǆungla", "Élan Αθηνα Straße ǅungla"},
        {"title: CJK characters are letters", title, "中文abc 한국어Xy", "中文abc 한국어xy"},
        {"title: CJK punctuation ends a word", title, "中。abc、def", "中。Abc、Def"},
        {"title: digits and marks go on with a word", title,
         "x²y 1ａ e\xCC\x81"
         "A",
         "X²Y 1Ａ E\xCC\x81"
         "a"},
        {"title: typographic apostrophe", title, "it’s o’neil", "It’s O’neil"},
        {"title: lone bytes", title, "\xE9t\xE9 \xDF\xE0", "\xC9t\xE9 \xDF\xC0"},
        {"title grows and shrinks", title, "ⱥⱥ İİ", "Ⱥⱥ İi"},
        {"sentence", sentence, "élan. ñu! über. 中文. ⱥ", "Élan. Ñu! über. 中文. Ⱥ"},
        {"sentence skips non-letters", sentence, "— «ǆ» and. 1. \xE9", "— «ǅ» and. 1. \xC9"},
        {"sentence: a cut letter at the end of the file", sentence, "1. \xC3", "1. \xC3"},
    });
}

// With this encoding C3 A9 is two characters, and A9 ends a word. Title case therefore turns C3 A9
// t C3 A9 into C3 A9 T E3 A9: the t starts a new word, and the second C3 is inside it.
TEST(CaseFilters, Windows1252TakesEveryByteAlone) {
    const auto lower = stage<TConvertToLowerCase>(kAnsi);
    const auto upper = stage<TConvertToUpperCase>(kAnsi);
    const auto title = stage<TConvertToTitleCase>(kAnsi);
    expectCases({
        {"É as two bytes", lower, "\xC3\x89", "\xE3\x89"},
        {"Chinese as bytes", upper, "\xE4\xB8\xAD", "\xC4\xB8\xAD"},
        {"ß", upper,
         "stra\xDF"
         "e",
         "STRA\xDF"
         "E"},
        {"title", title, "\xE9t\xE9 \xC3\xA9t\xC3\xA9", "\xC9t\xE9 \xC3\xA9T\xE3\xA9"},
    });
}

// The block paths against a plain walk over the characters, on long text
// that mixes the scripts and breaks sequences in every way.
std::string mixedUtf8(std::mt19937& rng, std::size_t length) {
    // clang-format off
    static const std::vector<std::string> pieces = {
        "abc", "XYZ", " ", "'", "_", "7", ".",
        // Latin-1, and its characters that the blocks leave alone.
        "ä", "Ä", "ß", "é", "É", "ÿ", "µ", "×", "÷", "ª", "º", "\xC2\xA0", "«",
        // Other scripts and letters that change length.
        "ẞ", "ǅ", "ⱥ", "Ⱥ", "Ж", "ω", "ꙁ", "’", "\xCC\x81",
        // CJK, kana, CJK symbols and fullwidth forms, with their exceptions.
        "中", "文", "䷀", "한", "가", "\xED\x9E\xA3", "ひ", "ゔ", "ゝ", "゛", "゠", "・", "ー",
        "。", "、", "々", "〆", "〇", "〪", "，", "！", "１", "＠", "Ａ", "ａ",
        // Broken sequences and lone bytes.
        "\xE4", "\xB8", "\xE4\xB8", "\xC3", "\xE9", "\x8A", "\xED\xA0\x80", "\xEF\xBC",
        "\xF0\x9F\x98\x80"};
    // clang-format on
    std::string text;
    // One draw in four repeats its piece 20 times, which gives runs of one script long enough to
    // fill blocks; the other draws keep the mixture changing.
    while (text.size() < length) {
        const std::string& piece = pieces[rng() % pieces.size()];
        const int repeat = rng() % 4 == 0 ? 20 : 1;
        for (int i = 0; i < repeat; ++i) text += piece;
    }
    // The last piece may overshoot, and cutting to the exact length can split a character, so some
    // inputs end in an unfinished sequence.
    text.resize(length);
    return text;
}

// The letter in which selects the conversion: U upper, L lower, T toggle, W title, S sentence. The
// state starts as at the head of a file, outside a word and looking for a first letter.
std::string referenceCase(std::string_view text, char which) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    bool inside = false;
    bool looking = true;
    while (p < end) {
        Utf8Step ch = utf8Step(p, end);
        // A zero length would leave p where it is and loop forever, so the byte is taken alone.
        if (ch.length == 0) ch = {1, *p, true};
        // ASCII has length 1 too, so it goes through the byte tables like a stray high byte.
        const bool lone = ch.length == 1;
        const unsigned char b = *p;
        // Deltas are signed distances between code points. For é, U+00E9 with an upper delta of
        // -32 gives U+00C9; the cast to char32_t wraps, so adding a negative delta still works.
        const auto put = [&](std::int32_t delta, const ByteTable& table) {
            if (lone) {
                out += static_cast<char>(table[b]);
            } else {
                char buffer[4];
                out.append(buffer, appendUtf8(buffer, ch.codePoint + static_cast<char32_t>(delta)));
            }
        };
        const UnicodeCase& c = unicodeCase(ch.codePoint);
        const bool letter = lone ? letterChars().contains(b) : (c.classes & kUnicodeLetter) != 0;
        // Apostrophes are not in the word classes, so both the ASCII one and U+2019 are added here
        // to keep it’s one word.
        const bool word = lone ? wordChars().contains(b) || b == '\''
                               : (c.classes & kUnicodeWord) != 0 || ch.codePoint == 0x2019;
        switch (which) {
            case 'U':
                put(c.upper, kAnsiUpper);
                break;
            case 'L':
                put(c.lower, kAnsiLower);
                break;
            case 'T':
                // The upper mapping is tried first, which settles characters that have both: ǅ
                // becomes Ǆ. A character with neither mapping gets a lower delta of 0 and stays.
                if (lone ? kAnsiUpper[b] != b : c.upper != 0) {
                    put(c.upper, kAnsiUpper);
                } else {
                    put(c.lower, kAnsiLower);
                }
                break;
            case 'W':
                if (inside) {
                    put(c.lower, kAnsiLower);
                } else {
                    // The title mapping differs from the upper one for a few characters: ǆ becomes
                    // ǅ here, not Ǆ.
                    put(c.title, kAnsiUpper);
                }
                // Only a letter opens a word; other word characters merely keep it open. In 2nd
                // the 2 leaves inside false, so n is raised, while in x2y the 2 keeps it true and
                // y stays small.
                inside = letter || (inside && word);
                break;
            case 'S':
                if (looking && letter) {
                    put(c.title, kAnsiUpper);
                    looking = false;
                } else {
                    out.append(reinterpret_cast<const char*>(p), ch.length);
                    // The lead byte of a longer sequence is above 7F, so comparing the first byte
                    // alone cannot mistake part of a character for a full stop.
                    if (b == '.') looking = true;
                }
                break;
        }
        // Steps by the length read, which may differ from the length written.
        p += ch.length;
    }
    return out;
}

TEST(CaseFilters, Utf8AgreesWithACharacterWalk) {
    const std::pair<char, StageFactory> stages[] = {
        {'U', stage<TConvertToUpperCase>(kUtf8)},    {'L', stage<TConvertToLowerCase>(kUtf8)},
        {'T', stage<TConvertToToggleCase>(kUtf8)},   {'W', stage<TConvertToTitleCase>(kUtf8)},
        {'S', stage<TConvertToSentenceCase>(kUtf8)},
    };
    // A fixed seed makes mt19937 give the same inputs on every run, so a failure can be repeated.
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round) {
        const std::string input = mixedUtf8(rng, 1 + rng() % 3000);
        for (const auto& [which, make] : stages) {
            ASSERT_EQ(show(convert(make, input)), show(referenceCase(input, which)))
                << which << " on \"" << show(input) << "\"";
        }
    }
}

// The same head takes both files. If state were carried over, def would come out small, because
// abc leaves a word open and its sentence already started.
TEST(CaseFilters, EveryFileStartsANewSentenceAndWord) {
    for (const TextEncoding encoding : {kAnsi, kUtf8}) {
        for (const StageFactory& make :
             {stage<TConvertToSentenceCase>(encoding), stage<TConvertToTitleCase>(encoding)}) {
            auto head = make(nullptr);
            EXPECT_EQ(runFile(*head, "abc"), "Abc");
            EXPECT_EQ(runFile(*head, "def"), "Def");
        }
    }
}

// E3 opens a three-byte sequence, so a stage has to wait for more input. At the end of the file it
// must come out as a lone byte, raised to C3.
TEST(CaseFilters, Utf8SequenceHeldAtTheEndOfAFileDoesNotReachTheNext) {
    for (const StageFactory& make :
         {stage<TConvertToUpperCase>(kUtf8), stage<TConvertToTitleCase>(kUtf8),
          stage<TConvertToSentenceCase>(kUtf8)}) {
        auto head = make(nullptr);
        EXPECT_EQ(show(runFile(*head, "1 \xE3")), show("1 \xC3"));
        // Held E3 would make one character of these.
        EXPECT_EQ(show(runFile(*head, "\x81\x81")), show("\x81\x81"));
    }
}

TEST(CharClasses, FollowTheUpperCasing) {
    // An upper-casing table that maps each byte to itself except a to z, which move down by 32, as
    // 97 to 65.
    ByteTable asciiOnly{};
    for (int b = 0; b < 256; ++b)
        asciiOnly[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    for (int b = 'a'; b <= 'z'; ++b)
        asciiOnly[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b - 32);
    // The classes derive from the table passed in, so E9, which this table leaves unchanged, is no
    // word character.
    const CharClasses classes = makeCharClasses(asciiOnly);
    EXPECT_TRUE(classes.letterChars.contains('a'));
    EXPECT_TRUE(classes.letterChars.contains('A'));
    EXPECT_FALSE(classes.letterChars.contains('1'));
    EXPECT_TRUE(classes.wordChars.contains('1'));
    EXPECT_FALSE(classes.letterChars.contains('_'));
    EXPECT_TRUE(classes.wordChars.contains('_'));
    EXPECT_FALSE(classes.wordChars.contains('\''));
    EXPECT_FALSE(classes.wordChars.contains(0xE9));

    // With the Windows-1252 casing E9 is a letter because it has the capital C9, and 9F because it
    // is the capital of FF. DF has no partner.
    buildCharClasses();
    EXPECT_TRUE(letterChars().contains(0xE9));
    EXPECT_TRUE(letterChars().contains(0x9F));
    EXPECT_FALSE(letterChars().contains(0xDF));
    EXPECT_FALSE(wordChars().contains(0xF7));

    // On ASCII the classes of code points agree with those of bytes.
    for (std::uint8_t b = 0; b < 0x80; ++b) {
        // The int cast prints the byte as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(unicodeIsLetter(b), letterChars().contains(b)) << int(b);
        EXPECT_EQ(unicodeIsWord(b), wordChars().contains(b)) << int(b);
    }
    EXPECT_TRUE(isLetter(Utf8Step{1, 0xC9, true}));
    EXPECT_FALSE(isLetter(Utf8Step{1, 0xDF, true})) << "a lone byte has its Windows-1252 class";
    // The same value DF read from a two-byte sequence is the code point ß, a letter in Unicode.
    EXPECT_TRUE(isLetter(Utf8Step{2, 0xDF, false}));
}

}  // namespace
}  // namespace sieveworks::test
