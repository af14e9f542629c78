/*
 * Checks how line ends are rewritten when the input is taken as Unix, Mac, DOS, mixed or
 * fixed-length lines. The first argument of each stage is the line end to write, and the boolean
 * after it, where there is one, says whether a stray CR or LF is dropped. In DOS text a CR cannot
 * be judged before the next byte is known, so those cases dwell on a CR before another CR, a NUL
 * or the end of the file.
 */
#include <gtest/gtest.h>

#include "filters/eol_conversion.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

const std::string kDos = "\r\n";
const std::string kUnix = "\n";

TEST(EolConversion, ConvertsEachInputKind) {
    // In DOS mode CR CR LF is a stray CR and then a pair. A CR at the very end is written even
    // when stray ones are dropped. The fixed length adds its line end only once a further byte
    // comes, so abcdef at 3 gets one break.
    expectCases({
        {"unix to dos", stage<TFromUnixConversion>(kDos, false), "a\nb\n", "a\r\nb\r\n"},
        {"unix keeps a CR", stage<TFromUnixConversion>(kDos, false), "a\rb\n", "a\rb\r\n"},
        {"unix drops a bad CR", stage<TFromUnixConversion>(kDos, true), "a\rb\n", "ab\r\n"},
        {"unix to none", stage<TFromUnixConversion>("", false), "a\nb", "ab"},
        {"eol cut to two bytes", stage<TFromUnixConversion>("xyz", false), "a\nb", "axyb"},
        {"mac keeps an LF", stage<TFromMacConversion>(kDos, false), "a\rb\nc", "a\r\nb\nc"},
        {"mac drops a bad LF", stage<TFromMacConversion>(kDos, true), "a\rb\n\nc\r", "a\r\nbc\r\n"},
        {"dos pair", stage<TFromDOSConversion>(kUnix, false), "a\r\nb\r\n", "a\nb\n"},
        {"dos lone LF kept", stage<TFromDOSConversion>(kUnix, false), "a\nb", "a\nb"},
        {"dos lone LF dropped", stage<TFromDOSConversion>(kUnix, true), "a\nb", "ab"},
        {"dos lone CR kept", stage<TFromDOSConversion>(kUnix, false), "\rx", "\rx"},
        {"dos lone CR dropped", stage<TFromDOSConversion>(kUnix, true), "\rx", "x"},
        {"dos CR CR LF", stage<TFromDOSConversion>(kUnix, false), "\r\r\n", "\r\n"},
        {"dos CR CR LF bad", stage<TFromDOSConversion>(kUnix, true), "\r\r\n", "\n"},
        {"dos trailing CR written", stage<TFromDOSConversion>(kUnix, false), "a\r", "a\r"},
        {"dos trailing CR written even when bad", stage<TFromDOSConversion>(kUnix, true), "a\r",
         "a\r"},
        {"dos CR before NUL", stage<TFromDOSConversion>(kUnix, false), std::string("\r\0\r\n", 4),
         std::string("\r\0\n", 3)},
        {"auto mixed", stage<TAutoConversion>(kDos), "a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd"},
        {"auto two CRs", stage<TAutoConversion>(kUnix), "a\r\rb", "a\n\nb"},
        {"auto trailing CR", stage<TAutoConversion>(kUnix), "a\r", "a\n"},
        {"auto LF CR LF", stage<TAutoConversion>(kUnix), "\n\r\n", "\n\n"},
        {"fixed with rest", stage<TFromFixedLineLengthConversion>(kDos, 3), "abcdefg",
         "abc\r\ndef\r\ng"},
        {"fixed exact", stage<TFromFixedLineLengthConversion>(kDos, 3), "abcdef", "abc\r\ndef"},
        {"fixed counts line ends", stage<TFromFixedLineLengthConversion>(kUnix, 2), "a\nbc",
         "a\n\nbc"},
        {"fixed zero counts as one", stage<TFromFixedLineLengthConversion>(kUnix, 0), "abc",
         "a\nb\nc"},
    });
}

TEST(EolConversion, EmptyFileGivesNothing) {
    for (const StageFactory& make :
         {stage<TFromUnixConversion>(kDos, true), stage<TFromMacConversion>(kDos, true),
          stage<TFromDOSConversion>(kDos, true), stage<TAutoConversion>(kDos),
          stage<TFromFixedLineLengthConversion>(kDos, 3)}) {
        EXPECT_EQ(convert(make, ""), "");
    }
}

TEST(EolConversion, StateStartsAfreshForEachFile) {
    // The factory is called once, so both files run through the same stage object.
    auto dos = stage<TFromDOSConversion>(kUnix, false)(nullptr);
    EXPECT_EQ(runFile(*dos, "a\r"), "a\r");
    EXPECT_EQ(runFile(*dos, "\nb"), "\nb");  // the CR of the last file is gone

    // After abcd one byte stands on the current line. Were that count kept, efgh would break after
    // ef instead of after efg.
    auto fixed = stage<TFromFixedLineLengthConversion>(kUnix, 3)(nullptr);
    EXPECT_EQ(runFile(*fixed, "abcd"), "abc\nd");
    EXPECT_EQ(runFile(*fixed, "efgh"), "efg\nh");
}

}  // namespace
}  // namespace sieveworks::test
