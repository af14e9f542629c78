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
#include "filterlist/memory_panels.h"
#include "run/call_queue.h"
#include "run/command_line.h"

namespace sieveworks {
namespace {

std::size_t fromEnvironment(const char* name, std::size_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

// A main window that shows nothing, as the console program's does.
class QuietFrontEnd final : public WindowView,
                            public FilterListView,
                            public FileListView,
                            public MessageBoxes,
                            public StatusLine,
                            public FileDialogs,
                            public RunWindow {
  public:
    FrontEnd frontEnd() { return {*this, *this, *this, panels_, *this, *this, *this, *this}; }

    void setTitle(const std::string&) override {}
    void showButtons(const ButtonStates&) override {}
    void showPage(Page) override {}
    void showWildcardText(const std::string&) override {}
    void showOptions(const FileOptions&) override {}
    void bringToUser() override {}
    void rebuildUserDefinedMenu() override {}
    void requestQuit() override {}
    void lineInserted(int, const std::string&) override {}
    void lineRemoved(int) override {}
    void lineTextChanged(int, const std::string&) override {}
    void selectionChanged(int) override {}
    void itemAppended(const std::string&) override {}
    void itemRemoved(int) override {}
    void cleared() override {}
    void showError(const std::string& message) override { errors += message + "\n"; }
    Answer ask(BoxKind, const std::string&) override { return Answer::No; }
    void setStatusText(const std::string&) override {}
    void reportProblem(const Problem& problem) override { errors += problem.message + "\n"; }
    std::optional<std::vector<std::string>> openFiles(const FileDialogSetup&) override {
        return std::nullopt;
    }
    std::optional<std::string> saveFile(const FileDialogSetup&) override { return std::nullopt; }
    void invoke(const std::function<void()>& call) override { queue_.invoke(call); }
    void post(std::function<void()> call) override { queue_.post(std::move(call)); }
    ProgressView& createProgressView(ProcessingThread&) override { std::abort(); }
    Answer askUser(const std::string&) override { return Answer::No; }
    void statusBarText(const std::string&) override {}
    void beginClipboardRun() override {}
    void endClipboardRun() override {}
    void reduceThreadcount(ProcessingThread&) override {}
    Clipboard& clipboard() override { return clipboard_; }

    std::string errors;

  private:
    CallQueue queue_;
    MemoryPanels panels_;
    MemoryClipboard clipboard_;
};

class ListFixture {
  public:
    ListFixture() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sieveworks-bench-XXXXXX").string();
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
        state.PauseTiming();
        auto window = std::make_unique<MainWindowModel>(ui.frontEnd(), fixture.store());
        window->FormCreate();
        state.ResumeTiming();
        window->filesPage().processFile(fixture.list());
        if (static_cast<std::size_t>(window->fileList().count()) != fixture.lines())
            state.SkipWithError("not every line was added");
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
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

BENCHMARK(BM_FilesPageLoadsAList)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CommandLineLoadsAList)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace sieveworks

BENCHMARK_MAIN();
