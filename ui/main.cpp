// sieveworks: the desktop program. Its arguments are the command line of the
// console program's switches, processed once the window is up.
//
// SIGINT, SIGTERM and SIGHUP cancel the runs under way and close the program
// once they have stopped, which then ends by that signal; a second one ends
// it at once. SIGXFSZ is ignored, so that a file-size limit makes a short
// write, reported like any other, rather than ending the program midway.
#include <signal.h>

#include <QApplication>
#include <string>
#include <vector>

#include "platform/stop_signals.h"
#include "ui/desktop_program.h"

int main(int argc, char** argv) {
    ::signal(SIGXFSZ, SIG_IGN);
    sieveworks::StopSignals stopSignals;  // before Qt starts any thread
    // QApplication takes its own options (-platform, -style, ...) out of
    // argv; the command line is the arguments as given, as bytes.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    int status = 0;
    {
        QApplication application(argc, argv);
        status = sieveworks::ui::runDesktopProgram(application, arguments, stopSignals);
    }
    stopSignals.endIfReceived();
    return status;
}
