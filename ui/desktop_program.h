// The desktop program from its start to its end: one copy at a time, the
// uninstall entry, the desktop shortcut at the first start, "/uninstall" as
// the first argument, the command line, and the event loop until the window
// closes or the end is requested.
//
// A copy that finds another running asks it to come forward (which it does
// only while its title is exactly "Sieveworks") and ends without opening a
// window or reading its command line, so no run of its own is cut off; only
// "/uninstall" as its first argument is still carried out.
#pragma once

#include <QApplication>
#include <string>
#include <vector>

#include "platform/stop_signals.h"

namespace sieveworks::ui {

class MainWindow;

// The command line at start, before the event loop: its switches fill the
// window's lists and start its runs with the window not interactive, so
// failures go to the status bar and "Sieveworks.log" rather than to boxes.
// The runs show and ask nothing before the event loop runs; with "/Q" the
// end of the last run ends the program, otherwise the window stays with the
// entries and files after the last "/G".
void processStartCommandLine(MainWindow& window, const std::vector<std::string>& arguments);

// `arguments` are the program's arguments as the system passed them, before
// QApplication took its own options out. A stop signal (SIGINT, SIGTERM,
// SIGHUP) cancels the runs under way and ends the program once they have
// stopped and the settings are written; the caller then ends by the signal
// (StopSignals::endIfReceived).
int runDesktopProgram(QApplication& application, const std::vector<std::string>& arguments,
                      StopSignals& stopSignals);

}  // namespace sieveworks::ui
