// sieveworks-cli: the command-line switches of the desktop program, for
// scripts. Each run switch's run is carried out before the next argument is
// read, and the program ends when the arguments are done. "--jobs N" first
// sets how many files each run converts at the same time. Exit status: 0 when
// nothing failed, 1 when an error was reported, 2 when an argument could not
// be read.
//
// SIGINT, SIGTERM and SIGHUP cancel the run under way, which ends its file as
// a cancelled file (the converted part under the output name, no temporary
// left), and then end the program by that signal; a second one ends it at
// once. SIGXFSZ is ignored, so that a file-size limit makes a short write,
// reported like any other, rather than ending the program midway.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line_host.h"
#include "app/main_window_model.h"
#include "cli/console.h"
#include "cli/standard_streams.h"
#include "cli/usage.h"
#include "platform/stop_signals.h"
#include "run/command_line.h"
#include "run/uninstall.h"
#include "settings/settings_store.h"

namespace sieveworks {
namespace {

// Runs happen while the arguments are read: each one to its end, and "-"
// through standard input and output.
class ConsoleCommandLineHost final : public ModelCommandLineHost {
  public:
    ConsoleCommandLineHost(MainWindowModel& window, Console& console, const StopSignals& signals,
                           std::optional<int> jobs)
        : ModelCommandLineHost(window, jobs), console_(console), signals_(signals) {}

    void startRun(const std::vector<std::string>& specs, const ChainFactory& chains,
                  const RunOptions& options) override {
        std::vector<std::string> files;
        bool standardInput = false;
        for (const std::string& spec : specs) {
            if (spec == "-") {
                standardInput = true;
            } else {
                files.push_back(spec);
            }
        }
        // Standard input takes a chain of its own, one conversion at a time.
        if (standardInput) {
            std::unique_ptr<TFilter> chain = chains();
            std::string error;
            if (!convertStandardStreams(*chain, error)) console_.reportError(error);
            if (files.empty()) return;
        }
        const int ended = console_.runsEnded();
        ModelCommandLineHost::startRun(files, chains, options);
        console_.waitForRuns(ended + 1);
        // A stop signal cancelled the run; no later one starts.
        signals_.endIfReceived();
    }

  private:
    Console& console_;
    const StopSignals& signals_;
};

// "--jobs N" or "--jobs=N" before the other arguments: how many files each
// run converts at the same time. Takes them off `arguments`; false (with a
// message) when the number is not one the program takes.
bool takeJobsOption(std::vector<std::string>& arguments, std::optional<int>& jobs) {
    while (!arguments.empty() &&
           (arguments[0] == "--jobs" || arguments[0].starts_with("--jobs="))) {
        std::string value;
        std::size_t used = 1;
        if (arguments[0] == "--jobs") {
            if (arguments.size() < 2) {
                std::cerr << "sieveworks-cli: --jobs needs a number\n";
                return false;
            }
            value = arguments[1];
            used = 2;
        } else {
            value = arguments[0].substr(7);
        }
        int n = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc() || end != value.data() + value.size() || n < 1 || n > kMaxJobs) {
            std::cerr << "sieveworks-cli: --jobs takes a whole number from 1 to " << kMaxJobs
                      << ", not '" << forTerminal(value) << "'\n";
            return false;
        }
        jobs = n;
        arguments.erase(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(used));
    }
    return true;
}

int uninstallFromTerminal(Console& console) {
    const SettingsStore store = SettingsStore::standard();
    const UninstallDialogs dialogs{
        [&](const std::string& question) { return console.ask(BoxKind::Warning, question); },
        [](const std::string& message) { std::cerr << forTerminal(message) << std::endl; }};
    // Whether it took place matters only to a program that would write its
    // settings back on closing; this one writes none.
    (void)uninstall(
        kProductName, [&] { removeRegistryEntries(store); }, dialogs, programFolder());
    return 0;
}

int run(std::vector<std::string> arguments, StopSignals& signals) {
    std::optional<int> jobs;
    if (!takeJobsOption(arguments, jobs)) return 2;
    if (arguments.empty() || (arguments.size() == 1 && arguments[0] == "--help")) {
        std::cout << usageText();
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::cout << versionText() << "\n";
        return 0;
    }
    Console console;
    const StopHandler stopRuns(signals, [&](int) { return console.cancelRuns(); });
    if (upperCased(arguments[0]) == "/UNINSTALL") return uninstallFromTerminal(console);
    console.setStandardInputIsData(std::find(arguments.begin(), arguments.end(), "-") !=
                                   arguments.end());

    MainWindowModel window(console.frontEnd(), SettingsStore::standard());
    window.FormCreate();
    ConsoleCommandLineHost host(window, console, signals, jobs);
    CommandLine commandLine(host);
    const CommandLineResult result = commandLine.processCommandLine(arguments);
    if (result == CommandLineResult::Malformed) return 2;
    return console.errorReported() ? 1 : 0;
}

}  // namespace
}  // namespace sieveworks

int main(int argc, char** argv) {
    ::signal(SIGXFSZ, SIG_IGN);
    sieveworks::StopSignals signals;  // before any other thread starts
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return sieveworks::run(arguments, signals);
}
