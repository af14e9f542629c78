/*
 * Checks the stages that lay out lines: removing blanks and blank lines, converting tabs and
 * spaces, wrapping words and prefixing lines. Tabs, cells and wrapping depend on the column, which
 * is counted in bytes for Windows-1252 and in character widths for UTF-8, so the same input is
 * often run in both encodings to show the difference. Line ends set the column back to zero and
 * are not blanks themselves. The last tests cover what a stage does when it is constructed and
 * between two files.
 */
#include <gtest/gtest.h>

#include "filters/blanks.h"
#include "filters/line_prefix.h"
#include "filters/printable.h"
#include "filters/tabs.h"
#include "filters/word_wrap.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) text += piece;
    return text;
}

// Blanks across several 64-blank words: whole words of one kind that repeat,
// and mixed words, one of them repeated.
std::string longBlankRun() {
    // That makes 590 blanks. Counted from the first in words of 64, they are three words of
    // spaces, a mixed one, one of tabs, another mixed one, three equal words of the four-blank
    // pattern and 14 blanks left over.
    return std::string(200, ' ') + "\t \t" + std::string(130, '\t') + repeated("  \t ", 64) + " ";
}

TEST(LineLayout, RemovesBlanksAndBlankLines) {
    const auto sol = stage<TRemoveBlanksFromSOL>();
    const auto eol = stage<TRemoveBlanksFromEOL>();
    const auto lines = stage<TRemoveBlankLines>();
    const auto runs = stage<TRemoveMultipleWhitespace>();
    // Blanks before a line end or the end of the file vanish, but the same run before an x must
    // come back byte for byte, tabs and spaces in their order. In a CR CR LF b the first CR ends
    // the line of a, and the CR LF after it is a blank line that goes as a whole.
    expectCases({
        {"sol", sol, "\t a\r\n b", "a\r\nb"},
        {"sol blank line keeps its end", sol, "  \r\n\t\nx", "\r\n\nx"},
        {"sol keeps inner blanks", sol, "a b\t", "a b\t"},
        {"eol", eol, "a \t\r\n", "a\r\n"},
        {"eol inner blanks", eol, "a  b", "a  b"},
        {"eol end of file", eol, "a\nb  \t", "a\nb"},
        {"eol blank line", eol, "  \n  x", "\n  x"},
        {"eol long mixed run inner", eol, longBlankRun() + "x\r\n", longBlankRun() + "x\r\n"},
        {"eol long mixed run trailing", eol, "a" + longBlankRun() + "\r\n" + longBlankRun(),
         "a\r\n"},
        {"eol run of one repeated pair", eol, repeated(" \t", 150) + "x",
         repeated(" \t", 150) + "x"},
        {"blank lines crlf", lines, "a\r\n\r\nb", "a\r\nb"},
        {"blank lines lf", lines, "a\n\n\nb", "a\nb"},
        {"blank lines cr", lines, "a\r\rb", "a\rb"},
        {"blank lines at start", lines, "\r\n\n\rx", "x"},
        {"line of a space stays", lines, "a\n \nb", "a\n \nb"},
        {"cr cr lf after content", lines, "a\r\r\nb", "a\rb"},
        {"runs", runs, "a \t b", "a b"},
        {"single tab", runs, "a\tb", "a b"},
        {"line ends are not blanks", runs, "a \r\n b", "a \r\n b"},
    });
}

TEST(LineLayout, ConvertsTabs) {
    // A tab fills up to the next stop, so ab at width 8 gets six spaces and eight letters get a
    // full eight. The way back works cell by cell: ab and six spaces are two cells of four and
    // give two tabs. A cell that a line end or the end of the file cuts short keeps its spaces,
    // and a tab in that input takes one column only.
    expectCases({
        {"tab to column 8", stage<TTabsToSpaces>(8), "ab\tc", "ab      c"},
        {"tab at column 8", stage<TTabsToSpaces>(8), "12345678\tx", "12345678        x"},
        {"CR resets the column", stage<TTabsToSpaces>(4), "ab\r\tc", "ab\r    c"},
        {"width zero counts as one", stage<TTabsToSpaces>(0), "a\tb", "a b"},
        {"spaces to tabs", stage<TSpacesToTabs>(4), "ab      c", "ab\t\tc"},
        {"one trailing space", stage<TSpacesToTabs>(4), "abc d", "abc\td"},
        {"full cell unchanged", stage<TSpacesToTabs>(4), "abcdefgh", "abcdefgh"},
        {"eight spaces at end", stage<TSpacesToTabs>(4), "        ", "\t\t"},
        {"unfinished cell", stage<TSpacesToTabs>(4), "    ab", "\tab"},
        {"line end cuts a cell", stage<TSpacesToTabs>(4), "a  \nb   c", "a  \nb\tc"},
        {"tab counts as one column", stage<TSpacesToTabs>(4), "\t   x", "\t\tx"},
        {"wide tab stop", stage<TTabsToSpaces>(100), "ab\tc", "ab" + std::string(98, ' ') + "c"},
        {"wide cells", stage<TSpacesToTabs>(100),
         "ab" + std::string(198, ' ') + "c" + std::string(99, 'd') + " ",
         "ab\t\tc" + std::string(99, 'd') + " "},
    });
}

TEST(LineLayout, WrapsWords) {
    const auto wrap10 = stage<TWordWrap>(10);
    // A line breaks only when a character comes that no longer fits, so ten letters and a CR LF
    // stay whole at width 10. The break goes after the last space, or at the width if there is
    // none. A space right after a full line stays on it, which makes "abc " four columns at width
    // 3.
    expectCases({
        {"at the last space", wrap10, "aaaa bbbb cccc", "aaaa bbbb \r\ncccc"},
        {"no space", wrap10, "abcdefghijk", "abcdefghij\r\nk"},
        {"exact width kept", wrap10, "abcdefghij\r\nx", "abcdefghij\r\nx"},
        {"long line breaks again", stage<TWordWrap>(3), "abcdefgh", "abc\r\ndef\r\ngh"},
        {"space kept on the first line", stage<TWordWrap>(3), "abc d", "abc \r\nd"},
        {"line ends reset", stage<TWordWrap>(3), "ab\ncd\re", "ab\ncd\re"},
        {"regression: break inside bytes held from the last chunk", stage<TWordWrap>(5), "a bcdef",
         "a \r\nbcdef"},
    });
}

// "é" is two bytes and one column, "中" three bytes and two columns, a
// combining acute two bytes and no column; in Windows-1252 every byte is a
// column. "\xE9" alone is a lone byte, one column in both encodings.
const std::string kE = "\xC3\xA9";
const std::string kZh = "\xE4\xB8\xAD";
const std::string kAcute = "\xCC\x81";

TEST(LineLayout, TabsCountColumnsOfUtf8Characters) {
    const auto utf8 = [](int width) { return stage<TTabsToSpaces>(width, TextEncoding::Utf8); };
    const auto bytes = [](int width) { return stage<TTabsToSpaces>(width); };
    const std::string s7(7, ' '), s6(6, ' '), s5(5, ' '), s3(3, ' '), s2(2, ' ');
    // A character may reach past a stop: abc and 中 end at column 5 for width 4, so the tab goes on
    // to 8 with three spaces. As bytes the same text ends at column 6 and needs two.
    expectCases({
        {"é, utf8", utf8(8), kE + "\tx", kE + s7 + "x"},
        {"é, windows-1252", bytes(8), kE + "\tx", kE + s6 + "x"},
        {"中 takes two columns, utf8", utf8(8), kZh + "\tx", kZh + s6 + "x"},
        {"中, windows-1252", bytes(8), kZh + "\tx", kZh + s5 + "x"},
        {"combining mark takes none, utf8", utf8(8), "e" + kAcute + "\tx", "e" + kAcute + s7 + "x"},
        {"wide character across a stop, utf8", utf8(4), "abc" + kZh + "\tx",
         "abc" + kZh + s3 + "x"},
        {"wide character across a stop, windows-1252", bytes(4), "abc" + kZh + "\tx",
         "abc" + kZh + s2 + "x"},
        {"lone bytes and utf8 mixed", utf8(8), "\xE9" + kE + "\xE4\xB8\tx",
         "\xE9" + kE + "\xE4\xB8" + std::string(4, ' ') + "x"},
        {"second tab and a line end", utf8(4), kZh + kZh + "\t" + kE + "\t\r\n\tx",
         kZh + kZh + "    " + kE + "   \r\n    x"},
    });
}

TEST(LineLayout, SpacesToTabsCountColumnsOfUtf8Characters) {
    const auto utf8 = [](int width) { return stage<TSpacesToTabs>(width, TextEncoding::Utf8); };
    const auto bytes = [](int width) { return stage<TSpacesToTabs>(width); };
    // A wide character that crosses a stop takes a column from the next cell, so three spaces
    // after abc and 中 complete it. A combining mark belongs to the space before it, so that space
    // must stay, and the stage cannot turn a cell's last space into a tab before it knows the next
    // character.
    expectCases({
        {"中 and two spaces fill a cell, utf8", utf8(4), kZh + "  x", kZh + "\tx"},
        {"中 and two spaces, windows-1252", bytes(4), kZh + "  x", kZh + "\t x"},
        {"é and three spaces, utf8", utf8(4), kE + "   x", kE + "\tx"},
        {"é and three spaces, windows-1252", bytes(4), kE + "   x", kE + "\t x"},
        {"wide character across a stop shortens the next cell", utf8(4), "abc" + kZh + "   x",
         "abc" + kZh + "\tx"},
        {"a space with a mark on it is no blank", utf8(3), "ab " + kAcute + "x",
         "ab " + kAcute + "x"},
        {"a space with a mark on it, windows-1252", bytes(3), "ab " + kAcute + "x",
         "ab\t" + kAcute + "x"},
        {"wide characters at width 1", utf8(1), kZh + " x", kZh + "\tx"},
        {"full cell at a line end", utf8(4), kZh + "  \n" + kE + "   ", kZh + "\t\n" + kE + "\t"},
        {"lone bytes are one column each", utf8(4), "\xE9\xE9  x\xE4\xB8", "\xE9\xE9\tx\xE4\xB8"},
    });
}

TEST(LineLayout, WordWrapNeverCutsUtf8Characters) {
    const auto utf8 = [](int width) { return stage<TWordWrap>(width, TextEncoding::Utf8); };
    const auto bytes = [](int width) { return stage<TWordWrap>(width); };
    // A wide character at width 1 never fits and is written anyway, alone on its line. In the
    // mixed case café takes four columns in either form, so the two words and the space between
    // them fill all nine; the next space stays on that line and 中 starts a new one. The bytes of a
    // sequence cut short are lone, so a break may fall between them.
    expectCases({
        {"breaks between characters, utf8", utf8(4), kZh + kZh + kZh, kZh + kZh + "\r\n" + kZh},
        {"cuts characters, windows-1252", bytes(4), kZh + kZh + kZh,
         "\xE4\xB8\xAD\xE4\r\n\xB8\xAD\xE4\xB8\r\n\xAD"},
        {"wide character does not fit the last column", utf8(3), kZh + kZh, kZh + "\r\n" + kZh},
        {"wide character wider than the line", utf8(1), kZh + "a", kZh + "\r\na"},
        {"ten columns in fifteen bytes are not broken", utf8(10),
         kZh + kZh + kZh + kZh + kZh + "\r\nx", kZh + kZh + kZh + kZh + kZh + "\r\nx"},
        {"at the last space", utf8(5), "aa " + kZh + kZh, "aa \r\n" + kZh + kZh},
        {"mark stays with its letter", utf8(3), "abe" + kAcute + "x", "abe" + kAcute + "\r\nx"},
        {"mark moves without its letter, windows-1252", bytes(3), "abe" + kAcute + "x",
         "abe\r\n" + kAcute + "x"},
        {"é counts one column", utf8(4), kE + kE + kE + kE + " " + kE,
         kE + kE + kE + kE + " \r\n" + kE},
        {"utf8 and lone bytes mixed", utf8(9), "caf" + kE + " caf\xE9 " + kZh,
         "caf" + kE + " caf\xE9 \r\n" + kZh},
        {"sequence cut short by the end of the file", utf8(4), "abc\xE4\xB8", "abc\xE4\r\n\xB8"},
        // ASCII text is broken as in Windows-1252 up to where a character
        // comes into the next width + 1 bytes.
        {"ASCII stretch before a wide character", utf8(4), "abcde" + kZh + "f",
         "abcd\r\ne" + kZh + "f"},
        {"ASCII stretch with a space, then a letter", utf8(4), "ab cdef" + kE + "g",
         "ab \r\ncdef\r\n" + kE + "g"},
        {"mark just past the ASCII stretch", utf8(4), "abcde" + kAcute + "f",
         "abcd\r\ne" + kAcute + "f"},
    });
}

TEST(LineLayout, PrefixesLines) {
    const auto quote = stage<TAddQuotesToSOL>(std::string("> "));
    const auto numbers = stage<TAddLineNumbers>(std::int64_t{100}, std::int64_t{10});
    // The prefix is written when the first byte of a line comes, not when the line before it ends,
    // so a file that ends in LF gets no empty prefix. Numbers are padded with zeros to five
    // characters, the minus sign included, and longer ones are not cut. CR LF is one line end, but
    // in CR CR LF the final LF gets a number of its own.
    expectCases({
        {"lf", quote, "a\n\nb", "> a\n> \n> b"},
        {"crlf", quote, "a\r\n\r\nb", "> a\r\n> \r\n> b"},
        {"cr", quote, "a\r\rb", "> a\r> \r> b"},
        {"nothing after the last line end", quote, "a\n", "> a\n"},
        {"empty file", quote, "", ""},
        {"numbers", numbers, "a\nb\nc", "00100 a\n00110 b\n00120 c"},
        {"six digits", stage<TAddLineNumbers>(std::int64_t{123456}, std::int64_t{1}), "x",
         "123456 x"},
        {"negative", stage<TAddLineNumbers>(std::int64_t{-5}, std::int64_t{1}), "a\nb",
         "-0005 a\n-0004 b"},
        {"cr cr lf", numbers, "a\r\r\n", "00100 a\r00110 \r00120 \n"},
    });
}

TEST(LineLayout, PrefixIsDecodedOnceMore) {
    // The entry hands over a text it decoded once; the stage decodes it again.
    EXPECT_EQ(convert(stage<TAddQuotesToSOL>(std::string("\\\\")), "a"), "\\a");
    // The three digits are read as decimal: 062 is 62, the code of the greater-than sign, where
    // octal would give the digit 2.
    EXPECT_EQ(convert(stage<TAddQuotesToSOL>(std::string("\\062 ")), "a"), "> a");
    // A malformed escape is refused by the constructor, before any text is run.
    EXPECT_THROW(TAddQuotesToSOL(nullptr, "\\1x"), ConversionError);
}

TEST(LineLayout, LineNumbersRestartEveryFile) {
    // The same stage takes both files. Had it gone on counting, the second would start at 00120.
    auto head = stage<TAddLineNumbers>(std::int64_t{100}, std::int64_t{10})(nullptr);
    EXPECT_EQ(runFile(*head, "a\nb"), "00100 a\n00110 b");
    EXPECT_EQ(runFile(*head, "c"), "00100 c");
}

}  // namespace
}  // namespace sieveworks::test
