// Throughput of every stage alone, of one chain of all of them, and of a
// plain copy as the limit they are held against: a generated 16 MiB mixed
// text pushed in 16384-byte chunks into a sink that discards. Also one line
// of 16 MiB of blanks, the longest hold a stage has to make.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "filters/stages.h"
#include "tests/support/stage_catalog.h"

namespace sieveworks {
namespace {

constexpr std::size_t kTextSize = 16u << 20;
constexpr std::size_t kChunk = 16384;

class DiscardSink final : public TFilter {
  public:
    bool processText(std::string_view chunk) override {
        benchmark::DoNotOptimize(chunk.data());
        bytes += chunk.size();
        return true;
    }
    bool endFile() override { return true; }
    std::size_t bytes = 0;
};

// CR LF lines of 0 to 200 bytes: words, tabs and blank runs, now and then
// an ANSI sequence, an HTML tag, a backspace or a byte above 127.
const std::string& mixedText() {
    static const std::string text = [] {
        static const char* const words[] = {"the",    "cat",   "sat",    "on",    "a",      "mat",
                                            "while",  "Dog",   "ran",    "away.", "It's",   "over",
                                            "there,", "said",  "she",    "2nd",   "item_1", "HTML",
                                            "text",   "files", "convert"};
        std::mt19937 rng(2026);
        std::string t;
        t.reserve(kTextSize + 256);
        while (t.size() < kTextSize) {
            const std::size_t lineLength = rng() % 201;
            const std::size_t start = t.size();
            while (t.size() - start < lineLength) {
                const unsigned pick = rng() % 100;
                if (pick < 70) {
                    t += words[rng() % std::size(words)];
                    t += ' ';
                } else if (pick < 78) {
                    t += '\t';
                } else if (pick < 84) {
                    t.append(2 + rng() % 6, ' ');
                } else if (pick < 87) {
                    t += "\x1b[1;3" + std::to_string(rng() % 8) + "m";
                } else if (pick < 90) {
                    t += (rng() % 2) ? "<b>" : "</p>";
                } else if (pick < 92) {
                    t += "x\b";
                } else {
                    t += static_cast<char>(0x80 + rng() % 128);
                }
            }
            t.resize(start + lineLength);
            t += "\r\n";
        }
        t.resize(kTextSize);
        return t;
    }();
    return text;
}

void pushText(benchmark::State& state, TFilter& head) {
    const std::string& text = mixedText();
    DiscardSink sink;
    for (auto _ : state) {
        head.startFile();
        SinkAttachment attached(head, sink);
        for (std::size_t at = 0; at < text.size(); at += kChunk) {
            head.processText(std::string_view(text).substr(at, kChunk));
        }
        head.processText({});  // a length that is a multiple of the chunk ends with an empty one
        head.endFile();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["out/in"] =
        static_cast<double>(sink.bytes) / static_cast<double>(state.iterations() * text.size());
}

// One line of kTextSize blanks, all spaces or spaces and tabs at random,
// and then "x" and CR LF, through removing blanks from line ends: the whole
// line is held until the x shows the blanks to be inner ones. "held" is the
// most memory the stage kept meanwhile.
void BM_LongBlankRun(benchmark::State& state, bool mixed) {
    static const std::string mixedBlanks = [] {
        std::mt19937 rng(64);
        std::string t(kTextSize, ' ');
        for (char& c : t) c = (rng() & 1u) != 0 ? '\t' : ' ';
        return t;
    }();
    const std::string spaces(kChunk, ' ');
    TRemoveBlanksFromEOL head(nullptr);
    DiscardSink sink;
    std::size_t held = 0;
    for (auto _ : state) {
        head.startFile();
        SinkAttachment attached(head, sink);
        for (std::size_t at = 0; at < kTextSize; at += kChunk) {
            head.processText(mixed ? std::string_view(mixedBlanks).substr(at, kChunk) : spaces);
            held = std::max(held, head.retainedBytes());
        }
        head.processText("x\r\n");
        head.endFile();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextSize));
    state.counters["held"] = static_cast<double>(held);
}

void BM_PlainCopy(benchmark::State& state) {
    const std::string& text = mixedText();
    std::string buffer(kChunk, '\0');
    for (auto _ : state) {
        for (std::size_t at = 0; at < text.size(); at += kChunk) {
            const std::size_t n = std::min(kChunk, text.size() - at);
            std::memcpy(buffer.data(), text.data() + at, n);
            benchmark::DoNotOptimize(buffer.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void registerAll() {
    benchmark::RegisterBenchmark("PlainCopy", BM_PlainCopy)->Unit(benchmark::kMillisecond);
    for (const auto& entry : catalog::everyStage()) {
        benchmark::RegisterBenchmark(entry.name.c_str(), [make =
                                                              entry.make](benchmark::State& state) {
            auto head = make(nullptr);
            pushText(state, *head);
        })->Unit(benchmark::kMillisecond);
    }
    struct Search {
        const char* name;
        const char* text;
        bool wholeWord;
    };
    for (const Search& s :
         {Search{"Search rare", "zebra", false}, Search{"Search rare wholeWord", "zebra", true},
          Search{"Search common", "cat", false}, Search{"Search common wholeWord", "cat", true}}) {
        benchmark::RegisterBenchmark(s.name, [s](benchmark::State& state) {
            TSearchAndReplace head(nullptr, s.text, "lion", false, s.wholeWord);
            pushText(state, head);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("RemoveBlanksFromEOL long run of spaces", BM_LongBlankRun, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RemoveBlanksFromEOL long run of mixed blanks", BM_LongBlankRun,
                                 true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FullChain", [](benchmark::State& state) {
        auto head = catalog::fullChain();
        pushText(state, *head);
    })->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace sieveworks

int main(int argc, char** argv) {
    sieveworks::buildCharClasses();
    sieveworks::registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
