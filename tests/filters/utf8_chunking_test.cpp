// Property: the stages that read UTF-8 characters (columns, backspaces,
// character sets) give the same output however the text is cut, also when a
// cut falls inside a character, and whatever follows a sequence cut short.
#include <gtest/gtest.h>

#include <random>

#include "filters/stages.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

constexpr auto kUtf8 = TextEncoding::Utf8;

// Random text of well-formed characters of every length and width, broken
// and cut-short sequences, lone bytes and what the stages react to.
std::string utf8Text(std::mt19937& rng, std::size_t length) {
    static const std::vector<std::string> pieces = {
        "\xC3\xA9",          // é
        "\xE4\xB8\xAD",      // 中, two columns
        "\xEF\xBC\xA1",      // fullwidth A, two columns
        "\xD0\x96",          // Ж
        "\xF0\x9F\x98\x80",  // an emoji, four bytes, two columns
        "\xCC\x81",          // combining acute, no column
        "\xE2\x80\x8B",      // zero width space
        "\xE2\x94\x80",      // box drawing ─
        "\xE2\x95\x94",      // ╔
        "\xE2\x96\x88",      // █
        "\xE2\x94\x81",      // ━, not in code page 437
        "\xEF\xBB\xBF",      // byte order mark
        "\xE9",              // lone bytes
        "\xC3",
        "\x80",
        "\xFF",
        "\xE4\xB8",  // cut short
        "\xF0\x9F\x98",
        "\xED\xA0\x80",  // a surrogate
        "\xC0\xAF",      // an overlong form
        "\t",
        " ",
        "   ",
        "\r",
        "\n",
        "\r\n",
        "\b",
        "\b\b",
        "a",
        "word",
        "ab ",
    };
    std::string text;
    while (text.size() < length) text += pieces[rng() % pieces.size()];
    text.resize(length);
    return text;
}

struct Row {
    std::string name;
    StageFactory make;
};

std::vector<Row> utf8Stages() {
    std::vector<Row> rows = {
        {"ResolveBackspaces", stage<TResolveBackspaces>(kUtf8)},
        {"TranslateDrawing", stage<TTranslateDrawing>(kUtf8)},
        {"ANSItoOEM", stage<TANSItoOEM>(kUtf8)},
        {"OEMtoANSI", stage<TOEMtoANSI>(kUtf8)},
        {"UTF8toWindows1252", stage<TUTF8toWindows1252>()},
        {"Windows1252toUTF8", stage<TWindows1252toUTF8>()},
    };
    // Narrow widths put wide characters across tab stops and wrap columns.
    for (int width : {1, 2, 3, 4, 8, 20}) {
        const std::string w = " " + std::to_string(width);
        rows.push_back({"TabsToSpaces" + w, stage<TTabsToSpaces>(width, kUtf8)});
        rows.push_back({"SpacesToTabs" + w, stage<TSpacesToTabs>(width, kUtf8)});
        rows.push_back({"WordWrap" + w, stage<TWordWrap>(width, kUtf8)});
    }
    return rows;
}

TEST(Utf8Chunking, RandomCutsAndEveryChunkSize) {
    std::mt19937 rng(10);
    for (const auto& [name, make] : utf8Stages()) {
        for (int round = 0; round < 100; ++round) {
            const std::string input = utf8Text(rng, rng() % 300);
            std::vector<std::size_t> cuts;
            for (std::size_t done = 0; done < input.size();) {
                const std::size_t size = std::min<std::size_t>(1 + rng() % 7, input.size() - done);
                cuts.push_back(size);
                done += size;
            }
            auto head = make(nullptr);
            ASSERT_EQ(show(runFile(*head, input, cuts)), show(convert(make, input)))
                << name << ", input \"" << show(input) << "\"";
            // The same stage again, for a second file, as if it were new.
            const std::string second = utf8Text(rng, rng() % 100);
            ASSERT_EQ(show(runFile(*head, second)), show(convert(make, second)))
                << name << ": state of the first file leaked into \"" << show(second) << "\"";
        }
        for (int round = 0; round < 4; ++round) {
            const std::string input = utf8Text(rng, 200);
            EXPECT_EQ(chunkingDifference(make, input), "")
                << name << ", input \"" << show(input) << "\"";
        }
    }
}

}  // namespace
}  // namespace sieveworks::test
