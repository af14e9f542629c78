// The program's entry in the desktop's application menu, and removing it
// together with the settings.
//
// The entry is a desktop entry file, `sieveworks.desktop` in the user's
// applications folder, naming the program and offering an "Uninstall"
// action that starts the program with "/uninstall". The desktop program
// writes it at every start; failures are silent throughout.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "run/run_window.h"
#include "settings/settings_store.h"

namespace sieveworks {

inline constexpr const char* kProductName = "Sieveworks";

// $XDG_DATA_HOME/applications/sieveworks.desktop ($HOME/.local/share/... when
// the variable is unset, empty or relative), read from the environment.
std::filesystem::path uninstallEntryPath();

// The desktop entry's text for the program at `programPath`, naming the
// program's icon. Written in the user's applications folder, it takes the
// place of the installed entry of the same name in the menu.
std::string uninstallEntryText(const std::string& name, const std::string& programPath);

// Writes the entry; false (and nothing reported) when it cannot be written.
bool writeUninstallEntry(const std::string& name, const std::string& programPath,
                         const std::filesystem::path& entryPath = uninstallEntryPath());

// Removes the entry and the settings file; what does not exist or cannot be
// removed is passed over.
void removeRegistryEntries(const SettingsStore& store,
                           const std::filesystem::path& entryPath = uninstallEntryPath());

// What uninstalling needs of its front end.
struct UninstallDialogs {
    std::function<Answer(const std::string& question)> askWarning;
    std::function<void(const std::string& message)> showMessage;
};

// Asks, and on Yes removes the entries and says where the program's files
// remain. Returns true when the uninstall took place (the settings must then
// not be written back when the program ends).
bool uninstall(const std::string& name, const std::function<void()>& removeEntries,
               const UninstallDialogs& dialogs, const std::string& programFolder);

// The folder of the running executable, ending with "/".
std::string programFolder();
// The full path of the running executable.
std::string programPath();

}  // namespace sieveworks
