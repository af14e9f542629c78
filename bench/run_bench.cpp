// Whole runs over real files: one large generated file through a five-stage
// chain in replace mode, and a tree of many small files. The sizes default to
// 1 GiB and 10,000 files; SIEVEWORKS_BENCH_BYTES and SIEVEWORKS_BENCH_FILES
// make them smaller for a quick run. Peak memory is read from outside, with
// /usr/bin/time -v: it must not grow with the size of the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>

#include "filters/stages.h"
#include "run/call_queue.h"
#include "run/processing_thread.h"

namespace sieveworks {
namespace {

std::size_t fromEnvironment(const char* name, std::size_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

// A window side that shows nothing and answers nothing.
class QuietWindow final : public RunWindow, private ProgressView {
  public:
    void invoke(const std::function<void()>& call) override { queue_.invoke(call); }
    void post(std::function<void()> call) override { queue_.post(std::move(call)); }
    ProgressView& createProgressView(ProcessingThread&) override { return *this; }
    Answer askUser(const std::string&) override { return Answer::No; }
    void statusBarText(const std::string&) override {}
    void beginClipboardRun() override {}
    void endClipboardRun() override {}
    void reportProblem(const Problem& problem) override { errors += problem.message + "\n"; }
    void reduceThreadcount(ProcessingThread&) override { done_ = true; }
    Clipboard& clipboard() override { return clipboard_; }

    // Runs on this thread, which serves as the window thread.
    void run(const std::string& spec, const ChainFactory& chains, bool recursion, int jobs) {
        done_ = false;
        ProcessingThread::start(*this, {FilePath(spec)}, chains,
                                {.recursion = recursion, .jobs = jobs});
        queue_.runUntil([this] { return done_; });
    }
    std::string errors;

  private:
    void showStatus(const std::string&) override {}
    void showFileProgress(int) override {}
    void showProcessed(int) override {}
    void showSkipped(int) override {}
    void showCurrentFile(const FilePath&, int) override {}
    void finishProgressWindow() override {}

    CallQueue queue_;
    MemoryClipboard clipboard_;
    bool done_ = false;
};

std::unique_ptr<TFilter> fiveStages() {
    std::unique_ptr<TFilter> chain = std::make_unique<TConvertToUpperCase>(nullptr);
    chain = std::make_unique<TSearchAndReplace>(std::move(chain), "cat", "dog", false, false);
    chain = std::make_unique<TTabsToSpaces>(std::move(chain), 8);
    chain = std::make_unique<TRemoveBlanksFromEOL>(std::move(chain));
    return std::make_unique<TFromDOSConversion>(std::move(chain), "\n", false);
}

std::string makeTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sieveworks-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Two megabytes of text, made once; files are cut from it at random places.
void writeText(const std::string& path, std::size_t size, std::mt19937& rng) {
    static const std::string text = [&rng] {
        static const char* const words[] = {"the ", "cat ",  "sat\t",    "on ",
                                            "a ",   "mat  ", "line\r\n", "word "};
        std::string t;
        while (t.size() < (2u << 20)) t += words[rng() % std::size(words)];
        return t;
    }();
    const std::string_view block = std::string_view(text).substr(rng() % (1u << 20), 1u << 20);
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < size;) {
        const std::size_t n = std::min(block.size(), size - written);
        out.write(block.data(), static_cast<std::streamsize>(n));
        written += n;
    }
}

void BM_LargeFileReplaceMode(benchmark::State& state) {
    const std::size_t size = fromEnvironment("SIEVEWORKS_BENCH_BYTES", std::size_t{1} << 30);
    const std::string dir = makeTempDir();
    const std::string path = dir + "/large.txt";
    std::mt19937 rng(1);
    QuietWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        writeText(path, size, rng);
        state.ResumeTiming();
        window.run(path, fiveStages, false, 1);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    if (!window.errors.empty()) state.SkipWithError(window.errors.c_str());
    std::filesystem::remove_all(dir);
}

void BM_TreeOfSmallFiles(benchmark::State& state) {
    const std::size_t count = fromEnvironment("SIEVEWORKS_BENCH_FILES", 10000);
    const std::string dir = makeTempDir();
    std::mt19937 rng(2);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string folder = dir + "/d" + std::to_string(i % 100);
        std::filesystem::create_directories(folder);
        const std::size_t size = 200 + rng() % 4000;
        writeText(folder + "/f" + std::to_string(i) + ".txt", size, rng);
        bytes += size;
    }
    QuietWindow window;
    const int jobs = static_cast<int>(state.range(0));
    for (auto _ : state) window.run(dir + "/*.txt", fiveStages, true, jobs);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    if (!window.errors.empty()) state.SkipWithError(window.errors.c_str());
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_LargeFileReplaceMode)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// One job, and as many as a run takes by default.
BENCHMARK(BM_TreeOfSmallFiles)
    ->Arg(1)
    ->Arg(defaultJobs())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace sieveworks

BENCHMARK_MAIN();
