/*
 * Finds the user's desktop folder and writes a launcher for the program into it. The folder comes
 * from the user-dirs.dirs setting, read line by line, with a fixed folder name under the home
 * folder as fallback. The launcher's text is built in memory first, then written in one step and
 * marked executable.
 */
#include "app/desktop_shortcut.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "filterlist/atomic_file.h"
#include "run/desktop_entry.h"
#include "run/uninstall.h"

namespace sieveworks {

namespace {

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

// The value of XDG_DESKTOP_DIR in a user-dirs.dirs line, which the format
// writes as a double-quoted shell string; empty when the line sets another
// folder or the value is neither "$HOME..." nor absolute.
std::string desktopDirValue(const std::string& line) {
    constexpr std::string_view key = "XDG_DESKTOP_DIR=";
    std::string_view rest(line);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (!rest.starts_with(key)) return {};
    rest.remove_prefix(key.size());
    // Two characters are the least that can hold an opening and a closing quote.
    if (rest.size() < 2 || rest.front() != '"') return {};
    // Searching from the end skips escaped quotes inside the value and ignores text after the
    // closing one. Position 0 means that only the opening quote exists.
    const std::size_t close = rest.find_last_of('"');
    if (close == 0) return {};
    std::string value;
    const std::string_view quoted = rest.substr(1, close - 1);
    for (std::size_t at = 0; at < quoted.size(); ++at) {
        // A backslash is dropped and the character after it taken as it is, so a\"b becomes a"b.
        // The bound keeps a lone backslash at the end as an ordinary character.
        if (quoted[at] == '\\' && at + 1 < quoted.size()) ++at;
        value += quoted[at];
    }
    if (value == "$HOME") return homeFolder();
    // Dropping 5 characters removes "$HOME" but keeps the slash: with /home/u as home,
    // "$HOME/Desk" becomes /home/u/Desk. A value such as "$HOMEX" matches neither test and ends up
    // empty below.
    if (value.starts_with("$HOME/")) return homeFolder() + value.substr(5);
    return value.starts_with('/') ? value : std::string();
}

}  // namespace

std::filesystem::path desktopFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path config = configHome && configHome[0] == '/'
                                             ? std::filesystem::path(configHome)
                                             : std::filesystem::path(homeFolder()) / ".config";
    // A file that cannot be opened needs no check: the loop then reads no line and the fallback
    // applies.
    std::ifstream dirs(config / "user-dirs.dirs");
    std::string line;
    std::string found;
    while (std::getline(dirs, line)) {
        // The last usable line wins, as it would if a shell ran the file; a later unusable line
        // does not undo an earlier good one.
        if (std::string value = desktopDirValue(line); !value.empty()) found = std::move(value);
    }
    if (!found.empty()) return found;
    return std::filesystem::path(homeFolder()) / "Desktop";
}

std::string desktopShortcutText(const std::string& programPath, const std::string& programFolder) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           std::string(kProductName) +
           "\n"
           "Icon=" +
           kIconName +
           "\n"
           "Exec=" +
           desktopExecArgument(programPath) +
           "\n"
           "Path=" +
           desktopStringValue(programFolder) + "\n";
}

bool createDesktopIcon(const std::string& programPath, const std::string& programFolder,
                       const std::filesystem::path& folder) {
    std::error_code error;
    // With the error code passed in, a failed lookup counts as no folder instead of throwing.
    if (!std::filesystem::is_directory(folder, error)) return false;
    const std::filesystem::path shortcut = folder / "Sieveworks.desktop";
    if (writeFileAtomically(shortcut.string(), desktopShortcutText(programPath, programFolder)) !=
        SaveResult::Saved)
        return false;
    // The execute bits are added to those the file already has. A failure here lands in the error
    // code and does not change the result.
    std::filesystem::permissions(shortcut,
                                 std::filesystem::perms::owner_exec |
                                     std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, error);
    return true;
}

}  // namespace sieveworks
