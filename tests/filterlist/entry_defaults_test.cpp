// The defaults constructors: the values last committed for an entry's class
// and kind, read from the settings store.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filterlist/user_object.h"
#include "filters/printable.h"
#include "settings/std_registry.h"
#include "tests/filterlist/entry_helpers.h"
#include "tests/filterlist/fake_panels.h"
#include "tests/filterlist/temp_store.h"

namespace sieveworks::test {
namespace {

// Checks what a newly built entry holds when its constructor reads a settings store, and that
// committing an entry from its panel changes what the next one built will hold. A test makes a
// store in a temporary place, optionally writes to it by key or through a panel commit, then
// builds new entries from it and compares titles, fields or property bytes. The store is the only
// link between one entry and the next, so the order matters: write or commit first, construct
// afterwards. The later tests cover stores and kinds that give no defaults, and a table filled by
// a loader instead of the store.
struct DefaultsRow {
    std::unique_ptr<TListObject> entry;
    std::string title;  // every field shows in the title or in `data`
    std::string data;   // when not empty, the entry's property bytes
};

// Builds by hand the bytes writeData should give for an end-of-line entry. The comparison is byte
// for byte, so the writes must keep the order and types the entry uses. The output kind comes last
// here, while eolEntry takes it second: eolData(0, 80, true, 2) means from 0, length 80, remove,
// to 2.
std::string eolData(int from, int fixedLength, bool removeBad, int to) {
    PropertyWriter writer;
    writer.writeString("");
    writer.writeInteger(from);
    writer.writeInteger(fixedLength);
    writer.writeBool(removeBad);
    writer.writeInteger(to);
    return writer.bytes();
}

// The same for a search entry: both texts first, then the case flag before the whole-word flag.
// Swapping the two flags would go unnoticed in rows where they are equal.
std::string searchData(const std::string& search, const std::string& replace, bool caseMatch,
                       bool wholeWord) {
    PropertyWriter writer;
    writer.writeString("");
    writer.writeString(search);
    writer.writeString(replace);
    writer.writeBool(caseMatch);
    writer.writeBool(wholeWord);
    return writer.bytes();
}

// Compares rows in two steps: the title always, the property bytes only when the row gives them. A
// row may leave its data empty only if its title shows every field.
void expectDefaults(const std::vector<DefaultsRow>& rows) {
    for (const DefaultsRow& row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(row.entry->title(), row.title);
        if (!row.data.empty()) {
            EXPECT_EQ(show(dataOf(*row.entry)), show(row.data));
        }
        // Reading defaults must leave both panel flags down; an entry with updatingPanel set would
        // answer false to hasChanged whatever the user edited.
        EXPECT_FALSE(row.entry->shownInPanel);
        EXPECT_FALSE(row.entry->updatingPanel);
    }
}

TEST(EntryDefaults, FreshStoreGivesTheBuiltInDefaults) {
    const TempStore temp;
    const SettingsStore store = temp.store();
    std::vector<DefaultsRow> rows;
    rows.push_back({std::make_unique<TNumberObject>(0, store), "Convert Tabs to Spaces (8)", ""});
    rows.push_back({std::make_unique<TNumberObject>(1, store), "Convert Spaces to Tabs (8)", ""});
    rows.push_back({std::make_unique<TNumberObject>(2, store), "Word wrap (column width 80)", ""});
    rows.push_back(
        {std::make_unique<TStringObject>(0, store), "Add text to start of lines - > ", ""});
    rows.push_back({std::make_unique<TStringObject>(1, store), "Add text at start of file - ", ""});
    rows.push_back({std::make_unique<TStringObject>(2, store), "Add text at end of file - ", ""});
    rows.push_back({std::make_unique<TLineNumberObject>(store), "Add line numbers (100,10)", ""});
    rows.push_back({std::make_unique<TSearchObject>(store), "Search and replace -  with ",
                    searchData("", "", false, false)});
    rows.push_back({std::make_unique<TEOLObject>(store), "Convert End of Lines - Unix to DOS",
                    eolData(0, 80, true, 2)});
    expectDefaults(rows);
    // Reading defaults must not create the store: its absence marks the
    // program's first start.
    EXPECT_FALSE(storeExists(store));
}

TEST(EntryDefaults, FreshTranslationTableChangesNothing) {
    const TempStore temp;
    const TUserObject table(temp.store());
    EXPECT_EQ(table.fileName, "");
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end. ASSERT stops at the first wrong cell instead of reporting up to 256 of them.
    for (int b = 0; b < 256; ++b) {
        ASSERT_EQ(table.replacements[b], toPrintable(std::string(1, static_cast<char>(b)))) << b;
    }
    // The backslash introduces escapes in cell text, so its own cell has to double it to stand for
    // one byte.
    EXPECT_EQ(table.replacements['\\'], "\\\\");
    EXPECT_EQ(table.replacements[9], "\\009");
    // Runs the table as a filter: the tab and the backslash have escaped cells, yet each must come
    // out as the single byte that went in, and so must byte 255 at the end of the table.
    EXPECT_EQ(convert(entryStage(table), "any\ttext\\\xFF"), "any\ttext\\\xFF");
}

TEST(EntryDefaults, ValuesLastCommittedAreTheNextDefaults) {
    const TempStore temp;
    const SettingsStore store = temp.store();
    FakePanels panels;
    // Plays one visit to the panel: fill it, edit it, take it back. Filling comes first because
    // panelToObject reads the whole panel, so controls the edit leaves alone must already hold the
    // entry's own values.
    const auto commit = [&](TListObject& entry, const std::function<void()>& edit) {
        entry.objectToPanel(panels);
        edit();
        entry.panelToObject(panels, store);
    };

    TNumberObject spacesToTabs(1, store);
    commit(spacesToTabs, [&] { panels.setNumber(NumberBox::numberField, 4); });
    // Tabs to spaces shares the spaces per tab; word wrap keeps its own.
    EXPECT_EQ(TNumberObject(0, store).value, 4);
    // Nothing has been committed for word wrap yet, so it still gets 80 and not the 4 just stored.
    EXPECT_EQ(TNumberObject(2, store).value, 80);

    TNumberObject wrap(2, store);
    commit(wrap, [&] { panels.setNumber(NumberBox::numberField, 100); });
    EXPECT_EQ(wrap.title(), "Word wrap (column width 100)");
    EXPECT_EQ(TNumberObject(2, store).value, 100);
    EXPECT_EQ(TNumberObject(1, store).value, 4);

    TStringObject prefix(0, store);
    // The text is stored as typed: the escape comes back as a backslash and three digits, not as a
    // tab.
    commit(prefix, [&] { panels.setText(TextBox::stringField, "\\009| "); });
    TStringObject fileEnd(2, store);
    commit(fileEnd, [&] { panels.setText(TextBox::stringField, "-- end"); });
    EXPECT_EQ(TStringObject(0, store).text, "\\009| ");
    EXPECT_EQ(TStringObject(1, store).text, "");
    EXPECT_EQ(TStringObject(2, store).text, "-- end");

    TLineNumberObject numbers(store);
    commit(numbers, [&] {
        panels.setNumber(NumberBox::firstLineNumber, 0);
        panels.setNumber(NumberBox::lineNumberIncrement, 5);
    });
    EXPECT_EQ(TLineNumberObject(store).title(), "Add line numbers (0,5)");

    TSearchObject search(store);
    // The case box is not touched, so the commit stores the false it was filled with; the expected
    // bytes below rely on that.
    commit(search, [&] {
        panels.setText(TextBox::searchString, "colour");
        panels.setText(TextBox::replaceString, "color");
        panels.setChecked(CheckBox::wholeWord, true);
    });
    EXPECT_EQ(show(dataOf(TSearchObject(store))), show(searchData("colour", "color", false, true)));

    TEOLObject eol(store);
    // All four values differ from the built-in 0, 80, true and 2, so one that was not remembered
    // would show up as its default.
    commit(eol, [&] {
        panels.setItemIndex(RadioGroup::convertFrom, 4);
        panels.setNumber(NumberBox::fixedLineLength, 132);
        panels.setChecked(CheckBox::removeExtraneous, false);
        panels.setItemIndex(RadioGroup::convertTo, 3);
    });
    EXPECT_EQ(show(dataOf(TEOLObject(store))), show(eolData(4, 132, false, 3)));

    TUserObject table(store);
    commit(table, [&] {
        panels.setGridCell('a', "A");
        // An emptied cell must be remembered as empty, not taken for a missing value and replaced
        // by the default for byte 0.
        panels.setGridCell(0, "");
        // Cells hold at most 255 characters, so 300 are cut to 255 by the time the next table
        // reads them.
        panels.setGridCell(255, std::string(300, 'x'));
    });
    const TUserObject next(store);
    EXPECT_EQ(next.replacements['a'], "A");
    EXPECT_EQ(next.replacements[0], "");
    EXPECT_EQ(next.replacements[255], std::string(255, 'x'));
    EXPECT_EQ(next.replacements['b'], "b");
}

TEST(EntryDefaults, StoredValuesAreNamedAndMaskedAsTheStoreDefines) {
    // Values written by hand, or by another copy of the program, under the
    // names of the store.
    const TempStore temp;
    const SettingsStore store = temp.store();
    regWriteInteger(store, "spacesPerTab", 3);
    regWriteInteger(store, "columnWidth", 60);
    regWriteString(store, "linePrefix", "# ");
    regWriteString(store, "fileStart", "top");
    regWriteString(store, "fileEnd", "bottom");
    // The panel's box stops at 0, but a stored number is not held to that range: the title below
    // shows -1.
    regWriteInteger(store, "lineNumberStart", -1);
    regWriteInteger(store, "lineNumberInc", 2);
    regWriteString(store, "searchString", "s");
    regWriteString(store, "replaceString", "r");
    regWriteBool(store, "caseMatch", true);
    regWriteBool(store, "wholeWord", true);
    regWriteInteger(store, "convertFrom", 1);
    regWriteInteger(store, "fixedLength", 7);
    regWriteBool(store, "removeBad", false);
    regWriteInteger(store, "convertTo", 0);
    // The key ends in the byte value in decimal, so this is the cell for 65, 'A', and its text
    // stands for byte 66, 'B'.
    regWriteString(store, "rUser_65", "\\066");

    std::vector<DefaultsRow> rows;
    rows.push_back({std::make_unique<TNumberObject>(0, store), "Convert Tabs to Spaces (3)", ""});
    rows.push_back({std::make_unique<TNumberObject>(2, store), "Word wrap (column width 60)", ""});
    rows.push_back(
        {std::make_unique<TStringObject>(0, store), "Add text to start of lines - # ", ""});
    rows.push_back(
        {std::make_unique<TStringObject>(1, store), "Add text at start of file - top", ""});
    rows.push_back(
        {std::make_unique<TStringObject>(2, store), "Add text at end of file - bottom", ""});
    rows.push_back({std::make_unique<TLineNumberObject>(store), "Add line numbers (-1,2)", ""});
    rows.push_back({std::make_unique<TSearchObject>(store), "Search and replace - s with r",
                    searchData("s", "r", true, true)});
    rows.push_back({std::make_unique<TEOLObject>(store), "Convert End of Lines - Mac to Unix",
                    eolData(1, 7, false, 0)});
    expectDefaults(rows);
    EXPECT_EQ(TUserObject(store).replacements[65], "\\066");
}

// A value of another type counts as absent, and only for its own key: the width is 80 again, the
// prefix "> " and the flag true. Nothing is converted, so the integer 5 does not become the text
// "5".
TEST(EntryDefaults, ValueOfTheWrongKindReadsAsTheDefault) {
    const TempStore temp;
    const SettingsStore store = temp.store();
    regWriteString(store, "columnWidth", "wide");
    regWriteInteger(store, "linePrefix", 5);
    regWriteString(store, "removeBad", "no");
    EXPECT_EQ(TNumberObject(2, store).value, 80);
    EXPECT_EQ(TStringObject(0, store).text, "> ");
    EXPECT_TRUE(TEOLObject(store).removeBad);
}

TEST(EntryDefaults, UnusableStoreLeavesBlankValuesAndRemembersNothing) {
    const TempStore temp;
    const SettingsStore store = temp.store();
    { std::ofstream(store.file()) << "not json at all"; }
    // When the store cannot be opened, the constructors leave zeros, empty texts and false flags.
    // That differs from a store that does not exist yet, where word wrap would get 80 and not 0.
    EXPECT_FALSE(TListObject::start_reg(store));
    EXPECT_EQ(TNumberObject(2, store).value, 0);
    EXPECT_EQ(TStringObject(0, store).text, "");
    EXPECT_EQ(TLineNumberObject(store).title(), "Add line numbers (0,0)");
    EXPECT_EQ(show(dataOf(TSearchObject(store))), show(searchData("", "", false, false)));
    EXPECT_EQ(show(dataOf(TEOLObject(store))), show(eolData(0, 0, false, 0)));
    const TUserObject table(store);
    for (const std::string& cell : table.replacements) ASSERT_EQ(cell, "");

    // The entry still takes the panel's values; the file is left alone.
    FakePanels panels;
    TNumberObject wrap(2, store);
    wrap.objectToPanel(panels);
    panels.setNumber(NumberBox::numberField, 72);
    wrap.panelToObject(panels, store);
    EXPECT_EQ(wrap.value, 72);
    // Reads the file back whole: the commit changed the entry to 72 but must not overwrite a file
    // it could not read.
    std::ifstream file(store.file());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "not json at all");
}

TEST(EntryDefaults, KindsOutsideTheirTablesReadAndRememberNothing) {
    const TempStore temp;
    const SettingsStore store = temp.store();
    FakePanels panels;
    // The kinds tested elsewhere are 0 to 2. For 3 and 7 registryEntry gives no key, so there is
    // nothing to read a default from or to write a commit to.
    TNumberObject number(3, store);
    TStringObject text(7, store);
    EXPECT_EQ(number.value, 0);
    EXPECT_EQ(text.text, "");
    EXPECT_EQ(number.registryEntry(), "");
    EXPECT_EQ(text.registryEntry(), "");
    number.objectToPanel(panels);
    number.panelToObject(panels, store);
    text.objectToPanel(panels);
    panels.setText(TextBox::stringField, "x");
    text.panelToObject(panels, store);
    EXPECT_EQ(text.text, "x");
    // Two commits have run by now, and neither may have created the store.
    EXPECT_FALSE(storeExists(store));
}

TEST(EntryDefaults, TranslationFromAFileStartsBlank) {
    // Cells the file leaves out delete their bytes, unlike a table made from
    // the menu, which starts from the defaults.
    std::string loadedPath;
    // The loader runs inside the constructor, after fileName is set, and writes straight into the
    // entry's cells.
    const TUserObject table("/tables/Upper.udt", [&](TUserObject& entry, const std::string& path) {
        loadedPath = path;
        EXPECT_EQ(entry.fileName, path);
        entry.replacements['a'] = "A";
    });
    EXPECT_EQ(loadedPath, "/tables/Upper.udt");
    // The title drops both the directory and the extension of the path.
    EXPECT_EQ(table.title(), "Upper - User defined translation");
    // Only 'a' has a cell text; 'b' and 'c' meet blank cells and vanish, so "abc" shrinks to "A".
    EXPECT_EQ(convert(entryStage(table), "abc"), "A");

    const auto failing = [](TUserObject&, const std::string&) {
        throw std::runtime_error("Range check error");
    };
    // The loader's exception leaves the constructor, so a failed load yields no entry at all, not
    // a half-filled one.
    EXPECT_THROW(TUserObject("bad.udt", failing), std::runtime_error);
}

}  // namespace
}  // namespace sieveworks::test
