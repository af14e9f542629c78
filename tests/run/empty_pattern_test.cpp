// An empty path or wildcard once stood for the root folder: with
// recursion, every file of the machine was converted. This runs a real run
// over one where a fault cannot reach a real file, and shows that nothing
// was searched and nothing touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/run/read_only_root.h"
#include "tests/run/temp_dir.h"

namespace sieveworks::test {
namespace {

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(EmptyPattern, SearchesNothingInAReadOnlyRoot) {
    if (const auto& why = readOnlyRootUnavailable()) GTEST_SKIP() << *why;
    // Outside the writable folder: a file a run over "/" would reach.
    TempDir outside;
    const std::string marker = outside.file("marker.txt", "m");
    TempDir root;
    const std::string inside = root.file("inside.txt", "a");

    const Confined run = runInReadOnlyRoot(root.path(), {RUN_CHILD_PATH, "--select", ""});

    ASSERT_FALSE(run.timedOut) << "the run went on searching:\n" << run.output.substr(0, 4000);
    EXPECT_EQ(run.exitStatus, 3) << "the empty file pattern is an error\n" << run.output;
    EXPECT_NE(run.output.find("error: Empty path or wildcard ignored\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Searching directory"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("processed: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("status: Complete.\n"), std::string::npos) << run.output;
    EXPECT_EQ(readFile(marker), "m");
    EXPECT_EQ(namesIn(outside.path()), std::set<std::string>{"marker.txt"});
    EXPECT_EQ(readFile(inside), "a");
    EXPECT_EQ(namesIn(root.path()), std::set<std::string>{"inside.txt"});
}

}  // namespace
}  // namespace sieveworks::test
