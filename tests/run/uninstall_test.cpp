/*
 * Checks the text of the desktop entry, then how the answer to the uninstall question decides what
 * is removed. Each case works on real files in its own TempDir, so no case sees another's entry or
 * settings. The dialogs and the removal step are lambdas passed to uninstall, which is judged by
 * the files left, the texts recorded and its return value.
 */
#include "run/uninstall.h"

#include <gtest/gtest.h>

#include "settings/std_registry.h"
#include "tests/run/temp_dir.h"

namespace sieveworks::test {
namespace {

TEST(Uninstall, EntryNamesTheProgramAndItsUninstallAction) {
    TempDir dir;
    const std::filesystem::path entry = dir / "share/applications/sieveworks.desktop";
    ASSERT_TRUE(writeUninstallEntry("Sieveworks", "/opt/sieve works/sieveworks", entry));
    // The program's path holds a space, so Exec must quote it, while /uninstall stays outside the
    // quotes as an argument of its own.
    EXPECT_EQ(readFile(entry.string()),
              "[Desktop Entry]\nType=Application\nName=Sieveworks\n"
              "Comment=Convert text files in bulk: line ends, case, code pages, search and "
              "replace\n"
              "Icon=sieveworks\nExec=\"/opt/sieve works/sieveworks\"\nTerminal=false\n"
              "Categories=Utility;TextTools;\n"
              "Actions=Uninstall;\n\n[Desktop Action Uninstall]\nName=Uninstall\n"
              "Exec=\"/opt/sieve works/sieveworks\" /uninstall\n");
    // An ordinary file stands where the next path needs a folder, so the folders cannot be made
    // even by root, whom permission bits would not stop.
    dir.file("a-file", "");
    EXPECT_FALSE(writeUninstallEntry("Sieveworks", "/x", dir / "a-file/sub/sieveworks.desktop"))
        << "a folder that cannot be made is passed over, silently";
}

TEST(Uninstall, OnlyYesRemovesTheEntryAndTheSettings) {
    for (const Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
        TempDir dir;
        const SettingsStore store(dir / "config/Sieveworks.json");
        // Writing a setting creates the store's file; without it the storeExists check after Yes
        // would pass with nothing removed.
        regWriteBool(store, "testMode", true);
        const std::filesystem::path entry = dir / "sieveworks.desktop";
        writeUninstallEntry("Sieveworks", "/usr/bin/sieveworks", entry);
        std::vector<std::string> asked, shown;
        const UninstallDialogs dialogs{[&](const std::string& q) {
                                           asked.push_back(q);
                                           return answer;
                                       },
                                       [&](const std::string& m) { shown.push_back(m); }};
        const bool done = uninstall(
            "Sieveworks", [&] { removeRegistryEntries(store, entry); }, dialogs, "/usr/bin/");
        EXPECT_EQ(asked,
                  std::vector<std::string>{"Are you sure you wish to Uninstall Sieveworks ?"});
        EXPECT_EQ(done, answer == Answer::Yes);
        EXPECT_EQ(exists(entry.string()), answer != Answer::Yes);
        EXPECT_EQ(storeExists(store), answer != Answer::Yes);
        if (answer == Answer::Yes) {
            EXPECT_EQ(shown, std::vector<std::string>{
                                 "Sieveworks Uninstall Complete!\r\n\r\nPlease exit Sieveworks and "
                                 "then remove the "
                                 "Sieveworks files from the installation directory, /usr/bin/"});
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

}  // namespace
}  // namespace sieveworks::test
