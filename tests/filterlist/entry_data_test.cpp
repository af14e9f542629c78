// What the entries write into a filter list file and read back.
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

// Checks the exact bytes each entry class writes for its fields and that a blank entry of the same
// class gets the same values back from them. dataOf gives an entry's bytes and hex turns them into
// text that can be compared and read in a failure message. Reading has no field names to go by,
// only the reader's position, so fields must be read in the order they were written. Data that the
// entries do not write themselves, such as version 1 records or overlong cells, is put together by
// hand with PropertyWriter.
std::string hex(std::string_view bytes) {
    static const char* const digits = "0123456789ABCDEF";
    std::string out;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::unique_ptr<TUserObject> sampleTable() {
    auto table = std::make_unique<TUserObject>();
    table->fileName = "/home/me/Rot13.udt";
    // Each byte gets a different text, 10 for example "245", so cells read in the wrong order
    // would show. The next two lines then put the shortest and the longest possible cell at 0 and
    // 1.
    for (int b = 0; b < 256; ++b) table->replacements[b] = std::to_string(255 - b);
    table->replacements[0] = "";
    table->replacements[1] = std::string(255, 'z');
    return table;
}

// One entry of every class with every field away from its blank value.
std::vector<std::unique_ptr<TListObject>> everyClass() {
    std::vector<std::unique_ptr<TListObject>> entries;
    entries.push_back(std::make_unique<TListObject>("<output>"));
    entries.push_back(std::make_unique<TDescriptionObject>(16));
    // 1000 is too large for the one-byte integer form.
    entries.push_back(std::make_unique<TNumberObject>(2, 1000));
    // 300 bytes do not fit a string whose length is a single byte, so this takes the long form.
    entries.push_back(stringEntry(1, std::string(300, 'L')));
    // 99999 needs more than 16 bits, and the negative step checks that the sign survives.
    entries.push_back(std::make_unique<TLineNumberObject>(99999, -3));
    entries.push_back(searchEntry("s\\009", "r", true, true));
    entries.push_back(eolEntry(4, 3, 132, true));
    entries.push_back(sampleTable());
    return entries;
}

TEST(EntryData, ValuesInFileOrder) {
    // Every value starts with a type byte. 06 is a string with a length byte, 02 an integer of one
    // byte, 03 one of two bytes with the low one first: 300 is 2C 01, as 1 * 256 + 44. 09 is true
    // and 08 false. The caption comes first in each row, mostly empty as 06 00.
    const struct {
        std::unique_ptr<TListObject> entry;
        std::string bytes;
    } rows[] = {
        {std::make_unique<TListObject>("<input>"), "06 07 3C 69 6E 70 75 74 3E"},
        {std::make_unique<TDescriptionObject>(5), "06 00 02 05"},
        {std::make_unique<TNumberObject>(0, 300), "06 00 02 00 03 2C 01"},
        {stringEntry(2, "ab"), "06 00 02 02 06 02 61 62"},
        {std::make_unique<TLineNumberObject>(1000, 10), "06 00 03 E8 03 02 0A"},
        {searchEntry("a", "", false, true), "06 00 06 01 61 06 00 08 09"},
        // convertFrom, fixedLength, removeBad, convertTo: not the field order.
        {eolEntry(3, 2, 80, true), "06 00 02 03 02 50 09 02 02"},
    };
    for (const auto& row : rows) EXPECT_EQ(hex(dataOf(*row.entry)), row.bytes);

    // The table's data is the caption, the file name and then 256 cells in byte order, too long to
    // spell out, so the writer builds the expected bytes.
    const auto table = sampleTable();
    PropertyWriter expected;
    expected.writeString("");
    expected.writeString(table->fileName);
    for (const std::string& cell : table->replacements) expected.writeString(cell);
    EXPECT_EQ(hex(dataOf(*table)), hex(expected.bytes()));
}

TEST(EntryData, EveryClassReadsBackWhatItWrote) {
    for (const auto& written : everyClass()) {
        SCOPED_TRACE(written->className());
        const std::string bytes = dataOf(*written);
        // The class name alone decides which kind of object reads the bytes.
        auto read = makeBlankEntry(written->className());
        ASSERT_NE(read, nullptr);
        PropertyReader reader(bytes);
        read->readData(reader, 3);
        // A field left unread would leave the reader short of the end, even if the title came out
        // right.
        EXPECT_EQ(reader.position(), bytes.size());
        EXPECT_EQ(read->title(), written->title());
        // Writing the entry again compares every field, including those its title does not show.
        EXPECT_EQ(hex(dataOf(*read)), hex(bytes));
        // A version 2 file, or one from a later version, reads like version 3.
        auto later = makeBlankEntry(written->className());
        PropertyReader laterReader(bytes);
        later->readData(laterReader, 7);
        EXPECT_EQ(hex(dataOf(*later)), hex(bytes));
    }
}

TEST(EntryData, VersionOneSkipsTwoStringsBeforeTheLastValue) {
    // The caption, the kind of conversion, the two strings to be skipped and then the value.
    PropertyWriter number;
    number.writeString("");
    number.writeInteger(2);
    number.writeString("old");
    number.writeString(std::string(300, 'o'));  // either string form
    number.writeInteger(72);
    TNumberObject wrap;
    PropertyReader numberReader(number.bytes());
    wrap.readData(numberReader, 1);
    // 72 can only appear here if both strings were passed over; otherwise the reader would have
    // met "old" in its place.
    EXPECT_EQ(wrap.title(), "Word wrap (column width 72)");

    PropertyWriter text;
    text.writeString("");
    text.writeInteger(0);
    text.writeString("");
    text.writeString("x");
    // The second skipped string is "x", so a reader that skipped only one would show x in the
    // title instead of this text.
    text.writeString("> ");
    TStringObject prefix;
    PropertyReader textReader(text.bytes());
    prefix.readData(textReader, 1);
    EXPECT_EQ(prefix.title(), "Add text to start of lines - > ");
    EXPECT_EQ(textReader.position(), text.bytes().size());

    // The same bytes in a version 3 file meet a string where the value
    // stands.
    TNumberObject again;
    // Version 3 expects the second integer right after the 2 and finds the string "old", which is
    // an error rather than something to skip.
    PropertyReader strict(number.bytes());
    EXPECT_THROW(again.readData(strict, 3), FilterListError);

    // Only those two classes ever had the extra strings.
    TLineNumberObject numbers;
    PropertyWriter lines;
    lines.writeString("");
    lines.writeInteger(5);
    lines.writeInteger(6);
    PropertyReader linesReader(lines.bytes());
    // Version 1 here has 5 and 6 directly after the caption; skipping two values first would run
    // past the end.
    numbers.readData(linesReader, 1);
    EXPECT_EQ(numbers.title(), "Add line numbers (5,6)");
}

TEST(EntryData, OverlongCellsAreCutWhenRead) {
    PropertyWriter writer;
    writer.writeString("");
    writer.writeString("t.udt");
    // Only cell 3 is too long, at 400 bytes.
    for (int b = 0; b < 256; ++b) writer.writeString(std::string(b == 3 ? 400 : 1, 'c'));
    TUserObject table;
    PropertyReader reader(writer.bytes());
    table.readData(reader, 3);
    EXPECT_EQ(table.replacements[3], std::string(255, 'c'));
    // The reader has to move past all 400 bytes although it keeps 255; had it stopped at the cut,
    // this cell would be read from the middle of the one before.
    EXPECT_EQ(table.replacements[4], "c");
    // The title shows the file name without its extension.
    EXPECT_EQ(table.title(), "t - User defined translation");
}

TEST(EntryData, NamesOfEveryClass) {
    const struct {
        const char* className;
        const char* propertyName;
    } rows[] = {
        {"TListObject", "ListObject"},
        {"TDescriptionObject", "DescriptionObject"},
        {"TNumberObject", "NumberObject"},
        {"TStringObject", "StringObject"},
        {"TLineNumberObject", "LineNumberObject"},
        {"TSearchObject", "SearchObject"},
        {"TEOLObject", "EOLObject"},
        {"TUserObject", "UserObject"},
    };
    std::vector<std::string> seen;
    for (const auto& entry : everyClass()) seen.emplace_back(entry->className());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.className);
        // Ties this table to everyClass: a class named here but absent there would escape the
        // round trip test.
        EXPECT_NE(std::find(seen.begin(), seen.end(), row.className), seen.end());
        const auto blank = makeBlankEntry(row.className);
        ASSERT_NE(blank, nullptr);
        EXPECT_EQ(blank->className(), row.className);
        EXPECT_EQ(blank->propertyName(), row.propertyName);
        EXPECT_EQ(blank->caption, "");
        // Neither panel flag may be set on an entry that has just been made.
        EXPECT_FALSE(blank->shownInPanel);
        EXPECT_FALSE(blank->updatingPanel);
    }
    // Unknown names give null and no exception. The match is exact, case included, so tlistobject
    // is refused, and so are an empty name and a bare T.
    for (const char* other : {"TVersion", "TFilterList", "TFooObject", "tlistobject", "", "T"}) {
        EXPECT_EQ(makeBlankEntry(other), nullptr) << other;
    }
}

TEST(EntryData, BlankEntriesHoldBlankValues) {
    // What a record without its property reads as.
    const struct {
        std::string className, title, bytes;
    } rows[] = {
        {"TListObject", "", "06 00"},
        {"TDescriptionObject", "<error>", "06 00 02 00"},
        {"TNumberObject", "Convert Tabs to Spaces (0)", "06 00 02 00 02 00"},
        {"TStringObject", "Add text to start of lines - ", "06 00 02 00 06 00"},
        {"TLineNumberObject", "Add line numbers (0,0)", "06 00 02 00 02 00"},
        {"TSearchObject", "Search and replace -  with ", "06 00 06 00 06 00 08 08"},
        {"TEOLObject", "Convert End of Lines - Unix to Unix", "06 00 02 00 02 00 08 02 00"},
    };
    for (const auto& row : rows) {
        const auto blank = makeBlankEntry(row.className);
        EXPECT_EQ(blank->title(), row.title) << row.className;
        // The blank values are also written out, as a title may hide some: the search title says
        // nothing of the two flags, 08 08.
        EXPECT_EQ(hex(dataOf(*blank)), row.bytes) << row.className;
    }
    const auto table = makeBlankEntry("TUserObject");
    EXPECT_EQ(table->title(), "User defined translation");
    // Every cell of a blank table is empty, so each byte is replaced by nothing and the whole text
    // disappears.
    EXPECT_EQ(convert(entryStage(*table), "deleted"), "");
}

}  // namespace
}  // namespace sieveworks::test
