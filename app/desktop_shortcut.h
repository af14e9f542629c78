// The shortcut on the user's desktop, made at the program's first start (a
// start that found no settings file): "Sieveworks.desktop" in the desktop
// folder, starting the program with its own folder as the working folder.
#pragma once

#include <filesystem>
#include <string>

namespace sieveworks {

// XDG_DESKTOP_DIR as $XDG_CONFIG_HOME/user-dirs.dirs sets it ("$HOME/..."
// or an absolute path; $HOME/.config stands in for an unset, empty or
// relative XDG_CONFIG_HOME), otherwise $HOME/Desktop.
std::filesystem::path desktopFolder();

// The shortcut's text for the program at `programPath` in `programFolder`.
std::string desktopShortcutText(const std::string& programPath, const std::string& programFolder);

// createDesktopIcon: writes the shortcut into `folder`, replacing one of that
// name, and makes it executable, as desktops want of a launcher they are to
// trust. Nothing is made when the folder does not exist; no failure is
// reported. True when the shortcut was written.
bool createDesktopIcon(const std::string& programPath, const std::string& programFolder,
                       const std::filesystem::path& folder = desktopFolder());

}  // namespace sieveworks
