// Runs a conversion for tests that must watch it from outside.
//   run_child PATH [slow]     converts one file in replace mode to upper case:
//                             under a file-size limit, killed midway, or
//                             stopped by a signal, which cancels the run as
//                             it does in the console program.
//   run_child --select PATTERN...  runs over the file patterns with recursion,
//                             in replace mode, adding "X" at the start of
//                             each file; prints every event of the run, one
//                             per line: for runs inside a read-only root.
// Exit status 0 when no failure was reported, 3 when one was.
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "filters/case_filters.h"
#include "filters/file_text.h"
#include "platform/stop_signals.h"
#include "tests/run/fake_window.h"

namespace {

// Slows the run down so that a test can catch it in the middle.
class Slow final : public sieveworks::TFilter {
  public:
    explicit Slow(std::unique_ptr<sieveworks::TFilter> next) : TFilter(std::move(next)) {}
    bool processText(std::string_view chunk) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return pass(chunk);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    if (std::string(argv[1]) == "--select") {
        sieveworks::test::FakeWindow window;
        const std::vector<std::string> specs(argv + 2, argv + argc);
        window.runFiles(specs, std::make_unique<sieveworks::TAddAtStartOfFile>(nullptr, "X"),
                        {.recursion = true});
        for (const auto& event : window.events) std::cout << event << "\n";
        return window.errors.empty() ? 0 : 3;
    }
    sieveworks::StopSignals signals;
    std::unique_ptr<sieveworks::TFilter> chain =
        std::make_unique<sieveworks::TConvertToUpperCase>(nullptr);
    if (argc > 2 && std::string(argv[2]) == "slow")
        chain = std::make_unique<Slow>(std::move(chain));
    sieveworks::test::FakeWindow window;
    sieveworks::ProcessingThread* run = nullptr;  // on the window thread
    window.onEvent = [&](const std::string& event, sieveworks::ProcessingThread& current) {
        run = event == "finished" ? nullptr : &current;
    };
    const sieveworks::StopHandler stop(signals, [&](int) {
        window.post([&] {
            if (run) run->cancel();
        });
        return true;
    });
    window.runFiles({argv[1]}, std::move(chain));
    for (const auto& error : window.errors) std::cerr << error << "\n";
    signals.endIfReceived();
    return window.errors.empty() ? 0 : 3;
}
