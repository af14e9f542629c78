/*
 * Checks how the visible and enabled flags of the buttons follow the shown page, the filter list
 * and the file list. The rows of ButtonRules pass plain numbers straight to computeButtonStates,
 * so they test the rule by itself. The Navigation tests drive a whole MainWindowModel through
 * ModelFixture and read the flags from ui.buttons, which holds what the model last showed; they
 * therefore also depend on the model working out and showing the flags again after a page change,
 * a list edit or a selection.
 */
#include "app/button_rules.h"

#include <gtest/gtest.h>

#include "tests/app/fakes.h"

namespace sieveworks::test {
namespace {

// Rows fill these by position, so a field moved or inserted here silently changes the meaning of
// each row. The one removeVisible is compared with both Remove and Remove All, which must appear
// and vanish together.
struct Expected {
    bool removeVisible, removeEnabled, removeAllEnabled, beginEnabled, clipboardEnabled,
        viewEnabled;
};

struct ButtonCase {
    const char* name;
    ButtonInputs inputs;
    Expected expected;
};

class ButtonRules : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonRules, FollowTheListsAndThePage) {
    const ButtonCase& row = GetParam();
    const ButtonStates states = computeButtonStates(ButtonStates{}, row.inputs);
    EXPECT_EQ(states.removeVisible, row.expected.removeVisible);
    EXPECT_EQ(states.removeAllVisible, row.expected.removeVisible);
    EXPECT_EQ(states.removeEnabled, row.expected.removeEnabled);
    EXPECT_EQ(states.removeAllEnabled, row.expected.removeAllEnabled);
    EXPECT_EQ(states.beginEnabled, row.expected.beginEnabled);
    EXPECT_EQ(states.clipboardEnabled, row.expected.clipboardEnabled);
    EXPECT_EQ(states.viewEnabled, row.expected.viewEnabled);
}

constexpr Page F = Page::filtersTab;
constexpr Page P = Page::filesTab;

// Inputs: page, filter lines (fixed lines included), selected line, files,
// selected files.
INSTANTIATE_TEST_SUITE_P(
    Rows, ButtonRules,
    ::testing::Values(
        ButtonCase{"NewListNoFiles", {F, 2, 1, 0, 0}, {true, false, false, false, false, false}},
        ButtonCase{"OneEntryNoFiles", {F, 3, 1, 0, 0}, {true, true, true, false, true, false}},
        ButtonCase{"OneEntryOneFile", {F, 3, 1, 1, 0}, {true, true, true, true, true, false}},
        ButtonCase{"InputSelected", {F, 4, 0, 0, 0}, {true, false, true, false, true, false}},
        ButtonCase{"OutputSelected", {F, 4, 3, 0, 0}, {true, false, true, false, true, false}},
        ButtonCase{"NothingSelected", {F, 4, -1, 0, 0}, {true, false, true, false, true, false}},
        ButtonCase{
            "FilesWithoutEntries", {F, 2, 1, 3, 1}, {true, false, false, false, false, true}},
        ButtonCase{
            "FilesPageNothingSelected", {P, 3, 1, 2, 0}, {true, false, true, true, true, false}},
        ButtonCase{"FilesPageSelection", {P, 3, 1, 2, 1}, {true, true, true, true, true, true}},
        ButtonCase{
            "FilesPageEmptyList", {P, 3, 1, 0, 0}, {true, false, false, false, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same numbers on the filters page give removeEnabled false (row NewListNoFiles), so the true
// expected here can only have been carried over from `before`.
TEST(ButtonRulesOnOptions, HideRemoveButtonsAndKeepTheirState) {
    ButtonStates before;
    before.removeEnabled = true;
    before.removeAllEnabled = false;
    const ButtonStates states = computeButtonStates(before, {Page::optionsTab, 2, 1, 0, 0});
    EXPECT_FALSE(states.removeVisible);
    EXPECT_FALSE(states.removeAllVisible);
    EXPECT_TRUE(states.removeEnabled);
    EXPECT_FALSE(states.removeAllEnabled);
}

// googletest builds a new object for each test, so every test starts with its own model, its own
// settings folder and the filters page shown.
class Navigation : public ::testing::Test, public ModelFixture {};

TEST_F(Navigation, BackAndNextFollowThePage) {
    EXPECT_FALSE(ui.buttons.prevEnabled);
    EXPECT_TRUE(ui.buttons.nextEnabled);
    model.nextButtonClick();
    EXPECT_EQ(ui.page, Page::filesTab);
    EXPECT_TRUE(ui.buttons.prevEnabled);
    EXPECT_TRUE(ui.buttons.nextEnabled);
    model.nextButtonClick();
    EXPECT_EQ(ui.page, Page::optionsTab);
    EXPECT_FALSE(ui.buttons.nextEnabled);
    model.nextButtonClick();  // no page after the last
    EXPECT_EQ(ui.page, Page::optionsTab);
    model.prevButtonClick();
    model.prevButtonClick();
    // Two clicks lead from the options page back to the filters page; the third has nowhere to go
    // and must leave the page alone.
    model.prevButtonClick();
    EXPECT_EQ(ui.page, Page::filtersTab);
    EXPECT_FALSE(ui.buttons.prevEnabled);
    EXPECT_TRUE(viewsAgree());
}

// Unlike the Back and Next buttons, which stop at the ends, the shortcuts go round: back from the
// first page shows the last, and forward from there shows the first.
TEST_F(Navigation, ShortcutsWrapAround) {
    model.previousPageShortcut();
    EXPECT_EQ(ui.page, Page::optionsTab);
    model.nextPageShortcut();
    EXPECT_EQ(ui.page, Page::filtersTab);
}

TEST_F(Navigation, RemoveButtonsShowThePageTheyActOn) {
    addUppercase();  // selection stays on "<output>"
    model.filesPage().testThenAdd("/data/*.txt");
    model.filesPage().setFileSelection({0});
    // A file is selected by now, but the filters page is shown, so Remove looks at the filter
    // list, where "<output>" cannot be removed. Remove All is enabled by the one entry.
    EXPECT_FALSE(ui.buttons.removeEnabled);
    EXPECT_TRUE(ui.buttons.removeAllEnabled);

    model.selectPage(Page::filesTab);
    EXPECT_TRUE(ui.buttons.removeEnabled);
    model.selectPage(Page::optionsTab);
    EXPECT_FALSE(ui.buttons.removeVisible);
    EXPECT_FALSE(ui.buttons.removeAllVisible);
    model.selectPage(Page::filtersTab);
    EXPECT_TRUE(ui.buttons.removeVisible);
    // The selected file must not keep Remove enabled after the return: the flag is worked out
    // again from the filter list, whose selection has not moved.
    EXPECT_FALSE(ui.buttons.removeEnabled);
    EXPECT_TRUE(viewsAgree());
}

TEST_F(Navigation, AddingAFileEnablesGoOnceThereIsAnEntry) {
    EXPECT_FALSE(ui.buttons.beginEnabled);
    EXPECT_FALSE(ui.buttons.clipboardEnabled);
    addUppercase();
    EXPECT_TRUE(ui.buttons.clipboardEnabled);
    // Clipboard needs only an entry, while beginEnabled needs an entry and a file, as in the rows
    // OneEntryNoFiles and OneEntryOneFile.
    EXPECT_FALSE(ui.buttons.beginEnabled);
    model.filesPage().testThenAdd("*.txt");
    EXPECT_TRUE(ui.buttons.beginEnabled);
}

TEST_F(Navigation, EnterRunsAddOnTheFilesPage) {
    model.filesPage().setNewFile("/data/*.log");
    model.selectPage(Page::filesTab);
    model.enterPressed();
    EXPECT_EQ(ui.files, std::vector<std::string>{"/data/*.log"});
    // Elsewhere it runs Clipboard, which is disabled without entries.
    model.selectPage(Page::filtersTab);
    model.enterPressed();
    // No thread and no error box: the key press was dropped, not tried and refused.
    EXPECT_EQ(model.state().threadCount, 0);
    EXPECT_TRUE(ui.errors.empty());
}

}  // namespace
}  // namespace sieveworks::test
