/*
 * Checks the file list from its bytes on disk up to the files page. The first tests call
 * parseFileList and fileListBytes alone; the FilesPageTest tests work the page through
 * ModelFixture, queue dialog choices and answers in ui beforehand, and then read the items, status
 * texts and error boxes that the model sent. Together they pin down which names are taken as they
 * are, which are made absolute and which are refused as blank.
 */
#include <gtest/gtest.h>

#include "app/file_list_file.h"
#include "app/files_page.h"
#include "tests/app/fakes.h"
#include "tests/platform/fifo_watchdog.h"

namespace sieveworks::test {
namespace {

using Items = std::vector<std::string>;

// The folder as the current directory names it, links resolved.
std::string real(const TempDir& folder) {
    // Relative names are made absolute from the current directory, which the system reports
    // without links. Comparing with folder.path() itself would fail wherever the temporary folder
    // is reached through a link.
    return std::filesystem::canonical(folder.path()).string();
}

// The bytes are a std::string, not a char pointer, so that a row can contain a zero byte.
struct ParseCase {
    const char* name;
    std::string bytes;
    Items items;
};

class FileListParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FileListParsing, SplitsAtEveryKindOfLineEnd) {
    EXPECT_EQ(parseFileList(GetParam().bytes), GetParam().items);
}

// In LfThenCrIsTwoEnds the blank line between the two ends is skipped, which leaves a and b.
// StopsAtAZeroByte gives its length of 11 because the string would otherwise be cut at the zero
// before the parser saw it; the parser keeps the b in front of the zero and drops c and the whole
// line d.
INSTANTIATE_TEST_SUITE_P(
    Rows, FileListParsing,
    ::testing::Values(
        ParseCase{"Empty", "", {}}, ParseCase{"CrLf", "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
        ParseCase{"LfAlone", "a\nb\nc\n", {"a", "b", "c"}},
        ParseCase{"CrAlone", "a\rb\rc\r", {"a", "b", "c"}},
        ParseCase{"NoEndAtTheEnd", "a\r\nb", {"a", "b"}},
        ParseCase{"Mixed", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        // A blank line would be a file pattern of every file
        // of the current folder and below: it is skipped.
        ParseCase{"BlankLinesInTheMiddle", "a\r\n\r\n \t\r\nc\r\n", {"a", "c"}},
        ParseCase{"TrailingBlankLine", "a\r\n\r\n", {"a"}},
        ParseCase{"LfThenCrIsTwoEnds", "a\n\rb", {"a", "b"}}, ParseCase{"OnlyALineEnd", "\r\n", {}},
        ParseCase{"BlanksAroundANameStay", " a \r\n", {" a "}},
        ParseCase{"StopsAtAZeroByte", std::string("a\r\nb\0c\r\nd\r\n", 11), {"a", "b"}},
        ParseCase{"KeepsOtherBytes", "C:\\x y\t\xE9*.?\r\n", {"C:\\x y\t\xE9*.?"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The writer does not skip blank items as the parser does: the empty item here becomes a bare
// CRLF, which parseFileList would leave out when reading it back.
TEST(FileListWriting, EndsEveryLineWithCrLf) {
    EXPECT_EQ(fileListBytes({"a", "", "/data/*.txt"}), "a\r\n\r\n/data/*.txt\r\n");
    EXPECT_EQ(fileListBytes({}), "");
}

class FilesPageTest : public ::testing::Test, public ModelFixture {
  protected:
    FilesPage& page() { return model.filesPage(); }
    // Items go in through the page, not straight into the list, so they pass its blank check.
    void addItems(const Items& items) {
        for (const std::string& item : items) page().testThenAdd(item);
    }
};

// Typed patterns are neither made absolute nor merged, unlike the relative names from Browse or a
// drop, which gain the current directory.
TEST_F(FilesPageTest, ItemsGoInAsTypedDuplicatesIncluded) {
    addItems({"*.txt", "/data/Prog*/x/*.txt", "*.txt"});
    EXPECT_EQ(ui.files, (Items{"*.txt", "/data/Prog*/x/*.txt", "*.txt"}));
    EXPECT_EQ(ui.status(), kStandardStatusText);
    EXPECT_TRUE(viewsAgree());
}

TEST_F(FilesPageTest, SavedListLoadsBackWithTheSameItems) {
    addItems({"/a/*.txt", "b.log"});
    const std::string file = folder / "list.txt";
    ui.saveChoices.push_back(file);
    page().saveToFileButtonClick();
    EXPECT_EQ(readFile(file), "/a/*.txt\r\nb.log\r\n");
    EXPECT_EQ(ui.status(), "Saving to " + file);
    EXPECT_EQ(ui.dialogsShown.back(),
              (FileDialogSetup{"Save File List", "All files (*.*)|*.*|Text files (*.txt)|*.txt",
                               ".txt", "", false}));

    // Loading appends to what the list holds.
    ui.openChoices.push_back(Items{file, file});
    page().loadFromFileButtonClick();
    // The same file was chosen twice, and each load adds its two items again: 2 + 2 + 2 = 6.
    EXPECT_EQ(ui.files, (Items{"/a/*.txt", "b.log", "/a/*.txt", "b.log", "/a/*.txt", "b.log"}));
    EXPECT_EQ(ui.dialogsShown.back().title, "List File(s) to Open");
    EXPECT_TRUE(ui.dialogsShown.back().allowMultiple);
    EXPECT_TRUE(viewsAgree());
}

TEST_F(FilesPageTest, SavingOverAnOldListReplacesIt) {
    // The old content is longer than the new, 18 bytes against 5, so a write that did not cut the
    // file first would leave a tail behind.
    const std::string file = folder.file("list.txt", "old\r\nitems\r\nhere\r\n");
    addItems({"new"});
    ui.saveChoices.push_back(file);
    page().saveToFileButtonClick();
    EXPECT_EQ(readFile(file), "new\r\n");
}

TEST_F(FilesPageTest, AListThatCannotBeWrittenIsShownInABox) {
    addItems({"a"});
    // The folder "missing" does not exist, so the file cannot be created, and saving must not
    // create the folder either.
    const std::string file = folder / "missing/list.txt";
    ui.saveChoices.push_back(file);
    page().saveToFileButtonClick();
    EXPECT_EQ(ui.errors, Items{"Cannot create file " + file + " (No such file or directory)"});
    EXPECT_FALSE(exists(file));
}

TEST_F(FilesPageTest, AListThatCannotBeReadAddsNothingAndTheOthersStillLoad) {
    const std::string good = folder.file("good.txt", "x\ny");
    const std::string missing = folder / "missing.txt";
    const std::string fifo = folder / "fifo.txt";
    makeFifo(fifo);
    // The two unreadable files come first, so x and y arrive only if loading goes on after an
    // error. Opening a FIFO for reading normally waits for a writer, hence the watchdog around the
    // call.
    ui.openChoices.push_back(Items{missing, fifo, good});
    returnsWithoutWaitingOn(fifo, [&] { page().loadFromFileButtonClick(); });
    EXPECT_EQ(ui.errors, (Items{"Cannot open file " + missing + " (No such file or directory)",
                                "Cannot open file " + fifo + " (Not a regular file)"}));
    EXPECT_EQ(ui.files, (Items{"x", "y"}));
}

// A trailing blank line used to add an empty item, which a run took for
// every file of the current folder and below.
TEST_F(FilesPageTest, BlankLinesOfAListFileAddNoItem) {
    model.selectPage(Page::filesTab);
    const std::string file = folder.file("three.txt", "first\r\n\r\nthird\r\n\r\n");
    // Cleared so that the comparison below sees just the texts set by processFile: the file's name
    // first, then the standard text again.
    ui.statusTexts.clear();
    page().processFile(file);
    EXPECT_EQ(ui.files, (Items{"first", "third"}));
    EXPECT_EQ(ui.statusTexts, (Items{"Processing " + file, kStandardStatusText}));
    EXPECT_TRUE(ui.buttons.removeAllEnabled) << "the buttons follow the loaded list";
    EXPECT_TRUE(viewsAgree());

    ui.statusTexts.clear();
    page().processFile(folder.file("blank.txt", "\r\n \r\n"));
    EXPECT_EQ(ui.files.size(), 2u);
}

TEST_F(FilesPageTest, AddWithAnEmptyWildcardEditAddsNothing) {
    for (const std::string blank : {"", "  ", "\t"}) {
        page().setNewFile(blank);
        model.selectPage(Page::filesTab);
        // On the files page Enter runs Add, so both ways to the button are tried with each blank
        // text.
        model.enterPressed();
        page().addButtonClick();
        EXPECT_TRUE(ui.files.empty()) << "'" << blank << "'";
        EXPECT_EQ(ui.status(), kNewFileHint);
        page().testThenAdd(blank);
        EXPECT_TRUE(ui.files.empty()) << "nothing else adds a blank item either";
    }
    page().setNewFile(" a.txt");
    page().addButtonClick();
    EXPECT_EQ(ui.files, Items{" a.txt"}) << "a name with blanks in it stays as typed";
}

TEST_F(FilesPageTest, ClickCopiesTheHighestSelectedItemIntoTheWildcardEdit) {
    addItems({"1", "2", "3", "4", "5", "6"});
    // Indexes count from 0, so this selects "2" and "5", and the click takes the later one. The
    // filters page is still shown, yet View becomes enabled, as in the row FilesWithoutEntries of
    // the button tests.
    page().setFileSelection({1, 4});
    page().fileListClick();
    EXPECT_EQ(ui.wildcard, "5");
    EXPECT_EQ(page().newFile(), "5");
    EXPECT_TRUE(ui.buttons.viewEnabled);
}

TEST_F(FilesPageTest, RemoveDeletesTheSelectedItemsAndKeepsTheOrder) {
    model.selectPage(Page::filesTab);
    addItems({"0", "1", "2", "3", "4", "5"});
    // The indexes mean positions before anything is removed. Taking them one by one in rising
    // order would go wrong: with 1 gone, index 3 is already the item "4".
    page().setFileSelection({1, 3, 4});
    EXPECT_TRUE(ui.buttons.removeEnabled);
    model.removeButtonClick();
    EXPECT_EQ(ui.files, (Items{"0", "2", "5"}));
    EXPECT_FALSE(ui.buttons.removeEnabled);
    EXPECT_EQ(ui.status(), kStandardStatusText);

    // The removal left nothing selected. The call goes to the model directly, so it arrives
    // although the button is disabled, and it must only explain itself in the status line.
    model.removeButtonClick();
    EXPECT_EQ(ui.status(), "No items selected for deletion");
    EXPECT_EQ(ui.files.size(), 3u);
    EXPECT_TRUE(viewsAgree());
}

TEST_F(FilesPageTest, RemoveAllAsksFirst) {
    model.selectPage(Page::filesTab);
    addItems({"a", "b"});
    // Exactly one answer is queued; a second question would get Cancel from the fake.
    ui.answers = {Answer::No};
    model.removeAllButtonClick();
    EXPECT_EQ(ui.files.size(), 2u);
    EXPECT_EQ(ui.questions.back(), std::make_pair(BoxKind::Confirmation,
                                                  std::string("Clear all files - Are you sure?")));
    ui.answers = {Answer::Yes};
    model.removeAllButtonClick();
    EXPECT_TRUE(ui.files.empty());
    EXPECT_FALSE(ui.buttons.removeAllEnabled);
    EXPECT_TRUE(viewsAgree());
}

TEST_F(FilesPageTest, ViewOpensTheSelectedItemsInOrder) {
    addItems({"a", "b", "c"});
    Items opened;
    const auto open = [&](const std::string& item) { opened.push_back(item); };
    page().viewButtonClick(open);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(ui.status(), "No items selected for viewing");

    // Selected in reverse on purpose: the items open in list order, a before c, whatever the order
    // of the selection.
    page().setFileSelection({2, 0});
    page().viewButtonClick(open);
    EXPECT_EQ(opened, (Items{"a", "c"}));
    EXPECT_EQ(ui.status(), kStandardStatusText);
}

TEST_F(FilesPageTest, DroppedFilesAreAddedAndTheFilesPageShown) {
    // Gives the relative name a known base. This local is destroyed before the fixture, so the
    // process has left the folder by the time the fixture's TempDir goes.
    CurrentDirectory inFolder(folder.path());
    page().filesDropped({"/data/one.txt", "two.txt", "/data/three.txt"});
    EXPECT_EQ(ui.files, (Items{"/data/one.txt", real(folder) + "/two.txt", "/data/three.txt"}));
    EXPECT_EQ(ui.page, Page::filesTab);
    EXPECT_TRUE(ui.buttons.prevEnabled);
    EXPECT_TRUE(ui.buttons.nextEnabled);
    EXPECT_EQ(ui.broughtToUser, 1);
    EXPECT_TRUE(viewsAgree());
}

TEST_F(FilesPageTest, BrowseAddsTheChosenFilesAsAbsolutePaths) {
    CurrentDirectory inFolder(folder.path());
    ui.openChoices.push_back(Items{"/x/a.txt", "b.txt"});
    page().browseButtonClick();
    EXPECT_EQ(ui.files, (Items{"/x/a.txt", real(folder) + "/b.txt"}));
    EXPECT_EQ(ui.dialogsShown.back().title, "File(s) to Process");
    // The queue is empty by now, so the dialog returns nullopt and the list keeps its two items.
    page().browseButtonClick();  // cancelled
    EXPECT_EQ(ui.files.size(), 2u);
}

}  // namespace
}  // namespace sieveworks::test
