// The panel side of the entries: what objectToPanel shows, what panelToObject
// takes back, and when hasChanged answers true.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filterlist/description_object.h"
#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filterlist/user_object.h"
#include "tests/filterlist/entry_helpers.h"
#include "tests/filterlist/fake_panels.h"
#include "tests/filterlist/temp_store.h"

namespace sieveworks::test {
namespace {

using Check = std::function<void(const FakePanels&)>;
using Edit = std::function<void(FakePanels&)>;

// Drives entries against fake panels through the cycle a user causes: objectToPanel fills the
// controls and brings the panel to front, an edit changes a control, hasChanged compares the
// controls with the entry, and panelToObject copies them back and disables the panel. While an
// entry fills its panel, updatingPanel makes hasChanged answer false, so change events raised by
// the filling do not count as edits. Tables of rows run the same steps over many kinds of entry.
// The last tests cover what the controls do by themselves: dimming, length captions, and the
// limits of number boxes.
std::unique_ptr<TUserObject> tableWith(int byteValue, std::string cell) {
    auto table = std::make_unique<TUserObject>();
    // Each cell gets a text of its own, c0 to c255, so a table shown or read one row off cannot
    // pass. The chosen cell is replaced afterwards, or the loop would overwrite it.
    for (int b = 0; b < 256; ++b) table->replacements[b] = "c" + std::to_string(b);
    table->replacements[byteValue] = std::move(cell);
    return table;
}

// A row owns its entry through a unique_ptr, so rows can be moved but not copied. The check
// receives the panels after the entry has filled them.
struct ShowRow {
    std::string name;
    std::unique_ptr<TListObject> entry;
    Panel panel;
    Check shown;
};

// Builds a new set of entries on each call, so a test that commits or alters them cannot affect
// another.
std::vector<ShowRow> showRows() {
    std::vector<ShowRow> rows;
    // A fixed line has no values to show, so only the choice of panel is tested.
    rows.push_back({"fixed line", std::make_unique<TListObject>("<input>"), Panel::pnOtherPanel,
                    [](const FakePanels&) {}});
    rows.push_back({"upper case", std::make_unique<TDescriptionObject>(5), Panel::pnDescPanel,
                    [](const FakePanels& p) {
                        EXPECT_EQ(p.memoText(Memo::filterDescription),
                                  "Converts all text to UPPERCASE");
                    }});
    rows.push_back({"spaces to tabs", std::make_unique<TNumberObject>(1, 3), Panel::pnNumberPanel,
                    [](const FakePanels& p) {
                        EXPECT_EQ(p.caption(Label::numberLabel), "&Spaces per Tab");
                        // Checks the text in the box; number() would also pass for a differently
                        // written 3, such as "003".
                        EXPECT_EQ(p.numberText(NumberBox::numberField), "3");
                        EXPECT_EQ(p.hint(NumberBox::numberField), "Use this many spaces per tab");
                        EXPECT_EQ(p.memoText(Memo::numberPanelDescription),
                                  "Reduces spaces into the appropriate number of tabs. There are "
                                  "usually 8 spaces per tab. This filter is used to make files "
                                  "smaller");
                    }});
    rows.push_back(
        {"line prefix", stringEntry(0, "\\009> "), Panel::pnStringPanel, [](const FakePanels& p) {
             EXPECT_EQ(p.caption(Label::stringLabel), "&Line start text");
             EXPECT_EQ(p.text(TextBox::stringField), "\\009> ");
             EXPECT_EQ(p.hint(TextBox::stringField), "Add this text to the start of every line");
             EXPECT_EQ(p.memoText(Memo::stringPanelDescription),
                       "Adds the text to the start of every line. Useful for adding "
                       "email reply quotes eg. '> ' to every line");
         }});
    rows.push_back({"line numbers", std::make_unique<TLineNumberObject>(30, 7),
                    Panel::pnLineNumberPanel, [](const FakePanels& p) {
                        EXPECT_EQ(p.number(NumberBox::firstLineNumber), 30);
                        EXPECT_EQ(p.number(NumberBox::lineNumberIncrement), 7);
                    }});
    // The lengths count bytes, not typed characters: the replacement is eight characters long but
    // its two escapes stand for two bytes. With 3 against 2, the warning has to appear.
    rows.push_back({"search", searchEntry("abc", "\\013\\010", true, false), Panel::pnSearchPanel,
                    [](const FakePanels& p) {
                        EXPECT_EQ(p.text(TextBox::searchString), "abc");
                        EXPECT_EQ(p.text(TextBox::replaceString), "\\013\\010");
                        EXPECT_EQ(p.caption(Label::searchStringLength), "3");
                        EXPECT_EQ(p.caption(Label::replaceStringLength), "2");
                        EXPECT_EQ(p.caption(Label::mismatchWarning),
                                  "Warning: Lengths of Search and Replace string do not match");
                        EXPECT_TRUE(p.checked(CheckBox::caseSensitiveMatch));
                        EXPECT_FALSE(p.checked(CheckBox::wholeWord));
                    }});
    // Input kind 2 does not use the record length, yet the box must still show 64; otherwise a
    // commit would read back some other number and lose it.
    rows.push_back(
        {"end of line", eolEntry(2, 1, 64, false), Panel::pnEOLPanel, [](const FakePanels& p) {
             EXPECT_EQ(p.itemIndex(RadioGroup::convertFrom), 2);
             EXPECT_EQ(p.itemIndex(RadioGroup::convertTo), 1);
             EXPECT_EQ(p.number(NumberBox::fixedLineLength), 64);
             EXPECT_FALSE(p.checked(CheckBox::removeExtraneous));
         }});
    rows.push_back(
        {"translation", tableWith(65, "\\066"), Panel::pnUserPanel, [](const FakePanels& p) {
             EXPECT_EQ(p.gridCell(65), "\\066");
             // Cells 0 and 255 are the ends of the grid, where a loop that starts late or stops
             // early would leave a gap.
             EXPECT_EQ(p.gridCell(0), "c0");
             EXPECT_EQ(p.gridCell(255), "c255");
         }});
    return rows;
}

TEST(EntryPanels, ShowFillsEnablesAndBringsToFrontThenCommitDisables) {
    const TempStore temp;
    for (ShowRow& row : showRows()) {
        SCOPED_TRACE(row.name);
        FakePanels panels;
        // With another panel in front, the check on front() shows that objectToPanel moved its own
        // forward. The upper case row is the exception, since this is its own panel.
        panels.bringToFront(Panel::pnDescPanel);  // whatever was in front before
        row.entry->objectToPanel(panels);
        EXPECT_EQ(panels.front(), row.panel);
        EXPECT_TRUE(panels.panelEnabled(row.panel));
        // The flag has to be down again after filling, or later edits would go unnoticed.
        EXPECT_FALSE(row.entry->updatingPanel);
        row.shown(panels);
        // An entry that has just been shown must equal its controls; a difference here would mark
        // the list changed merely because a line was selected.
        EXPECT_FALSE(row.entry->hasChanged(panels));

        row.entry->panelToObject(panels, temp.store());
        // Committing disables the panel but leaves it in front; another entry's objectToPanel is
        // what replaces it.
        EXPECT_EQ(panels.front(), row.panel);
        EXPECT_FALSE(panels.panelEnabled(row.panel));
        EXPECT_FALSE(row.entry->hasChanged(panels));
    }
}

TEST(EntryPanels, HasChangedIsFalseWhileAnEntryFillsItsPanel) {
    // Filling the controls raises their change events; the main window asks
    // hasChanged then, and must not mark the list changed for it.
    for (ShowRow& row : showRows()) {
        SCOPED_TRACE(row.name);
        FakePanels panels;
        int events = 0;
        // The callback has to be in place before the filling starts, since it asks hasChanged in
        // the middle of it. At that moment some controls already hold new values and others old
        // ones, so a plain comparison would find differences.
        panels.changed = [&] {
            ++events;
            EXPECT_FALSE(row.entry->hasChanged(panels));
        };
        row.entry->objectToPanel(panels);
        // Shows that the callback really ran; without events the check inside it would prove
        // nothing. The two panels left out are not required to raise any.
        if (row.panel != Panel::pnOtherPanel && row.panel != Panel::pnDescPanel) {
            EXPECT_GT(events, 0);
        }
    }
}

TEST(EntryPanels, PanelTextsByKind) {
    // The pointer is to TDescriptionObject, the common base of number and string entries, so the
    // texts are reached through virtual calls.
    struct Row {
        std::unique_ptr<TDescriptionObject> entry;
        std::string fieldName, fieldHint, description;
    };
    std::vector<Row> rows;
    rows.push_back({std::make_unique<TNumberObject>(0, 8), "&Spaces per Tab",
                    "Use this many spaces per tab",
                    "Expands tabs out into the equivalent number of spaces, usually 8. This filter "
                    "is used to make files easier to process with programs that support differing "
                    "tab sizes"});
    rows.push_back({std::make_unique<TNumberObject>(2, 80), "&Column width",
                    "Wrap text at this column",
                    "This filter reformats text that is wider than the specified column width. "
                    "Use it when text has been formatted without line feeds.\r\n\r\nThe line feed "
                    "added by this filter is a DOS CR/LF pair, so you may need to follow it with "
                    "a Convert End of Lines filter"});
    // Kind 3 is past the end of the number kinds; it must give empty texts, not those of a
    // neighbouring kind. The string row with -1 tests the same below the range.
    rows.push_back({std::make_unique<TNumberObject>(3, 8), "", "", ""});
    rows.push_back({stringEntry(1, ""), "&File start text",
                    "Add this text to the start of every file",
                    "Adds the text to the start of each file. This filter should be positioned at "
                    "the top of the filter list ie just after <input>"});
    rows.push_back({stringEntry(2, ""), "&File end text", "Add this text to the end of every file",
                    "Adds the text to the end of each file. This filter should be positioned at "
                    "the bottom of the filter list ie just before <ouput>\r\n\r\nUseful for "
                    "adding copyright messages to the end of HTML files"});
    rows.push_back({stringEntry(-1, ""), "", "", ""});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fieldName);
        // Seen through its base class, as the list sees it, an entry still
        // describes its own kind.
        EXPECT_EQ(row.entry->description(), row.description);
        FakePanels panels;
        // Old captions are planted first, so the rows expecting an empty caption pass only if the
        // entry writes it, not if it skips the label.
        panels.setCaption(Label::numberLabel, "stale");
        panels.setCaption(Label::stringLabel, "stale");
        row.entry->objectToPanel(panels);
        // Number and string entries share this loop; the panel in front tells which set of
        // controls to look at.
        const bool number = panels.front() == Panel::pnNumberPanel;
        EXPECT_EQ(panels.caption(number ? Label::numberLabel : Label::stringLabel), row.fieldName);
        EXPECT_EQ(number ? panels.hint(NumberBox::numberField) : panels.hint(TextBox::stringField),
                  row.fieldHint);
        EXPECT_EQ(
            panels.memoText(number ? Memo::numberPanelDescription : Memo::stringPanelDescription),
            row.description);
    }
}

TEST(EntryPanels, DescriptionsOfParameterlessKinds) {
    const std::vector<std::pair<int, std::string>> rows = {
        {9, "tOGGLES tHE cASE of all text"},
        {15,
         "Converts IBM drawing characters (commonly used to draw lines and boxes) to standard "
         "ASCII characters (+ - and |) that all computers can display"},
        {16,
         "Remove HTML and SGML markup tags ie everything in <> brackets. HTML is a specialised "
         "form of SGML, both use tags surrounded by <> characters.\r\n\r\nUse this filter to "
         "convert HTML documents to a readable format"},
        {20, "UUEncode text. Usually used for transmitting binary files inside an email"},
        {0, "<error>"},
        {23, "<error>"},
    };
    for (const auto& [kind, text] : rows) {
        FakePanels panels;
        // The entry is a temporary that is gone by the next statement, so the memo is read without
        // it.
        TDescriptionObject(kind).objectToPanel(panels);
        EXPECT_EQ(panels.memoText(Memo::filterDescription), text) << kind;
    }
    // Every kind from 1 to 22 must have a description, which with the rows for 0 and 23 pins down
    // both ends of the range.
    for (int kind = 1; kind <= 22; ++kind) {
        EXPECT_NE(TDescriptionObject(kind).description(), "<error>") << kind;
    }
}

// One edit by the user and whether it should count as a change to the entry.
struct ChangeRow {
    std::string name;
    std::unique_ptr<TListObject> entry;
    Edit edit;
    bool changes;
};

TEST(EntryPanels, HasChangedSeesEveryControlOfThePanel) {
    std::vector<ChangeRow> rows;
    // Takes a function that makes the entry so that rows of different classes all turn into the
    // base pointer here. The expected answer is true unless a row says otherwise.
    const auto add = [&](std::string name, std::function<std::unique_ptr<TListObject>()> make,
                         Edit edit, bool changes = true) {
        rows.push_back({std::move(name), make(), std::move(edit), changes});
    };
    // The edit touches a control of another panel, which must not matter to an entry without
    // values.
    add(
        "fixed line", [] { return std::make_unique<TListObject>("<output>"); },
        [](FakePanels& p) { p.setNumber(NumberBox::numberField, 3); }, false);
    add(
        "parameterless", [] { return std::make_unique<TDescriptionObject>(5); },
        [](FakePanels& p) { p.setText(TextBox::stringField, "x"); }, false);
    add(
        "number", [] { return std::make_unique<TNumberObject>(2, 80); },
        [](FakePanels& p) { p.setNumber(NumberBox::numberField, 81); });
    // The box is compared as a number: "080" reads as 80, so retyping the same value in another
    // form is no change.
    add(
        "number typed back", [] { return std::make_unique<TNumberObject>(2, 80); },
        [](FakePanels& p) { p.typeNumber(NumberBox::numberField, "080"); }, false);
    // Only the trailing space goes away, so a comparison that trimmed its texts would miss this
    // edit.
    add(
        "text", [] { return stringEntry(0, "> "); },
        [](FakePanels& p) { p.setText(TextBox::stringField, ">"); });
    // The length 3 is given because a string made from the literal alone would end at the zero
    // byte and equal the old "> ". A comparison that stops at a zero byte would miss the
    // difference.
    add(
        "text byte for byte", [] { return stringEntry(0, "> "); },
        [](FakePanels& p) { p.setText(TextBox::stringField, std::string("> \0", 3)); });
    add(
        "first line number", [] { return std::make_unique<TLineNumberObject>(100, 10); },
        [](FakePanels& p) { p.setNumber(NumberBox::firstLineNumber, 110); });
    add(
        "increment", [] { return std::make_unique<TLineNumberObject>(100, 10); },
        [](FakePanels& p) { p.setNumber(NumberBox::lineNumberIncrement, 15); });
    // Only the case differs, and it counts even though the entry itself does not match case.
    add(
        "search text", [] { return searchEntry("a", "b"); },
        [](FakePanels& p) { p.setText(TextBox::searchString, "A"); });
    add(
        "replace text", [] { return searchEntry("a", "b"); },
        [](FakePanels& p) { p.setText(TextBox::replaceString, "bb"); });
    add(
        "case", [] { return searchEntry("a", "b"); },
        [](FakePanels& p) { p.setChecked(CheckBox::caseSensitiveMatch, true); });
    // Starts with the box checked and clears it, the opposite direction to the row for case.
    add(
        "whole word", [] { return searchEntry("a", "b", true, true); },
        [](FakePanels& p) { p.setChecked(CheckBox::wholeWord, false); });
    add(
        "input kind", [] { return eolEntry(0, 2); },
        [](FakePanels& p) { p.setItemIndex(RadioGroup::convertFrom, 1); });
    add(
        "output kind", [] { return eolEntry(0, 2); },
        [](FakePanels& p) { p.setItemIndex(RadioGroup::convertTo, 3); });
    // Uses input kind 4, the one for which the length box is enabled.
    add(
        "record length", [] { return eolEntry(4, 2, 80); },
        [](FakePanels& p) { p.setNumber(NumberBox::fixedLineLength, 81); });
    add(
        "remove bad", [] { return eolEntry(0, 2, 80, true); },
        [](FakePanels& p) { p.setChecked(CheckBox::removeExtraneous, false); });
    add(
        "grid cell", [] { return tableWith(200, "x"); },
        [](FakePanels& p) { p.setGridCell(200, "y"); });
    // Byte 255 is the last cell compared; a loop ending one short would answer false here.
    add(
        "last grid cell", [] { return tableWith(255, "x"); },
        [](FakePanels& p) { p.setGridCell(255, ""); });

    for (ChangeRow& row : rows) {
        SCOPED_TRACE(row.name);
        FakePanels panels;
        row.entry->objectToPanel(panels);
        // Must hold before the edit, so that a true answer afterwards can only come from the edit.
        ASSERT_FALSE(row.entry->hasChanged(panels));
        row.edit(panels);
        EXPECT_EQ(row.entry->hasChanged(panels), row.changes);
        // The flag outranks a real difference: the edit is still in the controls, but the answer
        // becomes false.
        row.entry->updatingPanel = true;
        EXPECT_FALSE(row.entry->hasChanged(panels));
    }
}

TEST(EntryPanels, SwitchingBetweenSearchEntriesLeavesTheListUnchanged) {
    // The main window marks the list changed when a control's change event
    // finds the selected entry changed.
    const TempStore temp;
    // The two entries differ in all four fields, so filling the panel for the second changes each
    // control and gives every event a chance to mark the list.
    const auto first = searchEntry("one", "1", true, false);
    const auto second = searchEntry("two", "22", false, true);
    FakePanels panels;
    TListObject* selected = first.get();
    bool listChanged = false;
    // Captures selected by reference, so each event asks the entry selected at that moment. Once
    // true, listChanged stays true, so a single wrong answer along the way is not lost.
    panels.changed = [&] { listChanged = listChanged || selected->hasChanged(panels); };

    first->objectToPanel(panels);
    first->panelToObject(panels, temp.store());
    // The selection moves before the second entry fills the panel. In the other order the events
    // would ask the first entry, whose flag is down and whose values no longer match the controls,
    // and the list would be marked.
    selected = second.get();
    second->objectToPanel(panels);
    EXPECT_FALSE(listChanged);

    // The second entry does not match case, so this is a real difference. It also shows that the
    // callback works, and that the false above was not due to a dead one.
    panels.setChecked(CheckBox::caseSensitiveMatch, true);
    EXPECT_TRUE(listChanged);
}

TEST(EntryPanels, CommitTakesThePanelBack) {
    const TempStore temp;
    // One set of panels serves all the entries below; each fills its own controls before reading
    // them, so nothing carries over.
    FakePanels panels;

    // 300 is above the box's limit, so showing it gives 255 and committing makes that the entry's
    // value, though nobody typed anything.
    TNumberObject wrap(2, 300);  // only a file or the command line gives this
    wrap.objectToPanel(panels);
    EXPECT_EQ(panels.numberText(NumberBox::numberField), "255");
    wrap.panelToObject(panels, temp.store());
    EXPECT_EQ(wrap.value, 255);
    EXPECT_EQ(wrap.title(), "Word wrap (column width 255)");

    TLineNumberObject numbers(100, 10);
    numbers.objectToPanel(panels);
    // Text that is not a number reads as the lowest value allowed, 0 for this box, while the 5000
    // below is a number and comes down to the box's highest, 1000.
    panels.typeNumber(NumberBox::firstLineNumber, "1O0");  // a letter O: not a number
    panels.typeNumber(NumberBox::lineNumberIncrement, "5000");
    numbers.panelToObject(panels, temp.store());
    EXPECT_EQ(numbers.title(), "Add line numbers (0,1000)");

    auto search = searchEntry("", "");
    search->objectToPanel(panels);
    panels.setText(TextBox::searchString, "\\009");
    panels.setText(TextBox::replaceString, "    ");
    panels.setChecked(CheckBox::wholeWord, true);
    search->panelToObject(panels, temp.store());
    // Comparing all the property bytes also proves that the case flag, which no line here sets,
    // stayed false.
    EXPECT_EQ(show(dataOf(*search)), show(dataOf(*searchEntry("\\009", "    ", false, true))));

    auto eol = eolEntry(0, 2, 80, true);
    eol->objectToPanel(panels);
    panels.setItemIndex(RadioGroup::convertFrom, 4);
    // 120000 comes down to the limit of 99999, which the title shows because input kind 4 includes
    // the length.
    panels.typeNumber(NumberBox::fixedLineLength, "120000");
    panels.setItemIndex(RadioGroup::convertTo, 0);
    eol->panelToObject(panels, temp.store());
    EXPECT_EQ(eol->title(), "Convert End of Lines - Fixed (99999) to Unix");

    TUserObject table;
    table.objectToPanel(panels);
    // One character over the limit of 255, the smallest excess that has to be cut.
    panels.setGridCell(7, std::string(256, '7'));
    // The cell keeps both backslashes: commits store the text as typed, and the escape is not
    // resolved here.
    panels.setGridCell(8, "\\\\");
    table.panelToObject(panels, temp.store());
    EXPECT_EQ(table.replacements[7], std::string(255, '7'));
    EXPECT_EQ(table.replacements[8], "\\\\");
    EXPECT_EQ(table.replacements[9], "");
}

TEST(EntryPanels, DamagedChoicesShowNoItem) {
    const TempStore temp;
    FakePanels panels;
    // Neither number belongs to an item of its radio group. Both must show as -1, nothing chosen,
    // and not be moved to the nearest item.
    auto eol = eolEntry(7, -2);
    eol->objectToPanel(panels);
    EXPECT_EQ(panels.itemIndex(RadioGroup::convertFrom), -1);
    EXPECT_EQ(panels.itemIndex(RadioGroup::convertTo), -1);
    // With no known input kind there is nothing for either control to apply to, so both are
    // dimmed.
    EXPECT_FALSE(panels.controlEnabled(NumberBox::fixedLineLength));
    EXPECT_FALSE(panels.controlEnabled(CheckBox::removeExtraneous));
    // Committing keeps the entry one that builds nothing, rather than
    // turning it into some conversion the user never chose.
    eol->panelToObject(panels, temp.store());
    // The next stage passed in is null, so a null result means that no filter was created in front
    // of it.
    EXPECT_EQ(eol->add_filter(nullptr, {}), nullptr);
}

// The length box is enabled for input kind 4 alone, and removal for kinds 0 to 2; kind 3 enables
// neither. Each row uses new panels, so dimming left by the row before cannot help it pass.
TEST(EntryPanels, EndOfLineDimming) {
    const struct {
        int convertFrom;
        bool fixedLengthEnabled;
        bool removeBadEnabled;
    } rows[] = {
        {0, false, true}, {1, false, true}, {2, false, true}, {3, false, false}, {4, true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.convertFrom);
        FakePanels panels;
        eolEntry(row.convertFrom, 2)->objectToPanel(panels);
        EXPECT_EQ(panels.controlEnabled(NumberBox::fixedLineLength), row.fixedLengthEnabled);
        EXPECT_EQ(panels.controlEnabled(CheckBox::removeExtraneous), row.removeBadEnabled);
    }

    // The panel dims again when the user picks another input kind.
    FakePanels panels;
    // Starts from kind 3, where both controls are off, so the length box has to be switched on and
    // the removal box must stay off.
    eolEntry(3, 2)->objectToPanel(panels);
    panels.setItemIndex(RadioGroup::convertFrom, 4);
    // Works from the radio group in the panel, not from the entry, which still says 3 until the
    // next commit.
    applyEOLdimming(panels);
    EXPECT_TRUE(panels.controlEnabled(NumberBox::fixedLineLength));
    EXPECT_FALSE(panels.controlEnabled(CheckBox::removeExtraneous));
}

// Lengths count bytes after escapes are resolved, so "\009" is 1, and they stop at 255: 300
// letters against 255 show equal lengths and no warning. A text whose escape cannot be read yet
// shows "?" and holds back the warning, whatever the other length is.
TEST(EntryPanels, SearchLengthsAndMismatchWarning) {
    const std::string warning = "Warning: Lengths of Search and Replace string do not match";
    const struct {
        std::string search, replace, searchLength, replaceLength;
        bool warns;
    } rows[] = {
        {"", "", "0", "0", false},
        {"abc", "abcd", "3", "4", true},
        {"abc", "xyz", "3", "3", false},
        {"\\009", "x", "1", "1", false},
        {"a\\\\b", "\\7abc", "3", "3", false},
        {std::string(300, 'a'), std::string(255, 'b'), "255", "255", false},
        // Still being typed: no length yet, and no warning on its account.
        {"\\1a", "toolong", "?", "7", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.search + " / " + row.replace);
        FakePanels panels;
        searchEntry(row.search, row.replace)->objectToPanel(panels);
        EXPECT_EQ(panels.caption(Label::searchStringLength), row.searchLength);
        EXPECT_EQ(panels.caption(Label::replaceStringLength), row.replaceLength);
        EXPECT_EQ(panels.caption(Label::mismatchWarning), row.warns ? warning : "");
    }

    // Typing on: making the lengths equal clears the warning.
    FakePanels panels;
    searchEntry("abc", "abcd")->objectToPanel(panels);
    // Drops one letter, making it 3 against 3. The captions are then worked out again from the two
    // boxes; the entry that filled them no longer exists.
    panels.setText(TextBox::replaceString, "abd");
    showSearchLengths(panels);
    EXPECT_EQ(panels.caption(Label::mismatchWarning), "");
}

// Reading a box always gives a value within its limits, whatever was typed. Text that is not
// wholly a number gives the lower limit, so "12a" is 1 and not 12. A number too long for 32 bits
// still goes to the limit on its own side: twenty nines give 255 in numberField.
TEST(EntryPanels, NumberBoxRules) {
    const struct {
        NumberBox box;
        std::string typed;
        std::int32_t reads;
    } rows[] = {
        {NumberBox::numberField, "12", 12},
        {NumberBox::numberField, "+12", 12},
        {NumberBox::numberField, "300", 255},
        {NumberBox::numberField, "0", 1},
        {NumberBox::numberField, "", 1},
        {NumberBox::numberField, "abc", 1},
        {NumberBox::numberField, "12a", 1},
        {NumberBox::numberField, "-", 1},
        {NumberBox::numberField, "99999999999999999999", 255},
        {NumberBox::firstLineNumber, "-5", 0},
        {NumberBox::firstLineNumber, "x", 0},
        {NumberBox::firstLineNumber, "10000", 10000},
        {NumberBox::lineNumberIncrement, "-99999999999999999999", 1},
        {NumberBox::fixedLineLength, "100000", 99999},
        {NumberBox::fixedLineLength, "4.5", 1},
    };
    for (const auto& row : rows) {
        FakePanels panels;
        panels.typeNumber(row.box, row.typed);
        EXPECT_EQ(panels.number(row.box), row.reads) << row.typed;
    }

    // Setting a box applies the same limits before the text is shown, so 1001 appears as "1000"
    // while 132 passes unchanged. The lowest 32-bit value is written as a subtraction because
    // 2147483648 does not fit a 32-bit int.
    const struct {
        NumberBox box;
        std::int32_t set;
        std::string shown;
    } shown[] = {
        {NumberBox::numberField, 300, "255"},
        {NumberBox::numberField, -4, "1"},
        {NumberBox::firstLineNumber, -2147483647 - 1, "0"},
        {NumberBox::lineNumberIncrement, 1001, "1000"},
        {NumberBox::fixedLineLength, 2147483647, "99999"},
        {NumberBox::fixedLineLength, 132, "132"},
    };
    for (const auto& row : shown) {
        FakePanels panels;
        panels.setNumber(row.box, row.set);
        EXPECT_EQ(panels.numberText(row.box), row.shown) << row.set;
    }
}

}  // namespace
}  // namespace sieveworks::test
