#include "ui/desktop_program.h"

#include "app/command_line_host.h"
#include "run/command_line.h"
#include "run/uninstall.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"

namespace sieveworks::ui {

int runDesktopProgram(QApplication& application, const std::vector<std::string>& arguments) {
    QApplication::setApplicationName(toQt(kProductName));
    writeUninstallEntry(kProductName, programPath());

    const SettingsStore store = SettingsStore::standard();
    MainWindow window(MainWindowSetup{store, programFolder()});
    window.show();

    if (!arguments.empty() && upperCased(arguments[0]) == "/UNINSTALL") {
        const UninstallDialogs dialogs{
            [&](const std::string& question) {
                return window.boxes().ask(BoxKind::Warning, question);
            },
            [&](const std::string& message) { window.boxes().inform(message); }};
        if (uninstall(
                kProductName, [&] { removeRegistryEntries(store); }, dialogs, programFolder())) {
            window.setUninstalled();
        }
        window.requestQuit();
    } else {
        ModelCommandLineHost host(window.model());
        CommandLine(host).processCommandLine(arguments);
    }
    const int status = application.exec();
    window.FormDestroy();
    return status;
}

}  // namespace sieveworks::ui
