// Throughput of every stage alone, of one chain of all of them, and of a
// plain copy as the limit they are held against: a generated 16 MiB mixed
// text pushed in 16384-byte chunks into a sink that discards. Every stage
// also runs over a UTF-8 text of the same shape ("[utf8 text]"), and the case
// and search stages over UTF-8 text of several scripts. Also one line of
// 16 MiB of blanks, the longest hold a stage has to make.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "filters/stages.h"
#include "filters/utf8_columns.h"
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

// UTF-8 text as a user holds it: lines of words of one language each, with
// spaces and punctuation, CR LF line ends. `languages` are picked at random
// per line.
std::string utf8Text(const std::vector<std::vector<const char*>>& languages, unsigned seed) {
    std::mt19937 rng(seed);
    std::string t;
    t.reserve(kTextSize + 256);
    while (t.size() < kTextSize) {
        const auto& words = languages[rng() % languages.size()];
        const std::size_t lineLength = 20 + rng() % 181;
        const std::size_t start = t.size();
        while (t.size() - start < lineLength) {
            t += words[rng() % words.size()];
            if (rng() % 8 == 0) t += (rng() % 2) ? ", " : ". ";
        }
        t += "\r\n";
    }
    // Cut at a character boundary, as a file would end.
    std::size_t end = kTextSize;
    while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;
    t.resize(end);
    return t;
}

const std::vector<const char*> kEnglish = {
    "the ",  "cat ",  "sat ",   "on ",   "a ",   "mat ", "while ", "Dog ",   "ran ",    "away ",
    "It's ", "over ", "there ", "said ", "she ", "2nd ", "text ",  "files ", "convert "};
const std::vector<const char*> kFrench = {"le ",        "café ",    "était ", "fermé ",
                                          "à ",         "l'heure ", "où ",    "nous ",
                                          "arrivâmes ", "Noël ",    "déjà ",  "et "};
const std::vector<const char*> kGerman = {"die ",  "Straße ",  "führt ",  "über ", "den ",
                                          "Fluß ", "Mädchen ", "größer ", "und ",  "Bäume "};
const std::vector<const char*> kGreek = {"και ", "η ",       "Αθήνα ", "είναι ",   "πόλη ",
                                         "της ", "Ελλάδας ", "ΟΔΟΣ ",  "θάλασσα ", "ς "};
const std::vector<const char*> kRussian = {"и ",      "в ",      "Москва ", "это ",     "город ",
                                           "России ", "ЖУРНАЛ ", "ёлка ",   "большой ", "улица "};
const std::vector<const char*> kChinese = {"中文", "汉字", "的",   "是",   "我们", "在",
                                           "，",   "。",   "北京", "上海", "文件", "转换"};
const std::vector<const char*> kJapanese = {"日本語", "の",     "ファイル", "を",
                                            "変換",   "します", "。"};

// Latin, Greek, Cyrillic and CJK lines in equal parts.
const std::string& utf8Mixed() {
    static const std::string text =
        utf8Text({kEnglish, kFrench, kGerman, kGreek, kRussian, kChinese, kJapanese}, 2027);
    return text;
}

// English with French and German now and then: mostly ASCII.
const std::string& utf8MostlyAscii() {
    static const std::string text =
        utf8Text({kEnglish, kEnglish, kEnglish, kEnglish, kEnglish, kFrench, kGerman}, 2028);
    return text;
}

const std::string& utf8Cjk() {
    static const std::string text = utf8Text({kChinese, kChinese, kJapanese}, 2029);
    return text;
}

// The same lines in UTF-8: Latin with accents, Greek, Cyrillic, Chinese,
// Japanese and Korean words (CJK ones now and then without a space between
// them) and a few box-drawing characters. Well formed throughout; about 60%
// of the bytes belong to characters of two or three bytes.
const std::string& utf8Text() {
    static const std::string text = [] {
        static const char* const words[] = {"the",
                                            "caf\u00e9",
                                            "na\u00efve",
                                            "\u00fcber",
                                            "Stra\u00dfe",
                                            "a\u00f1o",
                                            "\u00e9l\u00e8ve",
                                            "cat",
                                            "It's",
                                            "2nd",
                                            "item_1",
                                            "convert",
                                            "\u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1",
                                            "\u03ba\u03cc\u03c3\u03bc\u03b5",
                                            "\u0391\u03b8\u03ae\u03bd\u03b1",
                                            "\u043f\u0440\u0438\u0432\u0435\u0442",
                                            "\u043c\u0438\u0440",
                                            "\u041c\u043e\u0441\u043a\u0432\u0430",
                                            "\u0435\u0449\u0451",
                                            "\u4e2d\u6587",
                                            "\u65e5\u672c\u8a9e",
                                            "\u6771\u4eac",
                                            "\u6f22\u5b57",
                                            "\u3072\u3089\u304c\u306a",
                                            "\ud55c\uad6d\uc5b4",
                                            "\u2500\u2500\u253c"};
        std::mt19937 rng(2027);
        std::string t;
        t.reserve(kTextSize + 256);
        while (t.size() < kTextSize) {
            const std::size_t lineLength = rng() % 201;
            const std::size_t start = t.size();
            while (t.size() - start < lineLength) {
                const unsigned pick = rng() % 100;
                if (pick < 70) {
                    const char* word = words[rng() % std::size(words)];
                    t += word;
                    // CJK words run on without a space now and then.
                    if (static_cast<unsigned char>(word[0]) < 0xE3 || rng() % 2) t += ' ';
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
                    t += "\u00e9t\u00e9";
                }
            }
            t += "\r\n";
        }
        // Cut at the last line end, so no character is cut short.
        t.resize(t.rfind('\n', kTextSize - 1) + 1);
        return t;
    }();
    return text;
}

void pushText(benchmark::State& state, TFilter& head, const std::string& text = mixedText()) {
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

// What every column-counting stage in UTF-8 pays at least: the columns of
// the mixed UTF-8 corpus counted a window at a time, and the windows alone
// (telling whole, well-formed characters from lone bytes), chunk by chunk.
void BM_CountColumns(benchmark::State& state, bool classify) {
    const std::string& text = utf8Mixed();
    const auto* const base = reinterpret_cast<const utf8::Byte*>(text.data());
    std::size_t columns = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < text.size(); at += kChunk) {
            const auto* const end = base + std::min(at + kChunk, text.size());
            if (classify) {
                utf8::addColumns(base + at, end, end, true, columns);
                continue;
            }
            for (const auto* p = base + at; end - p > static_cast<std::ptrdiff_t>(utf8::kWindow);) {
                const utf8::Utf8Window w = utf8::utf8Window(p, utf8::kWindow);
                columns += w.length;
                p += w.length > 0 ? w.length : w.byHand;
            }
        }
        benchmark::DoNotOptimize(columns);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void registerAll() {
    benchmark::RegisterBenchmark("PlainCopy", BM_PlainCopy)->Unit(benchmark::kMillisecond);
    for (const auto& entry : catalog::everyStage()) {
        benchmark::RegisterBenchmark(entry.name.c_str(), [make =
                                                              entry.make](benchmark::State& state) {
            auto head = make(nullptr);
            pushText(state, *head, mixedText());
        })->Unit(benchmark::kMillisecond);
    }
    for (const auto& entry : catalog::everyStage()) {
        benchmark::RegisterBenchmark((entry.name + " [utf8 text]").c_str(),
                                     [make = entry.make](benchmark::State& state) {
                                         auto head = make(nullptr);
                                         pushText(state, *head, utf8Text());
                                     })
            ->Unit(benchmark::kMillisecond);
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
            pushText(state, head, mixedText());
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("RemoveBlanksFromEOL long run of spaces", BM_LongBlankRun, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RemoveBlanksFromEOL long run of mixed blanks", BM_LongBlankRun,
                                 true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FullChain", [](benchmark::State& state) {
        auto head = catalog::fullChain();
        pushText(state, *head, mixedText());
    })->Unit(benchmark::kMillisecond);

    // The same in UTF-8, on text of Latin, Greek, Cyrillic and CJK lines;
    // the case filters also on mostly-ASCII and on CJK text.
    struct Corpus {
        const char* name;
        const std::string& (*text)();
    };
    const Corpus corpora[] = {
        {"mixed", utf8Mixed}, {"mostly ASCII", utf8MostlyAscii}, {"CJK", utf8Cjk}};
    for (const Corpus& corpus : corpora) {
        const std::string prefix = std::string("UTF-8 ") + corpus.name + " ";
        for (const auto& entry : catalog::everyStage(TextEncoding::Utf8)) {
            const bool caseFilter = entry.name == "Upper" || entry.name == "Lower" ||
                                    entry.name == "Toggle" || entry.name == "Title" ||
                                    entry.name == "Sentence";
            if (corpus.text != utf8Mixed && !caseFilter) continue;
            benchmark::RegisterBenchmark(
                (prefix + entry.name).c_str(),
                [make = entry.make, text = corpus.text](benchmark::State& state) {
                    auto head = make(nullptr);
                    pushText(state, *head, text());
                })
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const Search& s :
         {Search{"Search rare", "zebra", false}, Search{"Search rare wholeWord", "zebra", true},
          Search{"Search common", "cat", false}, Search{"Search common wholeWord", "cat", true},
          Search{"Search accented", "CAFÉ", false}, Search{"Search Greek", "ΑΘΉΝΑ", false},
          Search{"Search Cyrillic wholeWord", "москва", true},
          Search{"Search CJK", "北京", false}}) {
        benchmark::RegisterBenchmark((std::string("UTF-8 mixed ") + s.name).c_str(),
                                     [s](benchmark::State& state) {
                                         TSearchAndReplace head(nullptr, s.text, "lion", false,
                                                                s.wholeWord, TextEncoding::Utf8);
                                         pushText(state, head, utf8Mixed());
                                     })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("UTF-8 mixed column count", BM_CountColumns, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("UTF-8 mixed character windows", BM_CountColumns, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("UTF-8 mixed FullChain", [](benchmark::State& state) {
        auto head = catalog::fullChain(TextEncoding::Utf8);
        pushText(state, *head, utf8Mixed());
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
