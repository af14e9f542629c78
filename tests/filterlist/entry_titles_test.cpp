/*
 * Compares the title of entries of each class with the exact text expected, including entries
 * whose kind or value is out of range. Each test passes a table to expectTitles, which only calls
 * title(), so no stage is built and no escape is decoded. A wrong title does not stop the rows
 * after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filterlist/description_object.h"
#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filterlist/user_object.h"
#include "tests/filterlist/entry_helpers.h"

namespace sieveworks::test {
namespace {

// Owns its entry through the base class, so one table can mix entry classes.
struct TitleRow {
    std::shared_ptr<const TListObject> entry;
    std::string title;
};

// With no arguments it default-constructs the entry, which the row with the empty title relies on.
template <typename Entry, typename... Args>
std::shared_ptr<const TListObject> make(Args... args) {
    return std::make_shared<Entry>(args...);
}

// Sets only the file name and leaves the translations blank, because the title is derived from the
// name alone.
std::shared_ptr<const TListObject> userEntry(std::string fileName) {
    auto made = std::make_shared<TUserObject>();
    made->fileName = std::move(fileName);
    return made;
}

// The expected title is streamed as well, so that a failure names its row.
void expectTitles(const std::vector<TitleRow>& rows) {
    for (const TitleRow& row : rows) EXPECT_EQ(row.entry->title(), row.title) << row.title;
}

// Kinds outside 1 to 22 give the text "<error>" rather than an exception, so a list holding such
// an entry can still be shown.
TEST(EntryTitles, ParameterlessKinds) {
    expectTitles({
        {make<TDescriptionObject>(1), "Convert ASCII => EBCDIC"},
        {make<TDescriptionObject>(2), "Convert EBCDIC => ASCII"},
        {make<TDescriptionObject>(3), "Convert ANSI => OEM"},
        {make<TDescriptionObject>(4), "Convert OEM => ANSI"},
        {make<TDescriptionObject>(5), "Convert to UPPERCASE"},
        {make<TDescriptionObject>(6), "Convert to lowercase"},
        {make<TDescriptionObject>(7), "Convert to Title Case"},
        {make<TDescriptionObject>(8), "Convert to Sentence Case"},
        {make<TDescriptionObject>(9), "tOGGLE cASE"},
        {make<TDescriptionObject>(10), "Remove blank lines"},
        {make<TDescriptionObject>(11), "Remove blanks from End of Line"},
        {make<TDescriptionObject>(12), "Remove blanks from Start of Line"},
        {make<TDescriptionObject>(13), "Remove binary characters"},
        {make<TDescriptionObject>(14), "Remove ANSI codes"},
        {make<TDescriptionObject>(15), "Convert IBM drawing characters"},
        {make<TDescriptionObject>(16), "Remove HTML and SGML"},
        {make<TDescriptionObject>(17), "Remove backspaces"},
        {make<TDescriptionObject>(18), "Resolve backspaces"},
        {make<TDescriptionObject>(19), "Remove multiple whitespace"},
        {make<TDescriptionObject>(20), "UUEncode text"},
        {make<TDescriptionObject>(0), "<error>"},
        {make<TDescriptionObject>(21), "Convert Windows-1252 => UTF-8"},
        {make<TDescriptionObject>(22), "Convert UTF-8 => Windows-1252"},
        {make<TDescriptionObject>(23), "<error>"},
        {make<TDescriptionObject>(-1), "<error>"},
    });
}

// The value is printed without a range check, hence the width of -7, while a kind outside 0 to 2
// hides the value altogether. The lowest int is written as a subtraction because 2147483648 does
// not fit in an int, and make would deduce a wider type from it.
TEST(EntryTitles, NumbersInDecimalWithSign) {
    expectTitles({
        {make<TNumberObject>(0, 8), "Convert Tabs to Spaces (8)"},
        {make<TNumberObject>(1, 4), "Convert Spaces to Tabs (4)"},
        {make<TNumberObject>(2, 80), "Word wrap (column width 80)"},
        {make<TNumberObject>(2, -7), "Word wrap (column width -7)"},
        {make<TNumberObject>(3, 8), "<error>"},
        {make<TNumberObject>(-1, 8), "<error>"},
        {make<TLineNumberObject>(100, 10), "Add line numbers (100,10)"},
        {make<TLineNumberObject>(-5, 0), "Add line numbers (-5,0)"},
        {make<TLineNumberObject>(2147483647, -2147483647 - 1),
         "Add line numbers (2147483647,-2147483648)"},
    });
}

// Escapes stay as typed: \009 appears as four characters and not as a tab. An empty text keeps the
// separator, so the title then ends in a blank.
TEST(EntryTitles, TextsAsStored) {
    expectTitles({
        {stringEntry(0, "> "), "Add text to start of lines - > "},
        {stringEntry(0, "\\009"), "Add text to start of lines - \\009"},
        {stringEntry(1, "Header\\013\\010"), "Add text at start of file - Header\\013\\010"},
        {stringEntry(2, ""), "Add text at end of file - "},
        {stringEntry(3, "x"), "<error>"},
        {searchEntry("cat", "dog"), "Search and replace - cat with dog"},
        // An empty search text leaves two spaces before "with".
        {searchEntry("", "dog"), "Search and replace -  with dog"},
        {searchEntry("", ""), "Search and replace -  with "},
    });
}

// The two sides number their words differently from 3 on: as input 3 is Auto and 4 is Fixed, as
// output 3 is None. The length appears only with Fixed. An unknown value leaves its word empty and
// does not turn the whole title into "<error>".
TEST(EntryTitles, EndOfLineWords) {
    expectTitles({
        {eolEntry(0, 0), "Convert End of Lines - Unix to Unix"},
        {eolEntry(1, 1), "Convert End of Lines - Mac to Mac"},
        {eolEntry(2, 2), "Convert End of Lines - DOS to DOS"},
        {eolEntry(3, 3), "Convert End of Lines - Auto to None"},
        {eolEntry(4, 2, 80), "Convert End of Lines - Fixed (80) to DOS"},
        {eolEntry(4, 3, 132), "Convert End of Lines - Fixed (132) to None"},
        // Values only a damaged file holds add no word.
        {eolEntry(5, 0), "Convert End of Lines -  to Unix"},
        {eolEntry(-1, 4), "Convert End of Lines -  to "},
    });
}

// The folder has to be dropped before ".udt" is removed. Otherwise the ".udt" in
// /opt/x.udt/Upper.UDT would be taken from the folder and the one in the name would stay. Without
// a file name the " - " goes as well.
TEST(EntryTitles, FixedLinesAndTranslations) {
    expectTitles({
        {make<TListObject>("<input>"), "<input>"},
        {make<TListObject>("<output>"), "<output>"},
        {make<TListObject>(), ""},
        {userEntry(""), "User defined translation"},
        {userEntry("Rot13.udt"), "Rot13 - User defined translation"},
        {userEntry("/home/me/tables/Rot13.udt"), "Rot13 - User defined translation"},
        {userEntry("/opt/x.udt/Upper.UDT"), "Upper - User defined translation"},
        // Only the first ".udt" goes, in any letter case.
        {userEntry("Rot13.UDT.udt"), "Rot13.udt - User defined translation"},
        {userEntry("notes.txt"), "notes.txt - User defined translation"},
    });
}

}  // namespace
}  // namespace sieveworks::test
