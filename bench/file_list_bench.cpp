// Loading a long file list: through the files page, as its load button does,
// and through the command line's "/L=". The list has a million lines unless
// SIEVEWORKS_BENCH_LINES says otherwise; the time should grow with the number
// of lines, not with its square.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/command_line_host.h"
#include "app/main_window_model.h"
#include "bench/quiet_front_end.h"
#include "run/command_line.h"

namespace sieveworks {
namespace {

// Reads a decimal number from the environment. An unset or empty variable gives the fallback,
// while text that does not begin with a number reads as 0.
std::size_t fromEnvironment(const char* name, std::size_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

// Owns a temporary folder with the generated list, and removes it with all its contents at the
// end. Copying is deleted because two owners would remove the same folder.
class ListFixture {
  public:
    ListFixture() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sieveworks-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real path afterwards.
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        lines_ = fromEnvironment("SIEVEWORKS_BENCH_LINES", 1000000);
        std::ofstream out(list(), std::ios::binary);
        for (std::size_t i = 0; i < lines_; ++i)
            out << "/data/folder" << i % 1000 << "/file" << i << ".txt\r\n";
    }
    ~ListFixture() { std::filesystem::remove_all(dir_); }
    ListFixture(const ListFixture&) = delete;
    ListFixture& operator=(const ListFixture&) = delete;

    std::string list() const { return dir_ + "/list.txt"; }
    // Lies inside the temporary folder, which keeps the user's own settings out of the
    // measurement.
    SettingsStore store() const { return SettingsStore(dir_ + "/config/Sieveworks.json"); }
    std::size_t lines() const { return lines_; }

  private:
    std::string dir_;
    std::size_t lines_ = 0;
};

void BM_FilesPageLoadsAList(benchmark::State& state) {
    const ListFixture fixture;
    QuietFrontEnd ui;
    for (auto _ : state) {
        // Building the window and its FormCreate stay outside the measured time, which covers
        // processFile and the count check.
        state.PauseTiming();
        auto window = std::make_unique<MainWindowModel>(ui.frontEnd(), fixture.store());
        window->FormCreate();
        state.ResumeTiming();
        window->filesPage().processFile(fixture.list());
        if (static_cast<std::size_t>(window->fileList().count()) != fixture.lines())
            state.SkipWithError("not every line was added");
        // Destroying a window with a long list takes time of its own, so it is done explicitly
        // while the clock stands.
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    // Lets the report show lines per second, which stays about level between list sizes if loading
    // is linear.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * fixture.lines()));
    if (!ui.errors.empty()) state.SkipWithError(ui.errors.c_str());
}

void BM_CommandLineLoadsAList(benchmark::State& state) {
    const ListFixture fixture;
    QuietFrontEnd ui;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<MainWindowModel>(ui.frontEnd(), fixture.store());
        window->FormCreate();
        // The host and the parser are built off the clock too, so only the handling of the "/L="
        // parameter is timed.
        ModelCommandLineHost host(*window);
        CommandLine commandLine(host);
        state.ResumeTiming();
        if (commandLine.processCommandLine({"/L=" + fixture.list()}) != CommandLineResult::Done)
            state.SkipWithError("the command line stopped");
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * fixture.lines()));
    if (!ui.errors.empty()) state.SkipWithError(ui.errors.c_str());
}

// One iteration loads the whole list once. Real time also counts waiting, which processor time
// would leave out.
BENCHMARK(BM_FilesPageLoadsAList)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CommandLineLoadsAList)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace sieveworks

BENCHMARK_MAIN();
