// A line of blanks far longer than a chunk, fed as a file is read: no stage
// may hold it in memory that grows with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>

#include "filters/blanks.h"
#include "filters/sinks.h"
#include "tests/support/chain_harness.h"
#include "tests/support/stage_catalog.h"

namespace sieveworks::test {
namespace {

constexpr std::size_t kChunk = 16384;

// A line of blanks that repeats `period`.
struct BlankLine {
    // A short pattern is spelled out to a long period, so that copying the
    // line takes a few calls per chunk.
    explicit BlankLine(const std::string& pattern) {
        while (period.size() < kChunk) period += pattern;
    }

    std::string period;

    // Writes the blanks [at, at + n) of the line to dst.
    void copy(std::size_t at, char* dst, std::size_t n) const {
        while (n > 0) {
            const std::size_t from = at % period.size();
            const std::size_t take = std::min(n, period.size() - from);
            std::memcpy(dst, period.data() + from, take);
            dst += take;
            at += take;
            n -= take;
        }
    }
};

// Blanks mixed at random, whose period is no multiple of 64 nor shorter than
// a chunk: nothing for a stage to fold away.
BlankLine mixedBlanks() {
    std::mt19937 rng(64);
    std::string period(1'000'003, ' ');
    for (char& c : period) c = (rng() & 1u) != 0 ? '\t' : ' ';
    return BlankLine(period);
}

// Compares what reaches it with a blank line and then `close` as it comes,
// and keeps only the largest chunk it was given.
class CheckingSink final : public TFilter {
  public:
    CheckingSink(const BlankLine& line, std::size_t length, std::string close)
        : line_(line), length_(length), close_(std::move(close)) {}

    bool processText(std::string_view chunk) override {
        largest = std::max(largest, chunk.size());
        const std::size_t blanks = std::min(chunk.size(), length_ - std::min(length_, received));
        expected_.resize(blanks);
        line_.copy(received, expected_.data(), blanks);
        if (chunk.substr(0, blanks) != expected_) wrong = true;
        closeReceived_.append(chunk.substr(blanks));
        received += chunk.size();
        return true;
    }
    bool endFile() override { return true; }

    // Whether the bytes received so far are the line and its close.
    bool complete() const {
        return !wrong && received == length_ + close_.size() && closeReceived_ == close_;
    }

    std::size_t received = 0;
    std::size_t largest = 0;
    bool wrong = false;

  private:
    const BlankLine& line_;
    std::size_t length_;
    std::string close_;
    std::string expected_;
    std::string closeReceived_;
};

// Runs one file of `length` blanks from `line`, in chunks of kChunk, and then
// `close` through head, calling `watch` after every call.
void feedBlankLine(TFilter& head, const BlankLine& line, std::size_t length, std::string_view close,
                   const std::function<void()>& watch) {
    std::string chunk;
    for (std::size_t at = 0; at < length; at += kChunk) {
        chunk.resize(std::min(kChunk, length - at));
        line.copy(at, chunk.data(), chunk.size());
        head.processText(chunk);
        watch();
    }
    head.processText(close);
    watch();
    head.endFile();
    watch();
}

TEST(LongBlankLine, RegressionBlanksBeforeALineEndHeldByteForByte) {
    constexpr std::size_t kLength = 64u << 20;
    struct Row {
        const char* name;
        BlankLine line;
        std::size_t heldLimit;  // what the stage may keep meanwhile
    };
    const std::vector<Row> rows = {
        {"spaces", BlankLine(" "), 64 * 1024},
        {"tabs", BlankLine("\t"), 64 * 1024},
        {"a mix that repeats every 8", BlankLine("   \t  \t\t"), 64 * 1024},
        {"a mix that never repeats", mixedBlanks(), kLength / 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TRemoveBlanksFromEOL stage(nullptr);
        for (const std::string close : {"x\n", "\n"}) {
            // Inner blanks all come out before the x, trailing ones not at all.
            const std::size_t kept = close == "x\n" ? kLength : 0;
            CheckingSink sink(row.line, kept, close);
            stage.startFile();
            SinkAttachment attached(stage, sink);
            std::size_t held = 0;
            feedBlankLine(stage, row.line, kLength, close,
                          [&] { held = std::max(held, stage.retainedBytes()); });
            EXPECT_TRUE(sink.complete()) << show(close) << ": " << sink.received << " bytes";
            EXPECT_LE(held, row.heldLimit) << show(close);
            EXPECT_LE(sink.largest, 2 * kChunk) << "held blanks go out in pieces";
            EXPECT_LE(stage.retainedBytes(), 64u * 1024) << "a line end gives the memory back";
        }
    }
}

TEST(LongBlankLine, HeldRunsOfEveryShapeComeOutWhole) {
    // Lengths about a word, the writing buffer and a piece, with and without
    // blanks past the last whole word.
    const BlankLine line = mixedBlanks();
    for (const std::size_t length :
         {1u, 63u, 64u, 65u, 1023u, 1024u, 1087u, 1100u, 16383u, 16384u, 16385u, 16449u, 40000u}) {
        std::string blanks(length, '\0');
        line.copy(0, blanks.data(), length);
        const std::string input = "a" + blanks + "b" + blanks + "\r\n" + blanks;
        for (const std::size_t cut : {std::size_t{7}, std::size_t{4096}, kChunk}) {
            auto head = std::make_unique<TRemoveBlanksFromEOL>(nullptr);
            EXPECT_EQ(runFile(*head, input, evenCuts(input.size(), cut)), "a" + blanks + "b\r\n")
                << length << " blanks, chunks of " << cut;
        }
    }
}

TEST(LongBlankLine, RefusedPieceOfHeldBlanksStopsTheFile) {
    MemoryStream disk(100);
    TRemoveBlanksFromEOL stage(nullptr);
    stage.startFile();
    TFileOutput sink(disk, "in", "in.sWk");
    SinkAttachment attached(stage, sink);
    EXPECT_TRUE(stage.processText(std::string(5 * kChunk, ' ')));
    EXPECT_FALSE(stage.processText("x"));
    stage.endFile();
    EXPECT_EQ(disk.bytes(), std::string(100, ' '));
}

TEST(LongBlankLine, NoStagePassesOnALongLineOfBlanksAtOnce) {
    // A stage that held the line would pass it on in one chunk at its end.
    constexpr std::size_t kLength = 8u << 20;
    const BlankLine line = mixedBlanks();
    for (const auto& [name, make] : catalog::everyStage()) {
        SCOPED_TRACE(name);
        auto head = make(nullptr);
        std::size_t largest = 0;
        RecordingSink sink;
        head->startFile();
        SinkAttachment attached(*head, sink);
        feedBlankLine(*head, line, kLength, "x\n", [&] {
            for (const std::string& chunk : sink.chunks) largest = std::max(largest, chunk.size());
            sink.chunks.clear();
        });
        EXPECT_LE(largest, kLength / 4);
    }
}

}  // namespace
}  // namespace sieveworks::test
