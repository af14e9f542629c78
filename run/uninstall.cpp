/*
 * Builds and writes the desktop menu entry that starts the program or its uninstall, and carries
 * that uninstall out. The entry's text is made whole in memory and then written to a path that by
 * default comes from the environment. uninstall() deletes nothing itself: it asks, calls the
 * removal it was handed and then reports, so the dialogs and the removal both come from the
 * caller.
 */
#include "run/uninstall.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "filterlist/atomic_file.h"
#include "run/desktop_entry.h"

namespace sieveworks {

std::filesystem::path uninstallEntryPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    // An empty value has '\0' as its first character, so this one test turns it away too. A value
    // of /data gives /data/applications/sieveworks.desktop.
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home ? home : "") / ".local" / "share";
    }
    return base / "applications" / "sieveworks.desktop";
}

std::string uninstallEntryText(const std::string& name, const std::string& programPath) {
    // Prepared once for both Exec lines. " /uninstall" is appended after it, so it stays a
    // separate argument.
    const std::string program = desktopExecArgument(programPath);
    // It stands in the menu in place of the installed entry of the same
    // name, so it carries that entry's comment and categories too.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           desktopStringValue(name) +
           "\n"
           "Comment=" +
           kEntryComment +
           "\n"
           "Icon=" +
           kIconName +
           "\n"
           "Exec=" +
           program +
           "\n"
           "Terminal=false\n"
           "Categories=" +
           kEntryCategories +
           "\n"
           "Actions=Uninstall;\n"
           "\n"
           "[Desktop Action Uninstall]\n"
           "Name=Uninstall\n"
           "Exec=" +
           program + " /uninstall\n";
}

bool writeUninstallEntry(const std::string& name, const std::string& programPath,
                         const std::filesystem::path& entryPath) {
    std::error_code ignored;
    std::filesystem::create_directories(entryPath.parent_path(), ignored);
    return writeFileAtomically(entryPath.string(), uninstallEntryText(name, programPath)) ==
           SaveResult::Saved;
}

void removeRegistryEntries(const SettingsStore& store, const std::filesystem::path& entryPath) {
    // With an error code remove() does not throw, so an entry that cannot be deleted does not keep
    // the settings from being removed.
    std::error_code ignored;
    std::filesystem::remove(entryPath, ignored);
    removeStore(store);
}

bool uninstall(const std::string& name, const std::function<void()>& removeEntries,
               const UninstallDialogs& dialogs, const std::string& folder) {
    if (dialogs.askWarning("Are you sure you wish to Uninstall " + name + " ?") != Answer::Yes)
        return false;
    removeEntries();
    dialogs.showMessage(name + " Uninstall Complete!\r\n\r\nPlease exit " + name +
                        " and then remove the " + name +
                        " files from the installation directory, " + folder);
    return true;
}

std::string programPath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string programFolder() {
    std::string path = programPath();
    // For /opt/app/run the last slash is at index 8, so 9 characters, /opt/app/, stay. An empty
    // path gives npos, and npos + 1 wraps to 0, which leads to "./" below.
    path.resize(path.rfind('/') + 1);
    return path.empty() ? std::string("./") : path;
}

}  // namespace sieveworks
