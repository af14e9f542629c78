/*
 * Checks where the desktop folder is looked for and what the shortcut written there contains. Both
 * depend on the user's environment, so the fixture points HOME and XDG_CONFIG_HOME into a
 * temporary folder before each test and puts the old values back afterwards. The last test also
 * runs the external desktop-file-validate on the result.
 */
#include "app/desktop_shortcut.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/run/temp_dir.h"

namespace sieveworks::test {
namespace {

namespace fs = std::filesystem;

// HOME and XDG_CONFIG_HOME in a folder of the test's own.
class DesktopShortcutTest : public ::testing::Test {
  protected:
    DesktopShortcutTest() {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            // The value is copied into a string because the setenv calls below may invalidate the
            // pointer from getenv.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", (dir / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    // This body runs before the members are destroyed, so the variables stop naming the folder
    // while dir still exists.
    ~DesktopShortcutTest() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    TempDir dir;

  private:
    // nullopt records a variable that was not set, which must be unset again rather than set to an
    // empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DesktopShortcutTest, TheDesktopFolderIsTheUsersDirsSetting) {
    const std::string home = dir / "home";
    EXPECT_EQ(desktopFolder(), fs::path(home) / "Desktop") << "no user-dirs.dirs";
    const struct {
        const char* file;
        std::string folder;
    } rows[] = {
        {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n",
         home + "/Bureau"},
        {"XDG_DESKTOP_DIR=\"/srv/desk top\"\n", "/srv/desk top"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", home},
        {"  XDG_DESKTOP_DIR=\"$HOME/a\\\"b\"\n", home + "/a\"b"},
        {"XDG_DESKTOP_DIR=\"relative/desk\"\n", home + "/Desktop"},
        {"XDG_DESKTOP_DIR=$HOME/unquoted\n", home + "/Desktop"},
    };
    // Each row rewrites the same file, so desktopFolder() has to read it on every call. The last
    // two rows, a relative path and an unquoted value, fall back to Desktop in the home folder.
    for (const auto& row : rows) {
        dir.file("config/user-dirs.dirs", row.file);
        EXPECT_EQ(desktopFolder(), fs::path(row.folder)) << row.file;
    }
}

TEST_F(DesktopShortcutTest, TheShortcutStartsTheProgramInItsFolder) {
    const std::string desktop = dir / "home/Desktop";
    EXPECT_FALSE(createDesktopIcon("/opt/sieve works/sieveworks", "/opt/sieve works/", desktop))
        << "no desktop folder, no shortcut";
    EXPECT_FALSE(fs::exists(desktop));
    fs::create_directories(desktop);
    // An older shortcut is in the way, and its text must be replaced as a whole.
    dir.file("home/Desktop/Sieveworks.desktop", "old");
    ASSERT_TRUE(createDesktopIcon("/opt/sieve works/sieveworks", "/opt/sieve works/", desktop));
    const std::string shortcut = desktop + "/Sieveworks.desktop";
    EXPECT_EQ(readFile(shortcut),
              "[Desktop Entry]\nType=Application\nName=Sieveworks\nIcon=sieveworks\n"
              "Exec=\"/opt/sieve works/sieveworks\"\nPath=/opt/sieve works/\n");
    EXPECT_NE(fs::status(shortcut).permissions() & fs::perms::owner_exec, fs::perms::none)
        << "desktops launch only executable shortcuts";
    // The single quotes keep the path one shell word. A missing validator fails the test too,
    // since the shell then returns a nonzero status.
    const std::string command = "desktop-file-validate '" + shortcut + "'";
    EXPECT_EQ(std::system(command.c_str()), 0)
        << "desktop-file-validate (package desktop-file-utils) rejects the shortcut";
}

}  // namespace
}  // namespace sieveworks::test
