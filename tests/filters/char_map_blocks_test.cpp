// The block loop of the character maps against the loop that goes a
// character at a time: the same bytes, and the same place to stop, for every
// stage's tables, on text of every script, broken and well formed, cut
// anywhere.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "filters/byte_scan.h"
#include "filters/char_map_blocks.h"
#include "filters/charset_filters.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

#if defined(__SSE2__)

using utf8::Byte;

struct Mapped {
    std::string bytes;
    std::size_t stop;  // where the loops stopped: the start of a sequence cut short
};

const Byte* bytesOf(const std::string& text) { return reinterpret_cast<const Byte*>(text.data()); }

Mapped byStep(const std::string& text, const CharMapTables& t) {
    std::string out(text.size() + 16, '\0');
    char* dst = out.data();
    const Byte* const stop = mapCharsByStep(bytesOf(text), bytesOf(text) + text.size(), dst, t);
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return {out, static_cast<std::size_t>(stop - bytesOf(text))};
}

// As a stage runs them: blocks first, the rest by step.
Mapped byBlock(const std::string& text, const CharMapTables& t) {
    std::string out(text.size() + 16, '\0');
    char* dst = out.data();
    const Byte* const end = bytesOf(text) + text.size();
    const Byte* p = mapCharsByBlock(bytesOf(text), end, dst, t);
    EXPECT_LE(static_cast<std::size_t>(dst - out.data()),
              static_cast<std::size_t>(p - bytesOf(text)))
        << "more written than read";
    p = mapCharsByStep(p, end, dst, t);
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return {out, static_cast<std::size_t>(p - bytesOf(text))};
}

struct Stage {
    const char* name;
    CharMapTables tables;
};

ByteTable sameBytes() {
    ByteTable t{};
    for (std::size_t b = 0; b < 256; ++b) t[b] = static_cast<std::uint8_t>(b);
    return t;
}

// The tables of the three stages: ASCII kept, ASCII partly mapped, lone
// bytes kept; characters left out, or never.
const std::vector<Stage>& stages() {
    static const ByteTable kSame = sameBytes();
    static const std::vector<Stage> all = {
        {"IBM drawing", CharMapTables(kDrawingToAscii, kUnicodeToDrawing)},
        {"ANSI to OEM", CharMapTables(kAnsiToOem, kUnicodeToOem)},
        {"UTF-8 to Windows-1252", CharMapTables(kSame, kUnicodeToAnsi)},
    };
    return all;
}

void expectSame(const std::string& text, const std::string& what) {
    for (const Stage& stage : stages()) {
        const Mapped expected = byStep(text, stage.tables);
        const Mapped got = byBlock(text, stage.tables);
        ASSERT_EQ(show(got.bytes), show(expected.bytes)) << stage.name << ", " << what;
        ASSERT_EQ(got.stop, expected.stop) << stage.name << ", " << what;
    }
}

// Runs of one script each, as text is, and everything that breaks a run.
const std::vector<std::string>& pieces() {
    static const std::vector<std::string> all = {
        "plain words ",
        "\r\n",
        "\t~\x1B[1m\b",
        "caf\xC3\xA9 na\xC3\xAFve \xC3\xBC"
        "ber ",                                                               // Latin
        "\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 ",  // Greek
        "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 ",                  // Cyrillic
        "\xE4\xB8\xAD\xE6\x96\x87\xE6\xBC\xA2\xE5\xAD\x97",                   // CJK
        "\xE3\x81\xB2\xE3\x82\x89\xE3\x83\x95\xEF\xBC\x8C",  // kana, fullwidth comma
        "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4\xED\x9E\xA3",  // Hangul, ED among them
        "\xE0\xA4\xB9\xE0\xA4\xBF",                          // Devanagari, E0
        "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\xF0\x90\x80\x80",  // four bytes, at both edges
        "\xE2\x94\x80\xE2\x95\x94\xE2\x96\x88\xE2\x96\x9F\xE2\x96\xA0",  // box drawing, blocks
        "\xE2\x86\x91\xC2\xB0\xC2\xB7",  // arrows, degree, middle dot
        "e\xCC\x81\xEF\xBB\xBF",         // a combining mark, a BOM
        "\xE9",                          // lone bytes
        "\x80\xBF",
        "\xFF\xF5\x80",
        "\xC0\xAF\xC1\xBF",                  // overlong
        "\xE0\x9F\xBF\xE0\x80\x80",          // E0 too low
        "\xED\xA0\x80\xED\xBF\xBF",          // surrogates
        "\xF0\x8F\xBF\xBF\xF4\x90\x80\x80",  // F0 too low, F4 too high
        "\xE2\x94",                          // cut short
        "\xE2",
        "\xF0\x9F\x98",
        "\xC3",
    };
    return all;
}

TEST(CharMapBlocks, EveryTableGivesTheBytesOfTheStepLoopOnRandomText) {
    if (!scan::hasShuffle()) GTEST_SKIP() << "the block loop needs SSSE3";
    std::mt19937 rng(1252);
    const auto& all = pieces();
    for (int round = 0; round < 300; ++round) {
        // Mostly runs of a few kinds, now and then anything.
        std::string text;
        const std::size_t length = 40 + rng() % 1500;
        const std::size_t kinds = 1 + rng() % 3;
        std::vector<std::size_t> pick;
        for (std::size_t k = 0; k < kinds; ++k) pick.push_back(rng() % all.size());
        while (text.size() < length) {
            text += rng() % 8 == 0 ? all[rng() % all.size()] : all[pick[rng() % kinds]];
        }
        // A window of it, so blocks start and end anywhere.
        const std::size_t from = rng() % 8;
        const std::size_t to = text.size() - rng() % 8;
        expectSame(text.substr(from, to - from), "round " + std::to_string(round));
    }
}

TEST(CharMapBlocks, EveryPieceAtEveryPlaceAroundABlockEnd) {
    if (!scan::hasShuffle()) GTEST_SKIP() << "the block loop needs SSSE3";
    // A piece that starts from byte 28 to byte 36 of the text: a sequence
    // split between two blocks, an E2 as a block's last byte, a sequence cut
    // short by the end of what the block loop may read. Before it ASCII or
    // Greek, after it text that a block takes, or the end.
    for (const std::string& piece : pieces()) {
        for (std::size_t at = 28; at <= 36; ++at) {
            for (const bool greek : {false, true}) {
                std::string before(at, 'a');
                if (greek) {
                    for (std::size_t i = 0; i + 1 < at; i += 2) before.replace(i, 2, "\xCE\xB1");
                }
                for (const std::string& after :
                     {std::string(), std::string(60, 'b'),
                      std::string("\xE4\xB8\xAD\xE4\xB8\xAD") + std::string(60, 'c')}) {
                    expectSame(before + piece + after,
                               "piece " + show(piece) + " at " + std::to_string(at));
                }
            }
        }
    }
}

#endif

}  // namespace
}  // namespace sieveworks::test
