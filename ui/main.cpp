// sieveworks: the desktop program. Its arguments are the command line of the
// console program's switches, processed once the window is up.
#include <QApplication>
#include <string>
#include <vector>

#include "ui/desktop_program.h"

int main(int argc, char** argv) {
    // QApplication takes its own options (-platform, -style, ...) out of
    // argv; the command line is the arguments as given, as bytes.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    QApplication application(argc, argv);
    return sieveworks::ui::runDesktopProgram(application, arguments);
}
