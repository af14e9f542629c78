// The desktop program from its start to its end: the main window, the
// uninstall entry, "/uninstall" as the first argument, the command line, and
// the event loop until the window closes or the end is requested.
#pragma once

#include <QApplication>
#include <string>
#include <vector>

namespace sieveworks::ui {

// `arguments` are the program's arguments as the system passed them, before
// QApplication took its own options out.
int runDesktopProgram(QApplication& application, const std::vector<std::string>& arguments);

}  // namespace sieveworks::ui
