/*
 * Checks how the filter page edits the list: adding, removing and dragging entries, and changing
 * them through their panels. Tests call the page's handlers directly and read the result from the
 * fake ui and panels. An edit passes through two stages: fieldChanged() marks the list as changed,
 * and the value reaches the entry when the selection moves or a drag starts. Adding an entry marks
 * the list too, so tests about marking reset the flag after their set-up. Drag rules and results
 * are split over two tables that share one starting list.
 */
#include "app/filter_list_page.h"

#include <gtest/gtest.h>

#include "filterlist/search_object.h"
#include "tests/app/fakes.h"

namespace sieveworks::test {
namespace {

// These four are the titles of description kinds 5, 6, 10 and 9, in that order.
const std::string kUpper = "Convert to UPPERCASE";
const std::string kLower = "Convert to lowercase";
const std::string kBlank = "Remove blank lines";
const std::string kToggle = "tOGGLE cASE";

class FilterListPageTest : public ::testing::Test, public ModelFixture {
  protected:
    FilterListPage& page() { return model.filterPage(); }

    // "<input>", A, B, C, D, "<output>" with "<output>" selected and the list
    // counting as unchanged.
    void fourEntries() {
        for (const int kind : {5, 6, 10, 9}) page().addDescriptionFilter(kind);
        model.state().setFilterListChanged(false);
    }

    // Takes its argument by value so that it can add the fixed lines to it; lines({}) gives an
    // empty list's two lines.
    std::vector<std::string> lines(std::vector<std::string> entries) {
        entries.insert(entries.begin(), "<input>");
        entries.push_back("<output>");
        return entries;
    }
};

TEST_F(FilterListPageTest, ANewListHasTheTwoFixedLinesWithOutputSelected) {
    EXPECT_EQ(ui.lines, lines({}));
    EXPECT_EQ(ui.selectedLine, 1);
    EXPECT_FALSE(model.state().filterListChanged());
    EXPECT_EQ(ui.title, "Sieveworks");
    EXPECT_TRUE(viewsAgree());
}

TEST_F(FilterListPageTest, EntriesGoInBeforeTheSelectedLine) {
    page().addDescriptionFilter(5);
    page().addDescriptionFilter(6);
    page().addDescriptionFilter(10);
    EXPECT_EQ(ui.lines, lines({kUpper, kLower, kBlank}));
    EXPECT_EQ(ui.selectedLine, 4);  // still "<output>"

    select(2);
    page().addDescriptionFilter(9);
    EXPECT_EQ(ui.lines, lines({kUpper, kToggle, kLower, kBlank}));
    EXPECT_EQ(ui.selectedLine, 3);
    EXPECT_TRUE(viewsAgree());
}

TEST_F(FilterListPageTest, AnEntryAddedWhileInputIsSelectedGoesDirectlyBelowIt) {
    page().addDescriptionFilter(5);
    select(0);
    page().addDescriptionFilter(6);
    EXPECT_EQ(ui.lines, lines({kLower, kUpper}));
    EXPECT_EQ(model.filterList().lineText(model.filterList().selected()), kUpper);
    EXPECT_TRUE(viewsAgree());
}

TEST_F(FilterListPageTest, AddingShowsTheFilterPageButNotTheNewEntry) {
    // Starts on another page, so that the switch back to the filters page can be seen.
    model.selectPage(Page::optionsTab);
    page().Tabstospaces1Click(2);
    EXPECT_EQ(ui.page, Page::filtersTab);
    EXPECT_EQ(panels.front, Panel::pnOtherPanel);
    EXPECT_FALSE(ui.buttons.prevEnabled);
    EXPECT_TRUE(ui.buttons.nextEnabled);
    EXPECT_EQ(ui.title, "Sieveworks (modified)");
}

TEST_F(FilterListPageTest, RemoveTakesOnlyEntriesAndSelectsTheNextLine) {
    fourEntries();
    // 0 is "<input>", 5 is "<output>" after four entries, and -1 is no selection. None of them may
    // be removed or mark the list.
    for (const int fixedOrNone : {0, 5, -1}) {
        select(fixedOrNone);
        model.removeButtonClick();
        EXPECT_EQ(ui.lines, lines({kUpper, kLower, kBlank, kToggle})) << fixedOrNone;
        EXPECT_FALSE(model.state().filterListChanged()) << fixedOrNone;
    }

    select(2);
    model.removeButtonClick();
    EXPECT_EQ(ui.lines, lines({kUpper, kBlank, kToggle}));
    EXPECT_EQ(ui.selectedLine, 2);
    EXPECT_EQ(panels.front, Panel::pnDescPanel);  // the next entry is shown
    EXPECT_TRUE(model.state().filterListChanged());
    EXPECT_TRUE(viewsAgree());
}

TEST_F(FilterListPageTest, RemovingTheOnlyEntryLeavesOutputSelected) {
    page().addDescriptionFilter(5);
    select(1);
    EXPECT_TRUE(ui.buttons.removeEnabled);
    model.removeButtonClick();
    EXPECT_EQ(ui.lines, lines({}));
    EXPECT_EQ(ui.selectedLine, 1);
    EXPECT_FALSE(ui.buttons.removeEnabled);
    EXPECT_FALSE(ui.buttons.removeAllEnabled);
    EXPECT_EQ(panels.front, Panel::pnOtherPanel);
}

TEST_F(FilterListPageTest, RemoveAllAsksAWarningAndGoesAheadOnlyOnYes) {
    fourEntries();
    // One answer for each of the two clicks below; Cancel has to count as a refusal just like No.
    ui.answers = {Answer::No, Answer::Cancel};
    model.removeAllButtonClick();
    model.removeAllButtonClick();
    // Four entries and the two fixed lines: nothing has gone.
    EXPECT_EQ(ui.lines.size(), 6u);
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0].first, BoxKind::Warning);
    EXPECT_EQ(ui.questions[0].second, "Remove all filters - are you sure?");

    ui.answers = {Answer::Yes};
    model.removeAllButtonClick();
    EXPECT_EQ(ui.lines, lines({}));
    EXPECT_TRUE(viewsAgree());
}

// fromListBox1 tells the handlers whether the drag began in this list. accepted is the expected
// answer of ListBox1DragOver.
struct DragCase {
    const char* name;
    int dragged;
    int target;
    bool fromListBox1;
    bool accepted;
};

class DragRules : public FilterListPageTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragRules, AcceptOnlyAnEntryDroppedOnAnEntry) {
    fourEntries();
    const DragCase& row = GetParam();
    select(row.dragged);
    page().ListBox1StartDrag();
    EXPECT_EQ(page().ListBox1DragOver(row.fromListBox1, row.target), row.accepted);
    // Called even when the drag was refused just before, so ListBox1DragDrop has to reject a bad
    // drop by itself and not rely on ListBox1DragOver.
    page().ListBox1DragDrop(row.fromListBox1, row.target);
    page().ListBox1EndDrag();
    // Accepted rows aren't checked further here; DragMoves covers where the entry lands.
    if (!row.accepted) {
        EXPECT_EQ(ui.lines, lines({kUpper, kLower, kBlank, kToggle}));
        EXPECT_FALSE(model.state().filterListChanged());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DragRules,
                         ::testing::Values(DragCase{"EntryOnEntry", 3, 1, true, true},
                                           DragCase{"LastEntryOnFirst", 4, 1, true, true},
                                           DragCase{"InputDragged", 0, 2, true, false},
                                           DragCase{"OutputDragged", 5, 2, true, false},
                                           DragCase{"NothingDragged", -1, 2, true, false},
                                           DragCase{"OntoInput", 2, 0, true, false},
                                           DragCase{"OntoOutput", 2, 5, true, false},
                                           DragCase{"OntoNoLine", 2, -1, true, false},
                                           DragCase{"FromElsewhere", 2, 3, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// to is the line dropped on and also the line where the entry must end up, whichever way it moves.
struct MoveCase {
    const char* name;
    int from;
    int to;
    std::vector<std::string> entries;
    bool marked;
};

class DragMoves : public FilterListPageTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(DragMoves, PutTheEntryAtTheDropLineAndSelectIt) {
    fourEntries();
    const MoveCase& row = GetParam();
    select(row.from);
    page().ListBox1StartDrag();
    // An ASSERT, because a refused drop would make the checks after it meaningless.
    ASSERT_TRUE(page().ListBox1DragOver(true, row.to));
    page().ListBox1DragDrop(true, row.to);
    page().ListBox1EndDrag();
    EXPECT_EQ(ui.lines, lines(row.entries));
    EXPECT_EQ(ui.selectedLine, row.to);
    EXPECT_EQ(model.state().filterListChanged(), row.marked);
    EXPECT_TRUE(viewsAgree());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DragMoves,
    ::testing::Values(MoveCase{"ThirdOntoFirst", 3, 1, {kBlank, kUpper, kLower, kToggle}, true},
                      MoveCase{"FirstOntoThird", 1, 3, {kLower, kBlank, kUpper, kToggle}, true},
                      MoveCase{"FirstOntoLast", 1, 4, {kLower, kBlank, kToggle, kUpper}, true},
                      MoveCase{"OntoItself", 2, 2, {kUpper, kLower, kBlank, kToggle}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilterListPageTest, ACancelledDragChangesNothing) {
    fourEntries();
    select(2);
    page().ListBox1StartDrag();
    // Ends the drag with no drop in between, which is how a cancelled drag looks to the page.
    page().ListBox1EndDrag();
    EXPECT_EQ(ui.selectedLine, 2);
    EXPECT_FALSE(model.state().filterListChanged());
}

TEST_F(FilterListPageTest, StartingADragCommitsThePanel) {
    page().Tabstospaces1Click(2);
    page().addDescriptionFilter(5);
    select(1);
    panels.setNumber(NumberBox::numberField, 120);
    page().ListBox1StartDrag();
    EXPECT_EQ(ui.lines[1], "Word wrap (column width 120)");
    EXPECT_FALSE(panels.panelEnabled[Panel::pnNumberPanel]);
}

TEST_F(FilterListPageTest, AnEditMarksTheListAndIsCommittedWhenTheSelectionMoves) {
    page().Tabstospaces1Click(2);
    model.state().setFilterListChanged(false);
    select(1);
    page().fieldChanged();  // the panel was only filled
    EXPECT_FALSE(model.state().filterListChanged());

    // Sets a value that differs from the entry's 80. The handler call below compares them and
    // marks the list, while the title keeps the old width.
    panels.setNumber(NumberBox::numberField, 100);
    page().fieldChanged();
    EXPECT_TRUE(model.state().filterListChanged());
    EXPECT_EQ(ui.lines[1], "Word wrap (column width 80)");  // not committed yet

    // Leaving the entry is what commits the panel, so its title now shows 100.
    select(2);
    EXPECT_EQ(ui.lines[1], "Word wrap (column width 100)");
    page().Tabstospaces1Click(2);  // a new entry starts with the committed width
    EXPECT_EQ(ui.lines[2], "Word wrap (column width 100)");
    EXPECT_TRUE(viewsAgree());
}

// The two entries have opposite check boxes. Filling the panel with the second after the first
// changes several controls, and that must not be taken for an edit by the user.
TEST_F(FilterListPageTest, ShowingOneSearchEntryAfterAnotherMarksNothing) {
    auto first = std::make_unique<TSearchObject>();
    first->searchString = "a";
    first->caseMatch = true;
    auto second = std::make_unique<TSearchObject>();
    second->searchString = "b";
    second->wholeWord = true;
    page().addFilter(std::move(first));
    page().addFilter(std::move(second));
    model.state().setFilterListChanged(false);

    select(1);
    page().fieldChanged();
    select(2);
    page().fieldChanged();
    page().searchStringChange(false);
    EXPECT_FALSE(model.state().filterListChanged());
    // Shows that the panel really holds the second entry, so the unmarked list isn't due to the
    // panel not being filled.
    EXPECT_TRUE(panels.checks[CheckBox::wholeWord]);
    EXPECT_FALSE(panels.checks[CheckBox::caseSensitiveMatch]);
}

TEST_F(FilterListPageTest, SearchTextLengthsAndTheirWarning) {
    page().Searchandreplace1Click();
    model.state().setFilterListChanged(false);
    select(1);

    // Setting the texts updates no caption; the lengths and the warning appear once
    // searchStringChange() runs.
    panels.setText(TextBox::searchString, "abc");
    panels.setText(TextBox::replaceString, "abcd");
    page().searchStringChange(true);
    EXPECT_EQ(panels.captions[Label::searchStringLength], "3");
    EXPECT_EQ(panels.captions[Label::replaceStringLength], "4");
    EXPECT_EQ(panels.captions[Label::mismatchWarning],
              "Warning: Lengths of Search and Replace string do not match");
    EXPECT_TRUE(model.state().filterListChanged());

    // A backslash with three decimal digits counts as one character: 120 is "x", so the six
    // characters typed make a length of 3, equal to "abc", and the warning goes away.
    panels.setText(TextBox::replaceString, "\\120yz");  // printable form: "xyz"
    page().searchStringChange(true);
    EXPECT_EQ(panels.captions[Label::replaceStringLength], "3");
    EXPECT_EQ(panels.captions[Label::mismatchWarning], "");
}

struct DimmingCase {
    int convertFrom;
    bool fixedLengthEnabled;
    bool removeBadEnabled;
};

class EOLDimming : public FilterListPageTest, public ::testing::WithParamInterface<DimmingCase> {};

TEST_P(EOLDimming, EnablesOnlyWhatTheInputKindUses) {
    page().EndofLine1Click();
    select(1);
    const DimmingCase& row = GetParam();
    // Choosing an item doesn't run the handler here, so convertFromClick() is called to bring the
    // controls up to date.
    panels.setItemIndex(RadioGroup::convertFrom, row.convertFrom);
    page().convertFromClick();
    EXPECT_EQ(panels.numberEnabled[NumberBox::fixedLineLength], row.fixedLengthEnabled);
    EXPECT_EQ(panels.checkEnabled[CheckBox::removeExtraneous], row.removeBadEnabled);
}

// Choices 0 to 2 enable the check box, 4 enables the line length and 3 enables neither. With no
// naming function, GoogleTest numbers the rows from 0, which here matches convertFrom.
INSTANTIATE_TEST_SUITE_P(Rows, EOLDimming,
                         ::testing::Values(DimmingCase{0, false, true}, DimmingCase{1, false, true},
                                           DimmingCase{2, false, true},
                                           DimmingCase{3, false, false},
                                           DimmingCase{4, true, false}));

TEST_F(FilterListPageTest, ChoosingAnotherInputKindMarksTheList) {
    page().EndofLine1Click();
    model.state().setFilterListChanged(false);
    select(1);
    page().convertFromClick();  // same choice as the entry's
    EXPECT_FALSE(model.state().filterListChanged());
    // A choice other than the entry's own, so this time the same handler has to mark the list.
    panels.setItemIndex(RadioGroup::convertFrom, 3);
    page().convertFromClick();
    EXPECT_TRUE(model.state().filterListChanged());
}

}  // namespace
}  // namespace sieveworks::test
