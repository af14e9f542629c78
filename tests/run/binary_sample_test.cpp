/*
 * Checks isBinarySample() by giving it the same bytes under UTF-8 and under Windows-1252 and
 * comparing both answers with a table. A sample is text when at least 80 in 100 of its bytes count
 * as text, and the encoding decides whether the bytes of multi-byte characters count.
 */
#include "run/binary_test.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_encoding.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

// `piece` repeated to `size` bytes, the last copy cut where the size ends.
std::string filled(const std::string& piece, std::size_t size = kBinarySampleSize) {
    // `piece` must not be empty, or the loop would never end for a size above zero. A size that is
    // no multiple of the piece cuts the last copy, perhaps inside a character.
    std::string sample;
    while (sample.size() < size) sample += piece;
    return sample.substr(0, size);
}

TEST(BinarySample, CountsMultiByteCharactersAsTextOnlyInUtf8) {
    const std::string greek = "\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 ";
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";
    // Bytes are counted, not characters. The last row has 60 letters, 20 bytes of e acute and 20
    // NULs: in UTF-8 that is 80 of 100, while 70 characters of 90 would fall short. In
    // Windows-1252 only the 60 count. The cut character likewise adds its 3 bytes to 77 in UTF-8,
    // and the accented text has 9 ASCII bytes in every 11.
    const struct {
        const char* name;
        std::string sample;
        bool binaryInUtf8, binaryInWindows1252;
    } rows[] = {
        {"empty", "", false, false},
        {"one byte", std::string(1, '\0'), false, false},
        {"plain text", filled("line of text\r\n"), false, false},
        // 80 counted bytes of 100 make text, 79 do not.
        {"80 of 100", filled("a", 80) + std::string(20, '\0'), false, false},
        {"79 of 100", filled("a", 79) + std::string(21, '\0'), true, true},
        {"byte 128 counts, as it always has", filled("\x80"), false, false},
        {"Greek", filled(greek), false, true},
        {"Chinese", filled(chinese), false, true},
        // The sample's cut is no fault of the file's.
        {"a character cut by the sample's end",
         filled("a", 77) + std::string(20, '\0') + "\xF0\x9F\x98", false, true},
        {"accents of Windows-1252", filled("caf\xE9 na\xEFve "), false, false},
        {"lone high bytes", filled("\xE9\xE8"), true, true},
        {"overlong forms", filled("\xC0\x80"), true, true},
        {"surrogates", filled("\xED\xA0\x80"), true, true},
        {"60 ASCII, 10 of e acute, 20 NUL",
         filled("a", 60) + filled("\xC3\xA9", 20) + std::string(20, '\0'), false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isBinarySample(row.sample, TextEncoding::Utf8), row.binaryInUtf8)
            << show(row.sample);
        EXPECT_EQ(isBinarySample(row.sample, TextEncoding::Windows1252), row.binaryInWindows1252);
    }
}

}  // namespace
}  // namespace sieveworks::test
