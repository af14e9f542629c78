// The shortcuts that count UTF-8 columns without decoding every character
// must agree with decoding every character.
#include "filters/utf8_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

using utf8::Byte;

TEST(Utf8Columns, RangesKnownByTheirFirstBytesMatchTheTable) {
    for (const auto& range : utf8::kColumnRanges) {
        for (unsigned second = range.lowSecond; second <= range.highSecond; ++second) {
            for (unsigned third = 0x80; third <= 0xBF; ++third) {
                const Byte bytes[4] = {range.lead, static_cast<Byte>(second),
                                       static_cast<Byte>(third), 0x80};
                const Utf8Step step = utf8Step(bytes, bytes + 4);
                ASSERT_FALSE(step.lone);
                EXPECT_EQ(charColumns(step.codePoint), range.columns)
                    << "U+" << std::hex << static_cast<unsigned>(step.codePoint);
                if (step.length == 2) break;  // the third byte is not part of it
            }
        }
    }
}

TEST(Utf8Columns, RangesKnownByTheirThirdBytesMatchTheTable) {
    for (const auto& range : utf8::kWideUnlessThirdByte) {
        for (unsigned second = range.lowSecond; second <= range.highSecond; ++second) {
            for (unsigned third = 0x80; third <= 0xBF; ++third) {
                const bool exception = std::any_of(
                    std::begin(utf8::kThirdByteExceptions), std::end(utf8::kThirdByteExceptions),
                    [&](const utf8::ByteRange& r) { return third >= r.low && third <= r.high; });
                if (exception) continue;
                const Byte bytes[3] = {range.lead, static_cast<Byte>(second),
                                       static_cast<Byte>(third)};
                const Utf8Step step = utf8Step(bytes, bytes + 3);
                EXPECT_EQ(charColumns(step.codePoint), range.columns)
                    << "U+" << std::hex << static_cast<unsigned>(step.codePoint);
            }
        }
    }
}

// Bytes that make windows hard: every length of character, every lone byte
// and every boundary case of well-formedness.
std::string bytesOf(std::mt19937& rng, std::size_t length, const std::vector<std::string>& pieces) {
    std::string text;
    while (text.size() < length) text += pieces[rng() % pieces.size()];
    text.resize(length);
    return text;
}

std::string trickyBytes(std::mt19937& rng, std::size_t length) {
    static const std::vector<std::string> pieces = {
        "a",
        " ",
        "\t",
        "\xC3\xA9",
        "\xCC\x81",
        "\xCD\xB0",
        "\xD0\x96",
        "\xE4\xB8\xAD",
        "\xE4\xB7\x80",  // U+4DC0, one column
        "\xE3\x83\xBC",
        "\xE3\x81\x80",  // U+3040, one column among hiragana
        "\xE3\x81\xAE",  // hiragana
        "\xE3\x80\x82",  // ideographic full stop
        "\xE3\x80\xAA",  // U+302A, a mark among CJK punctuation
        "\xE3\x80\xBF",  // U+303F, one column
        "\xE3\x82\x99",  // a combining sound mark
        "\xE3\x82\x97",  // U+3097, unassigned, one column
        "\xEF\xBC\x8C",  // fullwidth comma
        "\xEF\xBC\x80",  // U+FF00, one column
        "\xEA\xB0\x80",
        "\xED\x9E\xA3",  // Hangul syllables
        "\xED\x9F\xBF",
        "\xE2\x94\x80",
        "\xE2\x80\x8B",
        "\xEF\xBC\xA1",
        "\xF0\x9F\x98\x80",
        "\xF4\x8F\xBF\xBF",  // the last code point
        "\xE0\xA0\x80",
        "\xE0\x9F\xBF",  // the first three-byte form, an overlong one
        "\xED\xA0\x80",
        "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80",
        "\xC0\xAF",
        "\xC1\xBF",
        "\xC2",
        "\x80",
        "\xBF",
        "\xFF",
        "\xE4\xB8",
        "\xF0\x9F\x98",
    };
    return bytesOf(rng, length, pieces);
}

// CJK ideographs (E4-E9) among Latin and marks, with U+4DC0-U+4DFF (E4 B7),
// which is not wide, and lone bytes: the windows whose long characters are
// all ideographs are classified from their first two bytes only.
std::string ideographBytes(std::mt19937& rng, std::size_t length) {
    static const std::vector<std::string> pieces = {
        "a",
        " ",
        "\xC3\xA9",
        "\xCC\x81",
        "\xE4\xB8\xAD",
        "\xE4\xB8\x80",
        "\xE4\xB6\xBF",  // U+4DBF, the last before the hexagrams
        "\xE4\xB7\x80",  // U+4DC0, a hexagram, one column
        "\xE4\xB7\xBF",
        "\xE5\x80\x80",
        "\xE9\xBF\xBF",
        "\xE4\xB8",
        "\x80",
        "\xE9",
    };
    return bytesOf(rng, length, pieces);
}

void expectWindowsAgree(std::string (*bytes)(std::mt19937&, std::size_t), unsigned seed) {
    std::mt19937 rng(seed);
    for (int round = 0; round < 20000; ++round) {
        // The window reads one byte past its limit.
        const std::string text = bytes(rng, utf8::kWindow + 1);
        const auto* p = reinterpret_cast<const Byte*>(text.data());
        const unsigned limit = 1 + rng() % utf8::kWindow;
        const utf8::Utf8Window w = utf8::utf8Window(p, limit);
        // Text of whole, well-formed characters up to the limit is taken
        // whole: the shortcut is not given up where it applies.
        bool clean = true;
        for (unsigned at = 0; at < limit;) {
            const Utf8Step step = utf8Step(p + at, p + text.size());
            clean = clean && step.length != 0 && !(step.lone && step.codePoint >= 0x80) &&
                    at + step.length <= limit;
            at += static_cast<unsigned>(std::max<std::size_t>(step.length, 1));
        }
        if (clean) {
            EXPECT_EQ(w.length, limit) << show(text.substr(0, limit));
        }
        if (w.length == 0) {
            ASSERT_GE(w.byHand, 1u);
            continue;
        }
        // Every character the window takes is whole and well formed, in the
        // text as it ends at the limit.
        unsigned starts = 0;
        unsigned columns = 0;
        for (unsigned at = 0; at < w.length;) {
            const Utf8Step step = utf8::stepTo(p + at, p + limit);
            ASSERT_FALSE(step.lone && step.codePoint >= 0x80)
                << "lone byte at " << at << " in \"" << show(text.substr(0, limit)) << "\"";
            starts |= 1u << at;
            columns += utf8::columnsOf(p + at, step);
            at += static_cast<unsigned>(step.length);
            ASSERT_LE(at, w.length) << show(text.substr(0, limit));
        }
        EXPECT_EQ(w.starts, starts) << show(text.substr(0, limit));
        EXPECT_EQ(utf8::windowColumns(p, w).columns, columns) << show(text.substr(0, limit));
    }
}

TEST(Utf8Columns, WindowsAgreeWithDecodingCharacterByCharacter) {
    expectWindowsAgree(trickyBytes, 11);
    expectWindowsAgree(ideographBytes, 13);
}

TEST(Utf8Columns, AddColumnsAgreesWithDecodingCharacterByCharacter) {
    std::mt19937 rng(12);
    for (int round = 0; round < 2000; ++round) {
        const std::string text = trickyBytes(rng, rng() % 200);
        const auto* p = reinterpret_cast<const Byte*>(text.data());
        const auto* const end = p + text.size();
        std::size_t expected = 0;
        for (const Byte* q = p; q < end;) {
            const Utf8Step step = utf8::stepTo(q, end);
            expected += utf8::columnsOf(q, step);
            q += step.length;
        }
        std::size_t columns = 0;
        EXPECT_EQ(utf8::addColumns(p, end, end, true, columns), end);
        EXPECT_EQ(columns, expected) << show(text);
    }
}

}  // namespace
}  // namespace sieveworks::test
