/*
 * Checks where an error message ends up. In interactive use logError opens a box and leaves the
 * status bar and the log alone. Otherwise it sets the status bar, and adds a line to the log file
 * only if that file already exists.
 */
#include "app/reporting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/app/fakes.h"

namespace sieveworks::test {
namespace {

// Each test runs in a folder of its own as the current directory, where the
// log file is looked for.
class LogErrorTest : public ::testing::Test, public ModelFixture {
  protected:
    // Built from the folder of the ModelFixture base, which is constructed before this member.
    CurrentDirectory inFolder{folder.path()};
    std::string log() const { return folder / kLogFileName; }
};

TEST_F(LogErrorTest, InteractiveShowsABoxOnly) {
    folder.file(kLogFileName, "");
    // Drops earlier status texts so that the check below sees only what logError adds.
    ui.statusTexts.clear();
    model.reporting().logError("Cannot open file x");
    EXPECT_EQ(ui.errors, std::vector<std::string>{"Cannot open file x"});
    EXPECT_TRUE(ui.statusTexts.empty());
    EXPECT_EQ(readFile(log()), "");
}

TEST_F(LogErrorTest, WithoutALogFileOnlyTheStatusBarChanges) {
    model.state().interactive = false;
    model.reporting().logError("No filters specified");
    EXPECT_EQ(ui.status(), "No filters specified");
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_FALSE(exists(log()));
}

TEST_F(LogErrorTest, AnExistingLogGetsOneLinePerReport) {
    folder.file(kLogFileName, "");
    model.state().interactive = false;
    model.reporting().logError("first");
    model.reporting().logError("Cannot open file /a b.txt");
    EXPECT_EQ(readFile(log()), "first\r\nCannot open file /a b.txt\r\n");
    EXPECT_EQ(ui.status(), "Cannot open file /a b.txt");
}

TEST_F(LogErrorTest, ALogThatCannotBeWrittenLeavesTheStatusBar) {
    // The name exists, so the log is tried, but a folder cannot be opened for writing.
    ASSERT_EQ(::mkdir(log().c_str(), 0700), 0);  // a folder of that name
    model.state().interactive = false;
    model.reporting().logError("message");
    EXPECT_EQ(ui.status(), "message");
    EXPECT_FALSE(appendToLogFile(log(), "message"));
}

TEST_F(LogErrorTest, ACommandLineFailureGoesToTheLog) {
    folder.file(kLogFileName, "before\r\n");
    model.state().interactive = false;
    // The refusal passes through logError, so it is appended after the text already there, and no
    // run is counted.
    model.beginButtonClick(RunButton::clipboardButton);  // a new list builds no chain
    EXPECT_EQ(readFile(log()), "before\r\nNo filters specified\r\n");
    EXPECT_EQ(model.state().threadCount, 0);
}

}  // namespace
}  // namespace sieveworks::test
