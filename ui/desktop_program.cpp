#include "ui/desktop_program.h"

#include <cstdio>

#include "app/command_line_host.h"
#include "app/desktop_shortcut.h"
#include "app/help_commands.h"
#include "run/command_line.h"
#include "run/uninstall.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/single_instance.h"

namespace sieveworks::ui {

namespace {

// Asks, and on Yes removes the entry and the settings; true when it did.
bool runUninstall(QtMessageBoxes& boxes, const SettingsStore& store) {
    const UninstallDialogs dialogs{
        [&](const std::string& question) { return boxes.ask(BoxKind::Warning, question); },
        [&](const std::string& message) { boxes.inform(message); }};
    return uninstall(
        kProductName, [&] { removeRegistryEntries(store); }, dialogs, programFolder());
}

void reportOtherCopy(SingleInstance::Reply reply) {
    switch (reply) {
        case SingleInstance::Reply::broughtForward:
            std::fputs("Sieveworks is already running; its window was brought forward.\n", stderr);
            break;
        case SingleInstance::Reply::stayedBehind:
            std::fputs("Sieveworks is already running.\n", stderr);
            break;
        case SingleInstance::Reply::noAnswer:
            std::fputs("Sieveworks is already running, but did not answer.\n", stderr);
            break;
    }
}

}  // namespace

void processStartCommandLine(MainWindow& window, const std::vector<std::string>& arguments) {
    ModelCommandLineHost host(window.model());
    CommandLine(host).processCommandLine(arguments);
}

int runDesktopProgram(QApplication& application, const std::vector<std::string>& arguments,
                      StopSignals& stopSignals) {
    QApplication::setApplicationName(toQt(kProductName));
    const bool uninstalling = !arguments.empty() && upperCased(arguments[0]) == "/UNINSTALL";
    const SettingsStore store = SettingsStore::standard();

    SingleInstance instance;
    if (!instance.isFirst()) {
        reportOtherCopy(instance.askFirstToComeForward());
        if (uninstalling) {
            QtMessageBoxes boxes(nullptr);
            runUninstall(boxes, store);
        }
        return 0;
    }

    writeUninstallEntry(kProductName, programPath());
    const bool firstStart = !storeExists(store);
    // The "&User defined" menu lists the tables shipped with the program.
    MainWindow window(MainWindowSetup{store, shippedFolder(programFolder())});
    // An uninstall makes nothing new, a shortcut least of all.
    if (firstStart && !uninstalling) createDesktopIcon(programPath(), programFolder());
    window.show();
    instance.listen([&window] {
        if (window.windowTitle() != toQt(kProductName)) return false;
        window.bringToUser();
        return true;
    });
    // The handler runs on the signals' own thread; the window thread does
    // the work. The event loops end without closing the window, which could
    // ask to save the filter list; FormDestroy below waits for the cancelled
    // runs and writes the settings.
    RunHost& runs = window.runHost();
    const StopHandler stop(stopSignals, [&runs](int) {
        runs.post([&runs] {
            runs.cancelRuns();
            QCoreApplication::exit(0);
        });
        return true;
    });

    if (uninstalling) {
        if (runUninstall(window.boxes(), store)) window.setUninstalled();
        window.requestQuit();
    } else {
        processStartCommandLine(window, arguments);
    }
    const int status = application.exec();
    window.FormDestroy();
    return status;
}

}  // namespace sieveworks::ui
