// Property: no stage's output depends on where the driver cut the chunks, and
// a file that follows another through the same chain comes out as through a
// fresh one.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/chain_harness.h"
#include "tests/support/stage_catalog.h"

namespace sieveworks::test {
namespace {

// Random text rich in what the stages react to: line ends, escapes, tags,
// words, bytes above 127 on their own, UTF-8 characters of every length,
// sequences broken in every way, and the texts the catalog searches for.
std::string richText(std::mt19937& rng, std::size_t length) {
    static const std::vector<std::string> pieces = {
        "\r", "\n", "\r\n", "\t", " ", "  ", "\x1b[", "\x1b[1;31m", "\x1b", "m", "H", "<", ">",
        "<b>", "\b", "a", "b", "A", "B", "ab.a", "AB.A", "aAa", "a_b", "A_B", ". .", ".", "'", "_",
        "0", "7", "cat", "Cat", "dog", "e", "\xE9", "\xC9", "\xFF", "\x9F", "\xDF", "\xC9\xCD\xBB",
        "\x80", std::string(1, '\0'), "x", "word", "the", "?",
        // Characters of two, three and four bytes, some that change length.
        "é", "É", "ß", "ẞ", "ſ", "İ", "ı", "Ж", "ж", "σ", "ς", "ǅ", "Ⱥ", "ⱥ", "\xE2\x84\xAA", "中",
        "文", "。", "’", "\xCC\x81", "\xF0\x9F\x98\x80", "\xF0\x90\x90\x80", "─", "█", "É\xE9é",
        "\xC9\xE9é", "ſtraße", "STRAẞE", "中\xB8中",
        // Broken: a lead alone, cut sequences, a surrogate, an overlong form,
        // lone continuation bytes.
        "\xC3", "\xE4\xB8", "\xF0\x9F\x98", "\xED\xA0\x80", "\xC0\xAF", "\xB8",
        "\xB8"
        "a",
        "\xF4\x90\x80\x80"};
    std::string text;
    while (text.size() < length) text += pieces[rng() % pieces.size()];
    text.resize(length);
    return text;
}

std::vector<std::size_t> randomCuts(std::mt19937& rng, std::size_t length) {
    std::vector<std::size_t> cuts;
    const int style = static_cast<int>(rng() % 3);
    for (std::size_t done = 0; done < length;) {
        std::size_t size = 1;
        if (style == 1) size = 1 + rng() % 5;
        if (style == 2) size = 1 + rng() % 200;
        size = std::min(size, length - done);
        cuts.push_back(size);
        done += size;
    }
    return cuts;
}

void checkInvariance(const StageFactory& make, const std::string& name, unsigned seed) {
    std::mt19937 rng(seed);
    for (int round = 0; round < 150; ++round) {
        const std::string input = richText(rng, rng() % 400);
        const std::string whole = convert(make, input);
        const auto cuts = randomCuts(rng, input.size());
        auto head = make(nullptr);
        ASSERT_EQ(show(runFile(*head, input, cuts)), show(whole))
            << name << ", input \"" << show(input) << "\", " << cuts.size() << " chunks";

        // The same chain again, for a second file, as if it were new.
        const std::string second = richText(rng, rng() % 200);
        ASSERT_EQ(show(runFile(*head, second)), show(convert(make, second)))
            << name << ": state of the first file leaked into \"" << show(second) << "\"";
    }
}

const TextEncoding kEncodings[] = {TextEncoding::Windows1252, TextEncoding::Utf8};

std::string nameIn(const std::string& name, TextEncoding encoding) {
    return name + (encoding == TextEncoding::Utf8 ? " (UTF-8)" : " (Windows-1252)");
}

TEST(ChunkInvariance, EveryStage) {
    for (const TextEncoding encoding : kEncodings) {
        unsigned seed = 1;
        for (const auto& [name, make] : catalog::everyStage(encoding))
            checkInvariance(make, nameIn(name, encoding), seed++);
    }
}

TEST(ChunkInvariance, EveryStageWithEveryChunkSize) {
    for (const TextEncoding encoding : kEncodings) {
        std::mt19937 rng(7);
        for (const auto& [name, make] : catalog::everyStage(encoding)) {
            for (int round = 0; round < 3; ++round) {
                const std::string input = richText(rng, 300);
                EXPECT_EQ(chunkingDifference(make, input), "")
                    << nameIn(name, encoding) << ", input \"" << show(input) << "\"";
            }
        }
    }
}

TEST(ChunkInvariance, FullChain) {
    for (const TextEncoding encoding : kEncodings) {
        checkInvariance(
            [encoding](std::unique_ptr<TFilter>) { return catalog::fullChain(encoding); },
            nameIn("full chain", encoding), 99);
    }
}

}  // namespace
}  // namespace sieveworks::test
