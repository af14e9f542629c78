#include "run/desktop_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "run/uninstall.h"
#include "tests/run/temp_dir.h"

namespace sieveworks::test {
namespace {

TEST(DesktopEntry, ExecArgumentsSurviveTheFormatsTwoEscapingRules) {
    // A quoted argument escapes '"', '`', '$' and '\' with a backslash, then
    // the value is escaped as a string, which doubles every backslash; "%"
    // would start a field code.
    const struct {
        const char* argument;
        const char* exec;
    } rows[] = {
        {"/usr/bin/sieveworks", R"("/usr/bin/sieveworks")"},
        {"/opt/sieve works/sieveworks", R"("/opt/sieve works/sieveworks")"},
        {R"(/a"b)", R"("/a\\"b")"},
        {"/a`b$c", R"("/a\\`b\\$c")"},
        {R"(/a\b)", R"("/a\\\\b")"},
        {"/100%/s", R"("/100%%/s")"},
        {"/a\nb", R"("/a\nb")"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(desktopExecArgument(row.argument), row.exec) << row.argument;
    }
    EXPECT_EQ(desktopStringValue("C:\\x\ty"), R"(C:\\x\ty)");
}

TEST(DesktopEntry, AnUninstallEntryForAnAwkwardPathIsAValidDesktopEntry) {
    TempDir dir;
    const std::string entry = dir / "sieveworks.desktop";
    ASSERT_TRUE(
        writeUninstallEntry("Sieveworks", R"(/opt/my "sieve" $works\100%/sieveworks)", entry));
    const std::string command = "desktop-file-validate '" + entry + "'";
    EXPECT_EQ(std::system(command.c_str()), 0)
        << "desktop-file-validate (package desktop-file-utils) rejects:\n"
        << readFile(entry);
}

}  // namespace
}  // namespace sieveworks::test
