/*
 * Launches a program that runs on independently of this one, passing its name and arguments as
 * file system bytes and giving it an empty standard input.
 */
#include "ui/process_starter.h"

#include <signal.h>

#include <QProcess>
#include <QStringList>

#include "ui/qt_text.h"

namespace sieveworks::ui {

bool QtProcessStarter::startDetached(const std::string& program,
                                     const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list.push_back(pathToQt(argument));
    QProcess process;
    process.setProgram(pathToQt(program));
    process.setArguments(list);
    process.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child between fork and exec, where only async-signal-safe calls are allowed: no
    // allocation, no Qt.
    process.setChildProcessModifier([] {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
    });
    return process.startDetached();
}

}  // namespace sieveworks::ui
