/*
 * Checks the menu table first as data and then as behaviour. The data test flattens the whole menu
 * bar into lines and compares them with one expected list. The other tests find items by their
 * captions, run them against a model with a fake user interface, and look at the entries, dialogs
 * or rebuilds that result. The value returned by runMenuCommand matters as much as the effect,
 * since false leaves the command to the caller.
 */
#include "app/menu_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filterlist/description_object.h"
#include "tests/app/fakes.h"

namespace sieveworks::test {
namespace {

// Every item as "Menu/Submenu/Caption", with " [shortcut]" and " - hint"
// when it has them; separators as "Menu/-", the file slot as "Menu/*".
void flatten(const std::string& path, std::span<const MenuItem> items,
             std::vector<std::string>& out) {
    // The special kinds are tested first, so a caption, shortcut or hint set on a separator or on
    // the file slot would not show up in the listing.
    for (const MenuItem& item : items) {
        if (item.command == MenuCommand::separator) {
            out.push_back(path + "-");
        } else if (item.command == MenuCommand::translationFiles) {
            out.push_back(path + "*");
        } else if (item.command == MenuCommand::submenu) {
            // The submenu adds no line of its own; its caption lives on in the path of its items.
            // "&Convert/" becomes "&Convert/&Character cAsE/", and the first line under it is
            // "&Convert/&Character cAsE/&UPPERCASE". A submenu without items would therefore leave
            // no trace.
            flatten(path + std::string(item.caption) + "/", item.submenu, out);
        } else {
            std::string line = path + std::string(item.caption);
            // The shortcut goes before the hint, and an empty one leaves no brackets, so
            // "&Convert/&Tabs to spaces [Ctrl+T]" has a shortcut and no hint.
            if (!item.shortcut.empty()) line += " [" + std::string(item.shortcut) + "]";
            if (!item.hint.empty()) line += " - " + std::string(item.hint);
            out.push_back(line);
        }
    }
}

// Walks the menus in display order and finishes each submenu before the item after it, so a line's
// position in the result stands for its place on screen.
std::vector<std::string> listing() {
    std::vector<std::string> lines;
    for (const Menu& menu : menuBar()) flatten(std::string(menu.caption) + "/", menu.items, lines);
    return lines;
}

TEST(MenuTableTest, TheMenuBarListsEveryItemInItsPlace) {
    // Captions keep their ampersands, so a moved access key counts as a difference. The three
    // separators of the File menu give equal lines, and just their positions tell whether one has
    // moved.
    const std::vector<std::string> expected = {
        "&File/&New... [Ctrl+N] - Clears all filters and files",
        "&File/&Open... [Ctrl+O] - Open an existing filter list",
        "&File/&Insert... - Insert an existing filter list at the cursor position",
        "&File/&Save [Ctrl+S] - Save the filter list",
        "&File/Save &as... - Save the filter list with a new name",
        "&File/-",
        "&File/Pre&view [Ctrl+Shift+P] - Show what the filter list does to a sample",
        "&File/-",
        "&File/&Print... - Prints the filter list, file list and file options settings",
        "&File/Printer &setup... - Select which printer to use and its options",
        "&File/-",
        "&File/E&xit - Leave Sieveworks",
        "&Convert/End of &line characters [Ctrl+E]",
        "&Convert/&IBM drawing characters",
        "&Convert/&Tabs to spaces [Ctrl+T]",
        "&Convert/&Spaces to tabs",
        "&Convert/&Character cAsE/&UPPERCASE",
        "&Convert/&Character cAsE/&lowercase",
        "&Convert/&Character cAsE/&Title Case",
        "&Convert/&Character cAsE/&Sentence case",
        "&Convert/&Character cAsE/tOGGLE &cASE",
        "&Convert/Collating s&equence/&ASCII => EBCDIC",
        "&Convert/Collating s&equence/&EBCDIC => ASCII",
        "&Convert/&OEM <=> ANSI/&OEM => ANSI",
        "&Convert/&OEM <=> ANSI/&ANSI => OEM",
        "&Convert/&OEM <=> ANSI/&Windows-1252 => UTF-8",
        "&Convert/&OEM <=> ANSI/&UTF-8 => Windows-1252",
        "&Remove/Blanks from &start of line",
        "&Remove/Blanks from &end of line",
        "&Remove/Blank &lines",
        "&Remove/Multiple &whitespace",
        "&Remove/-",
        "&Remove/&HTML and SGML",
        "&Remove/Bac&kspaces/&Remove entirely",
        "&Remove/Bac&kspaces/Re&solve",
        "&Remove/-",
        "&Remove/&Binary characters",
        "&Remove/&ANSI codes",
        "&Special/&Search and replace [Ctrl+H]",
        "&Special/&Word wrap [Ctrl+W]",
        "&Special/Add line &numbers [Ctrl+L]",
        "&Special/-",
        "&Special/Add text to start of &lines",
        "&Special/&Add text at start of file",
        "&Special/Add text at &end of file",
        "&User defined/&New translation [Ctrl+U]",
        "&User defined/*",
        "&User defined/-",
        "&User defined/&Refresh list [F5] - Re-read the list of available translations",
        "&Tools/&Clipboard viewer - Very useful for showing the current clipboard contents",
        "&Tools/&Notepad - Edit simple text files",
        "&Tools/&Wordpad - Simple word processor",
        "&Tools/C&haracter map - Shows how characters are mapped to numbers and keypresses",
        "&Help/&User manual [F1] - Detailed information about how to use Sieveworks",
        "&Help/&What's new - What's new in this version of Sieveworks",
        "&Help/&Licence agreement - Conditions of use",
        "&Help/Other &products - Information about other Marrowgate products",
        "&Help/&Corporate modifications - Look here if you need a new filter created",
        "&Help/-",
        "&Help/&Sieveworks home page - Detailed information about Sieveworks",
        "&Help/&Marrowgate on the Web - Visit Marrowgate's home page to download other utilities",
        "&Help/Send &e-mail to Marrowgate support - To report bugs or provide feedback",
        "&Help/-",
        "&Help/&About Sieveworks... - Show version information",
    };
    // Comparing the complete lists catches a missing, extra or reordered item; a new menu item
    // needs its line in the list above.
    EXPECT_EQ(listing(), expected);
}

// Follows the captions in path from index depth downwards, one level of menu for each call. The
// depth must be less than the length of the path. For "&Convert", "&Character cAsE", "&UPPERCASE"
// the call with depth 1 finds the submenu, and the call with depth 2 finds the last caption and
// returns its item.
const MenuItem* findItem(std::span<const MenuItem> items, const std::vector<std::string>& path,
                         std::size_t depth) {
    for (const MenuItem& item : items) {
        if (item.caption != path[depth]) continue;
        // The last caption may name a submenu as well as a command; both are returned in the same
        // way.
        if (depth + 1 == path.size()) return &item;
        // The first item with a matching caption decides: if the rest of the path is not below it,
        // the result is null and later items are not tried. An item without a submenu gives an
        // empty span and so null too.
        return findItem(item.submenu, path, depth + 1);
    }
    return nullptr;
}

// Finds an item by its menu's caption followed by at least one caption below it. The search starts
// at index 1 because index 0 is used up here on the menu, so a path with the menu alone is not
// allowed.
const MenuItem& itemAt(const std::vector<std::string>& path) {
    for (const Menu& menu : menuBar()) {
        if (menu.caption != path[0]) continue;
        if (const MenuItem* item = findItem(menu.items, path, 1)) return *item;
    }
    // Throwing keeps the return type a plain reference and names the caption that was not found,
    // so a renamed item is easy to trace.
    throw std::runtime_error("no menu item " + path.back());
}

// Each test gets a new fixture and with it a new model, so entries added by one test are not seen
// by another.
class MenuCommandTest : public ::testing::Test, public ModelFixture {};

// The tag of each item is the kind of the entry it adds: the entry's class,
// and for the parameterless filters the title of that kind.
TEST_F(MenuCommandTest, EachItemAddsItsOwnEntryAboveOutput) {
    struct Row {
        std::vector<std::string> path;
        std::string className;
        std::string title;  // checked when not empty
    };
    // The titles also pin the starting values of new entries: tabs of 8, a wrap column of 80, line
    // numbers from 100 in steps of 10, and "> " as the line prefix. Rows with an empty title check
    // the class alone.
    const std::vector<Row> rows = {
        {{"&Convert", "End of &line characters"}, "TEOLObject", ""},
        {{"&Convert", "&IBM drawing characters"},
         "TDescriptionObject",
         "Convert IBM drawing characters"},
        {{"&Convert", "&Tabs to spaces"}, "TNumberObject", "Convert Tabs to Spaces (8)"},
        {{"&Convert", "&Spaces to tabs"}, "TNumberObject", "Convert Spaces to Tabs (8)"},
        {{"&Convert", "&Character cAsE", "&UPPERCASE"},
         "TDescriptionObject",
         "Convert to UPPERCASE"},
        {{"&Convert", "&Character cAsE", "&lowercase"},
         "TDescriptionObject",
         "Convert to lowercase"},
        {{"&Convert", "&Character cAsE", "&Title Case"},
         "TDescriptionObject",
         "Convert to Title Case"},
        {{"&Convert", "&Character cAsE", "&Sentence case"},
         "TDescriptionObject",
         "Convert to Sentence Case"},
        {{"&Convert", "&Character cAsE", "tOGGLE &cASE"}, "TDescriptionObject", "tOGGLE cASE"},
        {{"&Convert", "Collating s&equence", "&ASCII => EBCDIC"},
         "TDescriptionObject",
         "Convert ASCII => EBCDIC"},
        {{"&Convert", "Collating s&equence", "&EBCDIC => ASCII"},
         "TDescriptionObject",
         "Convert EBCDIC => ASCII"},
        {{"&Convert", "&OEM <=> ANSI", "&OEM => ANSI"},
         "TDescriptionObject",
         "Convert OEM => ANSI"},
        {{"&Convert", "&OEM <=> ANSI", "&ANSI => OEM"},
         "TDescriptionObject",
         "Convert ANSI => OEM"},
        {{"&Convert", "&OEM <=> ANSI", "&Windows-1252 => UTF-8"},
         "TDescriptionObject",
         "Convert Windows-1252 => UTF-8"},
        {{"&Convert", "&OEM <=> ANSI", "&UTF-8 => Windows-1252"},
         "TDescriptionObject",
         "Convert UTF-8 => Windows-1252"},
        {{"&Remove", "Blanks from &start of line"},
         "TDescriptionObject",
         "Remove blanks from Start of Line"},
        {{"&Remove", "Blanks from &end of line"},
         "TDescriptionObject",
         "Remove blanks from End of Line"},
        {{"&Remove", "Blank &lines"}, "TDescriptionObject", "Remove blank lines"},
        {{"&Remove", "Multiple &whitespace"}, "TDescriptionObject", "Remove multiple whitespace"},
        {{"&Remove", "&HTML and SGML"}, "TDescriptionObject", "Remove HTML and SGML"},
        {{"&Remove", "Bac&kspaces", "&Remove entirely"}, "TDescriptionObject", "Remove backspaces"},
        {{"&Remove", "Bac&kspaces", "Re&solve"}, "TDescriptionObject", "Resolve backspaces"},
        {{"&Remove", "&Binary characters"}, "TDescriptionObject", "Remove binary characters"},
        {{"&Remove", "&ANSI codes"}, "TDescriptionObject", "Remove ANSI codes"},
        {{"&Special", "&Search and replace"}, "TSearchObject", ""},
        {{"&Special", "&Word wrap"}, "TNumberObject", "Word wrap (column width 80)"},
        {{"&Special", "Add line &numbers"}, "TLineNumberObject", "Add line numbers (100,10)"},
        {{"&Special", "Add text to start of &lines"},
         "TStringObject",
         "Add text to start of lines - > "},
        {{"&Special", "&Add text at start of file"},
         "TStringObject",
         "Add text at start of file - "},
        {{"&Special", "Add text at &end of file"}, "TStringObject", "Add text at end of file - "},
        {{"&User defined", "&New translation"}, "TUserObject", ""},
    };
    for (const Row& row : rows) {
        const MenuItem& item = itemAt(row.path);
        SCOPED_TRACE(row.path.back());
        // Assertions that end the test are used up to the count, because the index worked out
        // below means nothing if no entry was added.
        ASSERT_TRUE(menuItemAvailable(item));
        // The list is not reset between rows, so it grows by one each time and the count has to be
        // compared with the one just before.
        const int before = model.filterList().count();
        ASSERT_TRUE(runMenuCommand(model, item));
        ASSERT_EQ(model.filterList().count(), before + 1);
        // The output entry is last, at count - 1. After the first row the list is input, new
        // entry, output: the count is 3 and the new entry is at 1.
        const int added = model.filterList().count() - 2;  // just above "<output>"
        EXPECT_EQ(model.filterList().item(added).className(), row.className);
        if (!row.title.empty()) {
            EXPECT_EQ(model.filterList().lineText(added), row.title);
        }
    }
    EXPECT_TRUE(viewsAgree());
}

TEST_F(MenuCommandTest, PrintingToolsHelpAndExitAreLeftToTheFrontEnd) {
    // Available, but not the model's to carry out.
    for (const std::vector<std::string>& path :
         std::vector<std::vector<std::string>>{{"&File", "&Print..."},
                                               {"&File", "Printer &setup..."},
                                               {"&Tools", "&Notepad"},
                                               {"&Help", "&User manual"},
                                               {"&Help", "&About Sieveworks..."},
                                               {"&File", "E&xit"}}) {
        EXPECT_TRUE(menuItemAvailable(itemAt(path))) << path.back();
        // False means not handled here, which is different from unavailable: the line above shows
        // that the same item is enabled.
        EXPECT_FALSE(runMenuCommand(model, itemAt(path))) << path.back();
    }
    // Exit is among the items run, yet no request to quit has reached the user interface, and the
    // list still has just its two fixed entries.
    EXPECT_EQ(ui.quitRequests, 0);
    EXPECT_EQ(modelLines(), (std::vector<std::string>{"<input>", "<output>"}));
}

TEST_F(MenuCommandTest, RefreshListRebuildsTheUserDefinedMenu) {
    // Compared with a count taken here, because setting up the model may already have rebuilt the
    // menu.
    const int before = ui.menuRebuilds;
    EXPECT_TRUE(runMenuCommand(model, itemAt({"&User defined", "&Refresh list"})));
    EXPECT_EQ(ui.menuRebuilds, before + 1);
}

TEST_F(MenuCommandTest, TheFileCommandsReachTheDocument) {
    // Queued ahead of the command, since a question asked during the call needs its answer at
    // once.
    ui.answers = {Answer::Yes};
    // Gives New something to clear; with an empty list the check below would hold even if the
    // command did nothing.
    addUppercase();
    EXPECT_TRUE(runMenuCommand(model, itemAt({"&File", "&New..."})));
    EXPECT_EQ(modelLines(), (std::vector<std::string>{"<input>", "<output>"}));
    // Straight after New, Save brings up the same dialog as Save as.
    for (const auto& [caption, title] :
         std::vector<std::pair<std::string, std::string>>{{"&Open...", "Open Filter List"},
                                                          {"&Insert...", "Insert Filter List"},
                                                          {"&Save", "Save Filter List"},
                                                          {"Save &as...", "Save Filter List"}}) {
        // Dialogs of the round before are dropped, so the count of one below belongs to this
        // command.
        ui.dialogsShown.clear();
        EXPECT_TRUE(runMenuCommand(model, itemAt({"&File", caption})));
        // Ends the test if no dialog came up, because the next line reads the first element.
        ASSERT_EQ(ui.dialogsShown.size(), 1u) << caption;
        EXPECT_EQ(ui.dialogsShown[0].title, title);
    }
    EXPECT_TRUE(viewsAgree());
}

}  // namespace
}  // namespace sieveworks::test
