/*
 * Pins the text of the report down to its blank lines and rule lines. The first tests hand
 * reportLines a title, entry titles, file texts and options directly and compare the returned
 * strings. The last one goes through the model, so it also covers which panel edits have reached
 * the list when the report is made. Lines are addressed by position there, so a new heading line
 * moves the indexes.
 */
#include "app/report.h"

#include <gtest/gtest.h>

#include "tests/app/fakes.h"

namespace sieveworks::test {
namespace {

using Lines = std::vector<std::string>;

// These are the lines for a default-constructed FileOptions, so a changed default has to be
// changed here too.
const Lines kOptionsOfANewWindow = {"File Processing Options", "-----------------------",
                                    "Test mode: TRUE",         "Prompt each file: FALSE",
                                    "Retain date/time: TRUE",  "Recurse subdirectories: TRUE",
                                    "Binary files: 0",         "Text encoding: UTF-8"};

// Takes head by value because it is extended and returned, while the shared tail stays as it is.
Lines joined(Lines head, const Lines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(Report, OfANewListWithoutFiles) {
    EXPECT_EQ(reportLines("", {"<input>", "<output>"}, {}, FileOptions{}),
              joined({"Sieveworks", "", "Filter Title: ", "", "Filter List", "-----------",
                      "<input>", "<output>", "", "Files List", "----------", ""},
                     kOptionsOfANewWindow));
}

TEST(Report, WithAFileEntriesFilesAndOtherOptions) {
    // Each of the four flags is the opposite of its default, so a flag printed from the wrong
    // field or left at its default would show.
    const FileOptions options{false, true, false, false, kSkipBinary, TextEncoding::Windows1252};
    EXPECT_EQ(reportLines("/lists/a.fll", {"<input>", "Convert to UPPERCASE", "<output>"},
                          {"/data/*.txt", ""}, options),
              (Lines{"Sieveworks",
                     "",
                     "Filter Title: /lists/a.fll",
                     "",
                     "Filter List",
                     "-----------",
                     "<input>",
                     "Convert to UPPERCASE",
                     "<output>",
                     "",
                     "Files List",
                     "----------",
                     "/data/*.txt",
                     "",
                     "",
                     "File Processing Options",
                     "-----------------------",
                     "Test mode: FALSE",
                     "Prompt each file: TRUE",
                     "Retain date/time: FALSE",
                     "Recurse subdirectories: FALSE",
                     "Binary files: 1",
                     "Text encoding: Windows-1252"}));
}

// The encoding is the last line of the report, which puts the binary choice at size() - 2.
TEST(Report, NoBinaryChoiceIsMinusOne) {
    FileOptions options;
    options.skipBinary = kNoChoice;
    const Lines lines = reportLines("", {}, {}, options);
    EXPECT_EQ(lines.at(lines.size() - 2), "Binary files: -1");
}

class ReportOfTheModel : public ::testing::Test, public ModelFixture {};

TEST_F(ReportOfTheModel, ShowsCommittedTitlesOnly) {
    model.filterPage().Tabstospaces1Click(2);
    model.filesPage().testThenAdd("*.txt");
    select(1);
    panels.setNumber(NumberBox::numberField, 40);  // not committed
    const Lines lines = model.reportLines();
    ASSERT_GE(lines.size(), 9u);
    // Six heading lines and "<input>" come first, at 0 to 6, so the entry is at 7. "<output>", a
    // blank, the heading and its rule follow, which puts the first file at 12.
    EXPECT_EQ(lines[7], "Word wrap (column width 80)");
    EXPECT_EQ(lines[12], "*.txt");

    // Moving the selection away from entry 1 commits the typed 40.
    select(2);
    EXPECT_EQ(model.reportLines()[7], "Word wrap (column width 40)");
}

}  // namespace
}  // namespace sieveworks::test
