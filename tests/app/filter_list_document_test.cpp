/*
 * Drives a filter list's document through its click handlers and checks what the user would see:
 * title, list lines, status, errors and questions. Dialog choices and answers are queued on the
 * fake ui before a handler runs, so the order of set-up and click matters; an empty save queue
 * acts as a cancelled dialog. Files are written to and read from the fixture's folder, which lets
 * a list travel through real bytes. The title, damaged-file and closing behaviour is table driven,
 * with one fixture class per table. Many tests also end in viewsAgree() to compare the views after
 * the change.
 */
#include "app/filter_list_document.h"

#include <gtest/gtest.h>

#include <functional>

#include "filterlist/description_object.h"
#include "filterlist/eol_object.h"
#include "filterlist/filter_list_file.h"
#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filterlist/search_object.h"
#include "filterlist/string_object.h"
#include "tests/app/fakes.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

// Prefix of errors met while reading the list's entries. Failures before that point, such as a
// missing file or a bad signature, are expected without it.
constexpr const char* kInList = "Error reading TFilterList.FilterList: ";

// The members are public because the steps in the TitleCase table are lambdas outside the class
// and reach them through a fixture reference.
class DocumentTest : public ::testing::Test, public ModelFixture {
  public:
    FilterListDocument& document() { return model.document(); }
    std::string path(const std::string& name) const { return folder / name; }

    // A file holding the given description kinds, top first.
    std::string listFile(const std::string& name, const std::vector<int>& kinds) {
        // Owns the objects while entries holds plain pointers to them. Growing this vector moves
        // the unique_ptrs but not the objects, so the pointers stay good until the file is
        // written.
        std::vector<std::unique_ptr<TListObject>> owned;
        std::vector<const TListObject*> entries;
        for (const int kind : kinds) {
            owned.push_back(std::make_unique<TDescriptionObject>(kind));
            entries.push_back(owned.back().get());
        }
        saveFilterListFile(path(name), entries);
        return path(name);
    }

    void open(const std::string& file) {
        // The choice has to be queued before the click, since the handler asks for a file while it
        // runs. An open choice is a list of names, here with a single one.
        ui.openChoices.push_back(std::vector<std::string>{file});
        document().Loadfilterlist1Click();
    }
    void insert(const std::string& file) {
        ui.openChoices.push_back(std::vector<std::string>{file});
        document().Insertfilterlist1Click();
    }
    void saveAs(const std::string& file) {
        // A save choice is one name, unlike the list of names for an open dialog.
        ui.saveChoices.push_back(file);
        document().SaveAs1Click();
    }

    std::vector<std::string> entryTitles() const {
        std::vector<std::string> titles = model.filterList().titles();
        // Drops the first and last titles, the fixed "<input>" and "<output>" lines. It relies on
        // both being present: with just those two the range is empty, with fewer it would be
        // invalid.
        return {titles.begin() + 1, titles.end() - 1};
    }
};

// Each row starts from a new list, runs its steps and expects a title, with
// {a} and {c} standing for the files a.fll (two entries, opened by most
// rows) and c.fll.
class ChangedFlagAndTitle;

// Needs the forward declaration above because the two types refer to each other: steps takes the
// fixture, and the fixture takes this struct as its parameter type.
struct TitleCase {
    const char* name;
    std::function<void(ChangedFlagAndTitle&)> steps;
    std::string expected;
};

class ChangedFlagAndTitle : public DocumentTest, public ::testing::WithParamInterface<TitleCase> {
  public:
    void openA() { open(listFile("a.fll", {5, 6})); }
    void addEntry() { model.filterPage().addDescriptionFilter(10); }
};

TEST_P(ChangedFlagAndTitle, FollowEveryChangeOfTheList) {
    const TitleCase& row = GetParam();
    row.steps(*this);
    // Copied because the row is const and its marks still have to be filled in. The table can't
    // hold real paths, as the folder belongs to a fixture that doesn't exist when the table is
    // built.
    std::string expected = row.expected;
    for (const auto& [mark, file] :
         {std::pair<std::string, std::string>{"{a}", path("a.fll")}, {"{c}", path("c.fll")}}) {
        // Replaces one occurrence of each mark; a title without marks, such as "Sieveworks",
        // passes through unchanged.
        if (const auto at = expected.find(mark); at != std::string::npos)
            expected.replace(at, mark.size(), file);
    }
    EXPECT_EQ(ui.title, expected);
    // The flag's expected value is read off the title, so a row can't ask for the two to differ:
    // "Sieveworks - {a} (modified)" demands true, "Sieveworks - {a}" demands false.
    EXPECT_EQ(model.state().filterListChanged(), expected.ends_with(" (modified)"));
    EXPECT_TRUE(viewsAgree());
}

using T = ChangedFlagAndTitle;

INSTANTIATE_TEST_SUITE_P(
    Rows, ChangedFlagAndTitle,
    ::testing::Values(TitleCase{"Add", [](T& t) { t.addEntry(); }, "Sieveworks (modified)"},
                      TitleCase{"Open",
                                [](T& t) {
                                    // Marks the list first, so that the plain title afterwards
                                    // shows that opening clears the mark.
                                    t.addEntry();
                                    t.openA();
                                },
                                "Sieveworks - {a}"},
                      TitleCase{"AddAfterOpen",
                                [](T& t) {
                                    t.openA();
                                    t.addEntry();
                                },
                                "Sieveworks - {a} (modified)"},
                      TitleCase{"Remove",
                                [](T& t) {
                                    t.openA();
                                    t.select(1);
                                    t.model.removeButtonClick();
                                },
                                "Sieveworks - {a} (modified)"},
                      TitleCase{"Move",
                                [](T& t) {
                                    t.openA();
                                    t.select(1);
                                    t.model.filterPage().ListBox1StartDrag();
                                    t.model.filterPage().ListBox1DragDrop(true, 2);
                                    t.model.filterPage().ListBox1EndDrag();
                                },
                                "Sieveworks - {a} (modified)"},
                      TitleCase{"Edit",
                                [](T& t) {
                                    t.openA();
                                    t.model.filterPage().Tabstospaces1Click(0);
                                    // Adding the entry has already marked the list. Without this
                                    // reset the row would pass even if the edit marked nothing.
                                    t.model.state().setFilterListChanged(false);
                                    t.select(3);
                                    // Setting the control doesn't run the handler, so
                                    // fieldChanged() has to be called as well for the edit to be
                                    // noticed.
                                    t.panels.setNumber(NumberBox::numberField, 3);
                                    t.model.filterPage().fieldChanged();
                                },
                                "Sieveworks - {a} (modified)"},
                      TitleCase{"Insert",
                                [](T& t) {
                                    t.openA();
                                    // The title keeps a.fll: inserting takes entries from b.fll
                                    // but doesn't make it the list's file.
                                    t.insert(t.listFile("b.fll", {9}));
                                },
                                "Sieveworks - {a} (modified)"},
                      TitleCase{"Save",
                                [](T& t) {
                                    t.openA();
                                    t.addEntry();
                                    // No save choice is queued, because a list that has a file is
                                    // saved to it without asking for a name.
                                    t.document().Savefilterlist1Click();
                                },
                                "Sieveworks - {a}"},
                      TitleCase{"SaveAsANewName",
                                [](T& t) {
                                    t.openA();
                                    t.saveAs(t.path("c.fll"));
                                },
                                "Sieveworks - {c}"},
                      TitleCase{
                          "SaveWithoutAFileCancelled",
                          [](T& t) {
                              t.addEntry();
                              t.document().Savefilterlist1Click();  // no save dialog choice queued
                          },
                          "Sieveworks (modified)"},
                      TitleCase{"New",
                                [](T& t) {
                                    t.openA();
                                    t.addEntry();
                                    // Answers the confirmation that New1Click asks before it
                                    // clears anything.
                                    t.ui.answers = {Answer::Yes};
                                    t.document().New1Click();
                                },
                                "Sieveworks"},
                      TitleCase{"RemoveAllWithoutAFile",
                                [](T& t) {
                                    t.addEntry();
                                    t.ui.answers = {Answer::Yes};
                                    // Ends unmarked although addEntry() had marked the list: with
                                    // no file behind it, an emptied list is the same as a new one.
                                    t.model.removeAllButtonClick();
                                },
                                "Sieveworks"},
                      TitleCase{"RemoveAllAfterOpen",
                                [](T& t) {
                                    t.openA();
                                    t.ui.answers = {Answer::Yes};
                                    // Here the emptied list does count as changed, since a.fll
                                    // still holds its two entries.
                                    t.model.removeAllButtonClick();
                                },
                                "Sieveworks - {a} (modified)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, DialogsAreSetUpForFilterLists) {
    open(listFile("a.fll", {5}));
    saveAs(path("b.fll"));
    // Has to be an ASSERT, because the checks below index both elements.
    ASSERT_EQ(ui.dialogsShown.size(), 2u);
    EXPECT_EQ(ui.dialogsShown[0],
              (FileDialogSetup{"Open Filter List", "Filter list (*.fll)|*.fll", ".fll", "", true}));
    // Save as starts from the list's own file.
    EXPECT_EQ(ui.dialogsShown[1], (FileDialogSetup{"Save Filter List", "Filter list (*.fll)|*.fll",
                                                   ".fll", path("a.fll"), false}));
    EXPECT_EQ(ui.status(), "Saving filter list to " + path("b.fll"));
}

// Compares the list with itself before and after the trip through a file, so it pins no exact
// output text. Each entry class used here has to write and read back its own fields for the titles
// and output to match.
TEST_F(DocumentTest, AListSavedAndOpenedAgainGivesTheSameTitlesAndOutput) {
    auto eol = std::make_unique<TEOLObject>();
    eol->convertFrom = 3;
    eol->convertTo = 2;
    auto search = std::make_unique<TSearchObject>();
    search->searchString = "cat";
    // The doubled backslash puts four characters, a backslash and 033, into the text, so an escape
    // has to survive saving too.
    search->replaceString = "dog\\033";
    auto prefix = std::make_unique<TStringObject>();
    prefix->kind = 0;
    prefix->text = "> ";
    FilterListPage& page = model.filterPage();
    // Each entry goes in before the selected "<output>", so the order of these calls is the order
    // of the list.
    page.addFilter(std::move(eol));
    page.addFilter(std::move(search));
    page.addFilter(std::make_unique<TNumberObject>(2, 12));
    page.addFilter(std::make_unique<TLineNumberObject>(5, 5));
    page.addFilter(std::move(prefix));
    page.addDescriptionFilter(5);

    // Mixes a CR LF ending, a bare LF and a last line with no ending, and has "cat" twice, so the
    // line ending and search entries both have work to do.
    const std::string input = "the cat sat\r\non the mat with another cat\nend";
    const std::vector<std::string> titles = entryTitles();
    // Has to run before New1Click below, which clears the filters this chain is built from.
    const std::string output = runFile(*model.create_filters({}), input);

    saveAs(path("round.fll"));
    ui.answers = {Answer::Yes};
    document().New1Click();
    // Guards the comparison: if the old entries were still there, matching titles would prove
    // nothing about the file.
    ASSERT_TRUE(entryTitles().empty());
    open(path("round.fll"));

    EXPECT_EQ(entryTitles(), titles);
    EXPECT_EQ(runFile(*model.create_filters({}), input), output);
    EXPECT_FALSE(model.state().filterListChanged());
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_TRUE(viewsAgree());
}

TEST_F(DocumentTest, SavingWritesAnEditStillPendingInThePanel) {
    model.filterPage().Searchandreplace1Click();
    select(1);
    // Changes the text box alone. No handler is called and the selection stays put, so the entry
    // itself doesn't hold "typed" until saving commits the panel.
    panels.setText(TextBox::searchString, "typed");
    saveAs(path("pending.fll"));
    open(path("pending.fll"));
    // The titles come from the reopened file, so they show what was written. The trailing space
    // stays because the replacement text is empty.
    EXPECT_EQ(entryTitles(), std::vector<std::string>{"Search and replace - typed with "});
}

// message may contain {file}, which the test replaces with the full path.
struct DamagedCase {
    const char* name;
    std::string bytes;  // empty: no file at all
    std::string message;
};

class DamagedFile : public DocumentTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, ReportsItsMessageAndLeavesTheFixedLines) {
    const DamagedCase& row = GetParam();
    const std::string file = path("damaged.fll");
    // For empty bytes nothing is created, so open() meets a path that doesn't exist.
    if (!row.bytes.empty()) folder.file("damaged.fll", row.bytes);
    // Gives the failed load something to clear; otherwise the two fixed lines checked below would
    // be there anyway.
    model.filterPage().addDescriptionFilter(5);
    open(file);

    std::string message = row.message;
    // The 6 in the replacement is the length of "{file}". Rows without the mark keep their message
    // as it is.
    if (const auto at = message.find("{file}"); at != std::string::npos)
        message.replace(at, 6, file);
    EXPECT_EQ(ui.errors, std::vector<std::string>{message});
    EXPECT_EQ(ui.lines, (std::vector<std::string>{"<input>", "<output>"}));
    // A failed open leaves the list unmarked, whereas a failed insert marks it; see
    // AFailedInsertResetsTheListAndMarksIt.
    EXPECT_FALSE(model.state().filterListChanged());
    // The chosen file is the list's file all the same.
    EXPECT_EQ(ui.title, "Sieveworks - " + file);
    EXPECT_EQ(panels.front, Panel::pnOtherPanel);
    EXPECT_TRUE(viewsAgree());
}

// Builds the bytes in memory so that callers can damage them before they reach a file. entryCount
// must be 0 to 3: 2 keeps upper and lower, while 4 would add a null pointer to the entries.
std::string validFile(int entryCount = 3) {
    TDescriptionObject upper(5), lower(6), blank(10);
    std::vector<const TListObject*> entries = {&upper, &lower, &blank};
    entries.resize(static_cast<std::size_t>(entryCount));
    return filterListBytes(entries);
}

// Two entries, then a record of a class no list knows.
std::string unknownClass() {
    std::string bytes = validFile(2);
    bytes.resize(bytes.size() - 3);  // the three closing zeros
    // \x0A is 10, the length of "TFooObject", written as a byte before the name. The escape ends
    // at T because T isn't a hex digit; a name starting with A to F would be swallowed by it. The
    // zeros are added as a std::string because a plain literal would be cut at the first one.
    return bytes + "\x0ATFooObject" + std::string(5, '\0');
}

// NoSignature swaps the first four bytes and keeps the rest valid, so nothing but the signature
// can be at fault. BreaksOffAfterTwoEntries keeps 51 + 2 * 44 = 139 bytes: 51 before the first
// record and 44 for each of two. A change in the record layout would move that cut, and the
// numbers must follow.
INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedFile,
    ::testing::Values(
        DamagedCase{"Missing", "", "Cannot open file {file} (No such file or directory)"},
        DamagedCase{"NoSignature", "TPF1" + validFile().substr(4), "Invalid stream format"},
        // Cut after the second entry's record.
        DamagedCase{"BreaksOffAfterTwoEntries", validFile().substr(0, 51 + 2 * 44),
                    std::string(kInList) + "Stream read error"},
        DamagedCase{"UnknownClass", unknownClass(),
                    std::string(kInList) + "Class TFooObject not found"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, InsertPutsTheFileBeforeTheSelectedEntry) {
    const std::string file = listFile("insert.fll", {9, 10});
    for (const int kind : {5, 6, 15}) model.filterPage().addDescriptionFilter(kind);
    model.state().setFilterListChanged(false);
    select(2);
    insert(file);
    EXPECT_EQ(entryTitles(),
              (std::vector<std::string>{"Convert to UPPERCASE", "tOGGLE cASE", "Remove blank lines",
                                        "Convert to lowercase", "Convert IBM drawing characters"}));
    EXPECT_EQ(model.filterList().lineText(model.filterList().selected()), "Convert to lowercase");
    EXPECT_EQ(ui.status(), "Inserting filter list " + file);
    EXPECT_TRUE(model.state().filterListChanged());
    // The list had no file before the insert and still has none; a later save must not overwrite
    // insert.fll.
    EXPECT_TRUE(model.state().filterListFileName.empty());
    EXPECT_TRUE(viewsAgree());
}

TEST_F(DocumentTest, InsertWithInputOrNothingSelectedGoesBelowInput) {
    const std::string file = listFile("insert.fll", {9});
    model.filterPage().addDescriptionFilter(5);
    // 0 is "<input>" and -1 is no selection. The second pass inserts above the entry from the
    // first, so the list ends with 1 + 2 = 3 entries.
    for (const int line : {0, -1}) {
        select(line);
        insert(file);
        EXPECT_EQ(model.filterList().lineText(1), "tOGGLE cASE") << line;
        EXPECT_EQ(model.filterList().lineText(0), "<input>") << line;
    }
    EXPECT_EQ(entryTitles().size(), 3u);
}

TEST_F(DocumentTest, ALoadNeverPutsEntriesAboveInput) {
    const std::string file = listFile("load.fll", {9, 10});
    // With "<input>" selected, inserting before the selected line would put the entries above it,
    // which the load has to avoid.
    model.filterList().select(0);
    document().loadFilterList(file);
    EXPECT_EQ(ui.lines, (std::vector<std::string>{"<input>", "tOGGLE cASE", "Remove blank lines",
                                                  "<output>"}));
    EXPECT_FALSE(model.state().filterListChanged());
    EXPECT_TRUE(viewsAgree());
}

TEST_F(DocumentTest, AFailedInsertResetsTheListAndMarksIt) {
    model.filterPage().addDescriptionFilter(5);
    // The file doesn't exist. The entry added above is lost as well, since a failed insert empties
    // the whole list.
    insert(path("missing.fll"));
    EXPECT_EQ(ui.lines, (std::vector<std::string>{"<input>", "<output>"}));
    EXPECT_TRUE(model.state().filterListChanged());
}

TEST_F(DocumentTest, AFailedSaveIsShownAndKeepsTheListChanged) {
    model.filterPage().addDescriptionFilter(5);
    // The folder in this path is missing, so the file can't be created.
    const std::string file = path("no such folder/a.fll");
    saveAs(file);
    EXPECT_EQ(ui.errors, std::vector<std::string>{"Cannot create file " + file +
                                                  " (No such file or directory)"});
    EXPECT_TRUE(model.state().filterListChanged());
    // The chosen name is kept even though saving failed, which is why closing below needs no save
    // dialog.
    EXPECT_EQ(model.state().filterListFileName, file);

    // Closing asks, saves to that file, fails again, and stays open.
    ui.answers = {Answer::Yes};
    EXPECT_EQ(model.FormClose(), CloseAction::doNotClose);
    // One error comes from the first save and one from the attempt while closing.
    EXPECT_EQ(ui.errors.size(), 2u);
}

TEST_F(DocumentTest, NewClearsFiltersAndFilesAfterAsking) {
    open(listFile("a.fll", {5}));
    model.filesPage().testThenAdd("/data/*.txt");
    // With No, the file added above has to stay; the same click is repeated with Yes further down.
    ui.answers = {Answer::No};
    document().New1Click();
    EXPECT_EQ(ui.files.size(), 1u);
    EXPECT_EQ(ui.questions.back(),
              std::make_pair(BoxKind::Confirmation,
                             std::string("Clear all filters and files - Are you sure?")));

    ui.answers = {Answer::Yes};
    document().New1Click();
    EXPECT_TRUE(ui.files.empty());
    EXPECT_EQ(ui.lines, (std::vector<std::string>{"<input>", "<output>"}));
    EXPECT_EQ(ui.title, "Sieveworks");
    EXPECT_EQ(ui.selectedLine, 1);
    EXPECT_EQ(panels.front, Panel::pnOtherPanel);
    EXPECT_TRUE(viewsAgree());
}

// One way of closing: the state beforehand, the user's replies and what should follow. asked says
// whether the question is expected at all.
struct CloseCase {
    const char* name;
    bool changed;
    bool quitWhenDone;
    std::deque<Answer> answers;
    bool saveDialogChoosesAFile;
    CloseAction expected;
    bool asked;
};

class Closing : public DocumentTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, AsksToSaveAChangedList) {
    const CloseCase& row = GetParam();
    model.filterPage().addDescriptionFilter(5);
    // Comes after the entry is added, because adding marks the list and would override the row's
    // value.
    model.state().setFilterListChanged(row.changed);
    model.state().quitWhenDone = row.quitWhenDone;
    ui.answers = row.answers;
    // Queued for one row. In YesSaveAsCancelled the queue stays empty, so the dialog counts as
    // cancelled and the form must stay open.
    if (row.saveDialogChoosesAFile) ui.saveChoices.push_back(path("closing.fll"));

    EXPECT_EQ(model.FormClose(), row.expected);
    ASSERT_EQ(ui.questions.size(), row.asked ? 1u : 0u);
    if (row.asked) {
        EXPECT_EQ(ui.questions[0].first, BoxKind::Confirmation);
        EXPECT_EQ(ui.questions[0].second, "Filter list has changed. Save it before exiting?");
    }
    // Also checks the other rows: none of them may leave a file behind.
    EXPECT_EQ(exists(path("closing.fll")), row.saveDialogChoosesAFile);
}

// QuitWhenDone has a changed list yet expects no question, so that setting outweighs the mark.
// After Yes, the outcome depends on the save: closing goes ahead once the file is written and
// stops if the dialog is cancelled.
INSTANTIATE_TEST_SUITE_P(
    Rows, Closing,
    ::testing::Values(
        CloseCase{"Unchanged", false, false, {}, false, CloseAction::closeAndFree, false},
        CloseCase{"QuitWhenDone", true, true, {}, false, CloseAction::closeAndFree, false},
        CloseCase{"Cancel", true, false, {Answer::Cancel}, false, CloseAction::doNotClose, true},
        CloseCase{"No", true, false, {Answer::No}, false, CloseAction::closeAndFree, true},
        CloseCase{
            "YesSaveAsCancelled", true, false, {Answer::Yes}, false, CloseAction::doNotClose, true},
        CloseCase{"YesSaved", true, false, {Answer::Yes}, true, CloseAction::closeAndFree, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sieveworks::test
