/*
 * Checks how findProgram() turns a name and a colon-separated search path into the file to run,
 * with an empty string for nothing found. Each test builds a small tree of executable and plain
 * files under a temporary root, which the fixture removes. The search path is passed as an
 * argument, so the tests do not touch the environment.
 */
#include "platform/program_search.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace sieveworks {
namespace {

namespace fs = std::filesystem;

class ProgramSearchTest : public ::testing::Test {
  protected:
    ProgramSearchTest() {
        std::string pattern = (fs::temp_directory_path() / "sieveworks-path-XXXXXX").string();
        // mkdtemp() returns a pointer into `pattern`; the assignment copies the text before that
        // local string goes away.
        root = ::mkdtemp(pattern.data());
    }
    ~ProgramSearchTest() override { fs::remove_all(root); }

    std::string put(const std::string& relative, bool executable) const {
        const fs::path file = root / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\n";
        // Permissions come after the write, as an owner without write permission could not open
        // the file to fill it.
        fs::permissions(file, executable ? fs::perms::owner_all : fs::perms::owner_read);
        return file.string();
    }

    fs::path root;
};

TEST_F(ProgramSearchTest, TheFirstExecutableFileOnThePathWins) {
    put("a/tool", false);                     // not executable
    fs::create_directories(root / "b/tool");  // a folder
    const std::string wanted = put("c/tool", true);
    put("d/tool", true);
    // The entries are a, b, an empty one, c with a trailing slash, and d. The first two hold a
    // "tool" that cannot be run, and the slash after c must not be doubled in the result.
    const std::string path = (root / "a").string() + ":" + (root / "b").string() +
                             "::" + (root / "c").string() + "/:" + (root / "d").string();
    EXPECT_EQ(findProgram("tool", path), (root / "c" / "tool").string());
    EXPECT_EQ(findProgram("tool", (root / "c").string()), wanted);
    EXPECT_EQ(findProgram("other", path), "");
    EXPECT_EQ(findProgram("", path), "");
}

TEST_F(ProgramSearchTest, RelativeAndEmptyEntriesNeverSupplyAProgram) {
    put("here/tool", true);
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    // From the root, "here" would lead to a real executable, so an empty result shows the entry
    // was skipped and not merely searched in vain.
    EXPECT_EQ(findProgram("tool", "here:"), "");
    fs::current_path(root / "here");
    EXPECT_EQ(findProgram("tool", ":."), "") << "the current folder is not searched";
    // The current folder belongs to the whole process, so it is put back before the fixture
    // removes the tree it points into.
    fs::current_path(previous);
}

TEST_F(ProgramSearchTest, ANameWithASlashIsAPath) {
    const std::string tool = put("x/tool", true);
    const std::string text = put("x/text", false);
    // With an empty search path the tool can only be found by its own path; the file below is
    // refused although its folder is on the path.
    EXPECT_EQ(findProgram(tool, ""), tool);
    EXPECT_EQ(findProgram(text, (root / "x").string()), "");
}

}  // namespace
}  // namespace sieveworks
