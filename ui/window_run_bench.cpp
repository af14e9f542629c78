// window_run_bench TREE: the run that `sieveworks-cli /EDU "TREE/*.txt" /G`
// makes (DOS to Unix line ends, in place, subdirectories searched, binary
// files skipped), started with Go from the real main window. Prints, on one
// line: the seconds from the click to the run's end, and the longest gap in
// milliseconds between two events the window thread began to handle during
// the run. A 5 ms timer keeps an event due all the time, so a long gap is
// time in which the window could not have answered the user.
//
// It runs on whatever Qt platform the environment names (offscreen by
// default) and keeps its settings where XDG_CONFIG_HOME says: give it a
// scratch folder (bench/window_tree.sh does).
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "settings/settings_store.h"
#include "ui/desktop_program.h"
#include "ui/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes when each event is taken up, while `watching`.
class TimedApplication final : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (watching) {
            const Clock::time_point now = Clock::now();
            if (last != Clock::time_point{}) longest = std::max(longest, now - last);
            last = now;
        }
        return QApplication::notify(receiver, event);
    }

    bool watching = false;
    Clock::time_point last{};
    Clock::duration longest{};
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_run_bench TREE\n");
        return 2;
    }
    const std::string tree = argv[1];
    using namespace sieveworks;
    ui::MainWindow window(ui::MainWindowSetup{SettingsStore::standard(), programFolder(),
                                              [](const std::string&) {}, [] {}});
    window.show();
    // The entry and the files as the command line puts them, without a run.
    ui::processStartCommandLine(window, {"/EDU", tree + "/*.txt"});
    FileOptions& options = window.model().options;
    options.testMode = false;
    options.recursion = true;
    options.skipBinary = kSkipBinary;
    QCoreApplication::processEvents();

    QTimer ticks;
    ticks.start(5);
    application.watching = true;
    const Clock::time_point start = Clock::now();
    window.beginButton->click();
    ui::RunHost& runs = window.runHost();
    while (runs.runsEnded() == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const Clock::duration took = Clock::now() - start;
    application.watching = false;

    std::printf("%.3f s %.1f ms\n", std::chrono::duration<double>(took).count(),
                std::chrono::duration<double, std::milli>(application.longest).count());
    return 0;
}
