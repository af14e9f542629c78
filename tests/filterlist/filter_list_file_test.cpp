/*
 * Tests the binary format of filter lists in memory and then the files that hold it. Small helpers
 * assemble records byte by byte, so expected bytes do not come from the writer under test, and
 * outcomeOf turns a parse into one string, either the titles or the error. The reading tests
 * damage, cut and vary a worked example or crafted records and compare that string. The file tests
 * work in a temporary folder of their own and check messages, leftovers, modes and links around
 * saveFilterListFile and loadFilterListFile.
 */
#include "filterlist/filter_list_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "filterlist/description_object.h"
#include "filterlist/eol_object.h"
#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filterlist/search_object.h"
#include "filterlist/string_object.h"
#include "filterlist/user_object.h"
#include "tests/filterlist/hex_bytes.h"
#include "tests/platform/fifo_watchdog.h"

namespace sieveworks {
namespace {

namespace fs = std::filesystem;

// --- bytes -------------------------------------------------------------------

using test::fromHex;
using test::hex;

// Pieces of a file, so that a crafted case reads like the layout it varies.
std::string name(std::string_view text) {
    // The length takes one byte, so the text must be at most 255 bytes long. At the start of a
    // record the limit is 239, because F0 and above are read there as flags.
    return static_cast<char>(text.size()) + std::string(text);
}
// Tag 06 is the short text form. Longer texts need tag 0C, which the tests that use it spell out
// in hex.
std::string str(std::string_view text) { return "\x06" + name(text); }
// Tag 02 carries one signed byte, so only -128 to 127 can be written this way.
std::string int8(int value) { return std::string("\x02") + static_cast<char>(value); }
// Built from a count, because a string made from the literal "\0" would be empty.
const std::string kNul(1, '\0');

// A record is its class name, an empty object name, the property name with its values, a zero that
// ends the properties, then the children and a zero that ends them.
std::string record(std::string_view className, std::string_view property, const std::string& values,
                   const std::string& children = "") {
    return name(className) + kNul + name(property) + values + kNul + children + kNul;
}
// Without a property the second zero already ends the property list. The record of a class with an
// 11-letter name is therefore 12 + 3 = 15 bytes long.
std::string bareRecord(std::string_view className, const std::string& children = "") {
    return name(className) + kNul + kNul + children + kNul;
}
std::string versionRecord(int version) { return record("TVersion", "Version", int8(version)); }

// Everything up to and including the byte 01 that opens the entry list, 29 bytes in all. It is
// initialised from kNul, so it must stay below it in this file.
const std::string kHead = "TPF0" + name("TFilterList") + kNul + name("FilterList") + "\x01";
// The three zeros end the entry list, the root's properties and the root's children, in that
// order.
const std::string kTail(3, '\0');

std::string fileOf(const std::string& records) { return kHead + records + kTail; }
// What the writer makes: the version record first.
std::string writtenFile(const std::string& records) { return fileOf(versionRecord(3) + records); }

// Tests below cut and patch these 131 bytes by offset, so a change here moves their numbers. The
// list opens at 28, the version record starts at 29, the first entry at 51, the second at 95, and
// the closing zeros at 128.
const std::string kWorkedExample = fromHex(
    "54 50 46 30"
    " 0B 54 46 69 6C 74 65 72 4C 69 73 74"
    " 00"
    " 0A 46 69 6C 74 65 72 4C 69 73 74"
    " 01"
    " 08 54 56 65 72 73 69 6F 6E 00 07 56 65 72 73 69 6F 6E 02 03 00 00"
    " 12 54 44 65 73 63 72 69 70 74 69 6F 6E 4F 62 6A 65 63 74 00"
    " 11 44 65 73 63 72 69 70 74 69 6F 6E 4F 62 6A 65 63 74 06 00 02 05 00 00"
    " 0A 54 45 4F 4C 4F 62 6A 65 63 74 00 09 45 4F 4C 4F 62 6A 65 63 74"
    " 06 00 02 03 02 50 09 02 02 00 00"
    " 00 00 00");

// --- entries -----------------------------------------------------------------

using Entries = std::vector<std::unique_ptr<TListObject>>;

// The pointers do not own anything and are valid only while entries lives. Passing a temporary
// list is fine within one statement, as it lasts until the call returns.
std::vector<const TListObject*> pointers(const Entries& entries) {
    std::vector<const TListObject*> result;
    for (const auto& entry : entries) result.push_back(entry.get());
    return result;
}

// Titles are a short way to compare lists, but they leave out captions and flags. Where those
// matter, the tests compare bytes as well.
std::vector<std::string> titlesOf(const Entries& entries) {
    std::vector<std::string> titles;
    for (const auto& entry : entries) titles.push_back(entry->title());
    return titles;
}

// The same two entries that kWorkedExample spells out: kind 5 is stored as 02 05, and the second
// entry as an empty caption, 02 03, 02 50 for the length 80, 09 for true and 02 02.
Entries workedExampleEntries() {
    Entries entries;
    entries.push_back(std::make_unique<TDescriptionObject>(5));
    auto eol = std::make_unique<TEOLObject>();
    eol->convertFrom = 3;
    eol->fixedLength = 80;
    eol->removeBad = true;
    eol->convertTo = 2;
    entries.push_back(std::move(eol));
    return entries;
}

std::string bytesOf(const Entries& entries) { return filterListBytes(pointers(entries)); }

// The message a parse fails with, or the titles it gives, as one text each so
// that a table row can expect either.
std::string outcomeOf(std::string_view bytes) {
    try {
        std::string titles;
        // The brackets tell an empty list, which gives an empty string, from a list with one
        // untitled entry, which gives "[]".
        for (const auto& title : titlesOf(parseFilterList(bytes))) titles += "[" + title + "]";
        return titles;
    } catch (const FilterListError& error) {
        return std::string("error: ") + error.what();
    }
}

// Starts every error raised inside the root's list property. An error in an entry's own values
// adds a second "Error reading" part after it.
const std::string kInList = "error: Error reading TFilterList.FilterList: ";

// --- writing -----------------------------------------------------------------

TEST(FilterListWriting, WorkedExampleIsByteForByte) {
    const std::string bytes = bytesOf(workedExampleEntries());
    EXPECT_EQ(bytes.size(), 131u);
    EXPECT_EQ(hex(bytes), hex(kWorkedExample));
}

TEST(FilterListWriting, AnEmptyListIsTheHeaderTheVersionAndThreeZeros) {
    const std::string bytes = filterListBytes({});
    EXPECT_EQ(bytes.size(), 54u);
    // The first 51 bytes are the 29 of the head and the 22 of the version record; the three
    // closing zeros make 54.
    EXPECT_EQ(hex(bytes), hex(kWorkedExample.substr(0, 51) + kTail));
}

// Tags 02, 03 and 04 carry one, two and four bytes, lowest byte first. 1000 is hex 03E8 and is
// stored as E8 03. -129 no longer fits one byte and becomes 7F FF, and 32768 is one too many for a
// signed two-byte value, so it takes four.
TEST(FilterListWriting, IntegersTakeTheirShortestForm) {
    struct Row {
        std::int32_t start, increment;
        const char* values;
    };
    const std::vector<Row> rows = {
        {100, 10, "06 00 02 64 02 0A"},
        {1000, -1, "06 00 03 E8 03 02 FF"},
        {99999, -129, "06 00 04 9F 86 01 00 03 7F FF"},
        {-2147483647 - 1, 32768, "06 00 04 00 00 00 80 04 00 80 00 00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.start);
        Entries entries;
        entries.push_back(std::make_unique<TLineNumberObject>(row.start, row.increment));
        const std::string expected =
            writtenFile(record("TLineNumberObject", "LineNumberObject", fromHex(row.values)));
        EXPECT_EQ(hex(bytesOf(entries)), hex(expected));
        // Parses the bytes built by hand and not those just written, so an error made the same way
        // in writer and reader would still show.
        const Entries back = parseFilterList(expected);
        ASSERT_EQ(back.size(), 1u);
        // The cast to a reference throws if the record came back as another class, so the two
        // checks below never read a wrong object.
        const auto& read = dynamic_cast<const TLineNumberObject&>(*back[0]);
        EXPECT_EQ(read.lineNumberStart, row.start);
        EXPECT_EQ(read.lineNumberInc, row.increment);
    }
}

TEST(FilterListWriting, TextsOver255BytesTakeTheLongStringTag) {
    struct Row {
        std::size_t length;
        const char* head;
    };
    // 255 is the last length that fits the single byte after 06. From 256 on the tag is 0C with a
    // four-byte length, lowest byte first: 300 is hex 012C and is stored as 2C 01 00 00.
    const std::vector<Row> rows = {
        {255, "06 FF"},
        {256, "0C 00 01 00 00"},
        {300, "0C 2C 01 00 00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        Entries entries;
        auto search = std::make_unique<TSearchObject>();
        search->searchString = std::string(row.length, 'a');
        search->replaceString = "b";
        search->wholeWord = true;
        entries.push_back(std::move(search));
        // The values stand in the order caption, search text, replacement, case flag and
        // whole-word flag; 08 is false and 09 is true.
        const std::string values = str("") + fromHex(row.head) + std::string(row.length, 'a') +
                                   str("b") + fromHex("08 09");
        const std::string expected = writtenFile(record("TSearchObject", "SearchObject", values));
        // The record starts at byte 51. Its names take 28 bytes and the empty caption 2, so 40
        // bytes reach past the longest tag and length into the text.
        const std::string written = bytesOf(entries);
        // The record's head and its first text's tag and length, readably.
        EXPECT_EQ(hex(written.substr(51, 40)), hex(expected.substr(51, 40)));
        // Compared as a truth value, so a mismatch does not print both texts in full.
        EXPECT_TRUE(written == expected);
        EXPECT_EQ(outcomeOf(expected),
                  "[Search and replace - " + std::string(row.length, 'a') + " with b]");
    }
}

TEST(FilterListWriting, EveryEntryClassComesBackAsItWasWritten) {
    Entries entries;
    entries.push_back(std::make_unique<TListObject>("a note"));
    entries.push_back(std::make_unique<TDescriptionObject>(20));
    entries.push_back(std::make_unique<TNumberObject>(2, 72));
    auto prefix = std::make_unique<TStringObject>();
    prefix->kind = 0;
    prefix->text = "\\009> ";
    entries.push_back(std::move(prefix));
    entries.push_back(std::make_unique<TLineNumberObject>(-5, 3));
    auto search = std::make_unique<TSearchObject>();
    search->searchString = "colour";
    search->replaceString = "color";
    search->caseMatch = true;
    entries.push_back(std::move(search));
    auto eol = std::make_unique<TEOLObject>();
    eol->convertFrom = 4;
    eol->fixedLength = 132;
    eol->convertTo = 3;
    entries.push_back(std::move(eol));
    auto user = std::make_unique<TUserObject>();
    user->fileName = "/home/me/rot13.udt";
    // Each slot gets a different text, from "255" down to "0", so a table that came back shifted
    // or reversed would change the bytes.
    for (int b = 0; b < 256; ++b) user->replacements[b] = std::to_string(255 - b);
    entries.push_back(std::move(user));

    const std::string bytes = bytesOf(entries);
    const Entries back = parseFilterList(bytes);
    EXPECT_EQ(titlesOf(back), titlesOf(entries));
    // Writing the parsed list again covers the fields that titles leave out, such as the case flag
    // and the translation table.
    EXPECT_EQ(hex(bytesOf(back)), hex(bytes));
}

// --- reading -----------------------------------------------------------------

TEST(FilterListReading, WorkedExampleGivesItsTwoEntries) {
    EXPECT_EQ(outcomeOf(kWorkedExample),
              "[Convert to UPPERCASE][Convert End of Lines - Auto to DOS]");
    EXPECT_EQ(outcomeOf(kWorkedExample.substr(0, 51) + kTail), "");
    // Whatever follows the root record is not looked at.
    EXPECT_EQ(outcomeOf(kWorkedExample + "\x01\xFFgarbage"), outcomeOf(kWorkedExample));
}

// A file cut anywhere fails with "Stream read error", wrapped once for each
// property the cut falls into: none for the signature, the root's head and
// its closing bytes; the entry list; and the entry's own property for a cut
// inside its values.
TEST(FilterListReading, AFileCutShortFailsWithTheWrappingOfWhereItWasCut) {
    // Both ends are inclusive, and the value counts the bytes that are kept, so a length of 28
    // means that byte 28 is the first one lost.
    struct Range {
        std::size_t from, to;
        std::string message;
    };
    const std::string bare = "error: Stream read error";
    const std::string inList = kInList + "Stream read error";
    const auto inProperty = [&](const std::string& owner) {
        return kInList + "Error reading " + owner + ": Stream read error";
    };
    // The ranges follow each other without a gap from 0 to 130, so every possible cut is tried.
    // With 47 bytes the property name Version is complete and its value is missing, which adds the
    // inner part of the message. From 49 on the value has been read and only closing zeros or the
    // next record are lost, so the inner part goes again.
    const std::vector<Range> ranges = {
        {0, 27, bare},
        {28, 46, inList},
        {47, 48, inProperty("TVersion.Version")},
        {49, 88, inList},
        {89, 92, inProperty("TDescriptionObject.DescriptionObject")},
        {93, 116, inList},
        {117, 125, inProperty("TEOLObject.EOLObject")},
        {126, 128, inList},  // 128: the list breaks off after two entries
        {129, 130, bare},
    };
    for (const auto& range : ranges) {
        for (std::size_t length = range.from; length <= range.to; ++length) {
            EXPECT_EQ(outcomeOf(kWorkedExample.substr(0, length)), range.message)
                << "cut after " << length << " bytes";
        }
    }
}

// The outcome is written in the form that outcomeOf returns, so one table can mix good and bad
// input.
struct Row {
    const char* name;
    std::string bytes;
    std::string outcome;
};

void expectRows(const std::vector<Row>& rows) {
    for (const auto& row : rows) EXPECT_EQ(outcomeOf(row.bytes), row.outcome) << row.name;
}

// Takes its own copy of the bytes, so the shared example stays unchanged. The offset must lie
// inside the string.
std::string withByte(std::string bytes, std::size_t at, int value) {
    bytes[at] = static_cast<char>(value);
    return bytes;
}

// Offset 3 is the last byte of the signature, 28 opens the list, 47, 89 and 91 are the tags of the
// version, the caption and the kind, and 123 is the Boolean. A signature that is cut short counts
// as a read error and not as a wrong format.
TEST(FilterListReading, WrongTagsAndSignatures) {
    const std::string kIPV = "Invalid property value";
    expectRows({
        {"signature", withByte(kWorkedExample, 3, '1'), "error: Invalid stream format"},
        {"three bytes", "TPF", "error: Stream read error"},
        {"list start", withByte(kWorkedExample, 28, 0x02), kInList + kIPV},
        {"version as a text", withByte(kWorkedExample, 47, 0x06),
         kInList + "Error reading TVersion.Version: " + kIPV},
        {"caption as an integer", withByte(kWorkedExample, 89, 0x02),
         kInList + "Error reading TDescriptionObject.DescriptionObject: " + kIPV},
        {"kind as a Boolean", withByte(kWorkedExample, 91, 0x09),
         kInList + "Error reading TDescriptionObject.DescriptionObject: " + kIPV},
        // A Boolean is any byte: only 09 is true.
        {"removeBad as 02", withByte(kWorkedExample, 123, 0x02),
         "[Convert to UPPERCASE][Convert End of Lines - Auto to DOS]"},
    });
}

// The class of an entry is looked up by its exact name, whereas the root's class name is not
// checked and only appears in messages. A property must belong to the class of its own record. A
// record without a property is still an entry and keeps the values of a new object.
TEST(FilterListReading, ClassesAndPropertiesThatDoNotExist) {
    const std::string eol =
        record("TEOLObject", "EOLObject", fromHex("06 00 02 00 02 50 09 02 02"));
    expectRows({
        {"unknown class", fileOf(versionRecord(3) + bareRecord("TFooObject")),
         kInList + "Class TFooObject not found"},
        {"root class as an entry", fileOf(bareRecord("TFilterList")),
         kInList + "Class TFilterList not found"},
        {"class names match exactly", fileOf(bareRecord("teolobject")),
         kInList + "Class teolobject not found"},
        {"another class's property", fileOf(record("TEOLObject", "SearchObject", str(""))),
         kInList + "Error reading TEOLObject.SearchObject: Property does not exist"},
        {"version property", fileOf(record("TVersion", "Number", int8(3))),
         kInList + "Error reading TVersion.Number: Property does not exist"},
        {"root property", "TPF0" + name("TFilterList") + kNul + name("Entries") + "\x01" + kTail,
         "error: Error reading TFilterList.Entries: Property does not exist"},
        {"root of another class", "TPF0" + name("TOther") + kNul + name("Entries") + "\x01" + kTail,
         "error: Error reading TOther.Entries: Property does not exist"},
        {"root of another class is read",
         "TPF0" + name("TOther") + kNul + name("FilterList") + "\x01" + eol + kTail,
         "[Convert End of Lines - Unix to DOS]"},
        {"record without a property keeps its blank values", fileOf(bareRecord("TEOLObject")),
         "[Convert End of Lines - Unix to Unix]"},
        {"root without properties", "TPF0" + name("TFilterList") + kNul + kNul + kNul, ""},
    });
}

// Only the property names vary here; the class names keep their exact spelling, which the reader
// insists on.
TEST(FilterListReading, PropertyNamesInAnyLetterCase) {
    const std::string bytes =
        "TPF0" + name("TFilterList") + kNul + name("fILTERlIST") + "\x01" +
        record("TVersion", "VERSION", int8(3)) +
        record("TEOLObject", "eolobject", fromHex("06 00 02 01 02 50 09 02 00")) + kTail;
    EXPECT_EQ(outcomeOf(bytes), "[Convert End of Lines - Mac to Unix]");
}

// Reading starts in version 1, and a version record changes the layout for what follows it. Only 1
// selects the old layout, so 0, 2 and 99 all read like 3. In number1 the text "x" stands where the
// current layout has its integer, which is why that entry fails after a version 3 record.
TEST(FilterListReading, FormatVersions) {
    // caption, kind, then (version 1 only) two strings, then the value or text
    const std::string number1 =
        record("TNumberObject", "NumberObject", str("") + int8(0) + str("x") + str("y") + int8(4));
    const std::string number3 =
        record("TNumberObject", "NumberObject", str("") + int8(1) + int8(6));
    const std::string text1 = record("TStringObject", "StringObject",
                                     str("") + int8(0) + str("x") + str("y") + str("> "));
    expectRows({
        {"no version record is version 1", fileOf(number1), "[Convert Tabs to Spaces (4)]"},
        {"text entry in version 1", fileOf(text1), "[Add text to start of lines - > ]"},
        {"version 1 record", fileOf(versionRecord(1) + number1), "[Convert Tabs to Spaces (4)]"},
        {"version 1 entry in a version 3 file", fileOf(versionRecord(3) + number1),
         kInList + "Error reading TNumberObject.NumberObject: Invalid property value"},
        {"version 2 reads like 3", fileOf(versionRecord(2) + number3),
         "[Convert Spaces to Tabs (6)]"},
        {"version 0 reads like 3", fileOf(versionRecord(0) + number3),
         "[Convert Spaces to Tabs (6)]"},
        {"version 99 reads like 3", fileOf(versionRecord(99) + number3),
         "[Convert Spaces to Tabs (6)]"},
        {"a version record holds for the records after it",
         fileOf(number1 + versionRecord(3) + number3),
         "[Convert Tabs to Spaces (4)][Convert Spaces to Tabs (6)]"},
    });
}

// The caption decides and not the class: a TListObject with any other caption than these two stays
// in the list.
TEST(FilterListReading, FixedLinesInAFileAreDropped) {
    expectRows({
        {"input and output",
         fileOf(record("TListObject", "ListObject", str("<input>")) +
                record("TDescriptionObject", "DescriptionObject", str("") + int8(6)) +
                record("TListObject", "ListObject", str("<output>"))),
         "[Convert to lowercase]"},
        {"another caption is an entry", fileOf(record("TListObject", "ListObject", str("note"))),
         "[note]"},
    });
}

// A byte from F0 up in front of the class name holds flags. An integer follows when the bit of
// value 2 is set, as in F2 and FF but not in F0, F1 or F4, and it may have any integer width: the
// rows use 03 34 12 and 04 with four bytes. An error in the root's flags lies outside every
// property, so its message has no prefix.
TEST(FilterListReading, FlagsBytes) {
    const std::string eol =
        record("TEOLObject", "EOLObject", fromHex("06 00 02 02 02 50 08 02 01"));
    const std::string title = "[Convert End of Lines - DOS to Mac]";
    const std::string root = "TPF0" + name("TFilterList") + kNul + name("FilterList") + "\x01";
    expectRows({
        {"root F0", "TPF0\xF0" + kHead.substr(4) + eol + kTail, title},
        {"root F2 with an integer", "TPF0\xF2\x03\x34\x12" + kHead.substr(4) + eol + kTail, title},
        {"record F1, an inherited record", fileOf("\xF1" + eol), title},
        {"record F4", fileOf("\xF4" + eol), title},
        {"record FF with a 4-byte integer", fileOf("\xFF\x04\x01\x02\x03\x04" + eol), title},
        {"record F2 with a text instead of an integer", fileOf("\xF2" + str("1") + eol),
         kInList + "Invalid property value"},
        {"root F2 with a text instead of an integer", "TPF0\xF2\x06" + kHead.substr(4),
         "error: Invalid property value"},
        {"flags and nothing more", kHead + "\xF2\x02", kInList + "Stream read error"},
    });
}

// Files of this program have no child records; a reader must still get past
// them, checking them by the same rules, and must not let their depth run
// away with the stack.
TEST(FilterListReading, ChildRecordsAreCheckedAndDropped) {
    // Builds from the inside out, each round wrapping what exists in one more record. The
    // outermost record counts as a level, so nested(1) is a single record without children.
    const auto nested = [](int levels) {
        std::string children;
        for (int i = 0; i < levels; ++i) children = bareRecord("TListObject", children);
        return children;
    };
    const std::string eol = record("TEOLObject", "EOLObject", fromHex("06 00 02 00 02 50 09 02 01"),
                                   record("TListObject", "ListObject", str("child")));
    const std::string rootHead = "TPF0" + name("TFilterList") + kNul;
    // Depth is counted from the outermost record below the root, which is why kMaxRecordDepth
    // levels pass both as an entry and as a child of the root. Children are parsed by the usual
    // rules, so an unknown class or property inside one fails the whole file, but they add nothing
    // to the list.
    expectRows({
        {"child of an entry", fileOf(eol), "[Convert End of Lines - Unix to Mac]"},
        {"child of the root",
         kHead + kNul + kNul + record("TListObject", "ListObject", str("x")) + kNul, ""},
        {"child of an unknown class", fileOf(bareRecord("TListObject", bareRecord("TFooObject"))),
         kInList + "Class TFooObject not found"},
        {"root child of an unknown class", rootHead + kNul + bareRecord("TFooObject") + kNul,
         "error: Class TFooObject not found"},
        {"child with a property of another class",
         fileOf(bareRecord("TListObject", record("TListObject", "Bogus", str("")))),
         kInList + "Error reading TListObject.Bogus: Property does not exist"},
        {"as deep as allowed", fileOf(nested(kMaxRecordDepth)), "[]"},
        {"one level too deep", fileOf(nested(kMaxRecordDepth + 1)),
         kInList + "Invalid stream format"},
        {"root children as deep as allowed", rootHead + kNul + nested(kMaxRecordDepth) + kNul, ""},
        {"root children too deep", rootHead + kNul + nested(kMaxRecordDepth + 1) + kNul,
         "error: Invalid stream format"},
    });
    // Deep enough to overflow any stack if the depth were not checked; built
    // without the helper, which would take quadratic time.
    std::string deep = kHead;
    // None of these records is closed, so each is the child of the one before, 14 bytes a level.
    // The format error shows that reading stops at the depth limit, as running to the end of the
    // data would give a read error.
    for (int i = 0; i < 200000; ++i) deep += name("TListObject") + kNul + kNul;
    EXPECT_EQ(outcomeOf(deep), kInList + "Invalid stream format");
}

TEST(FilterListReading, LengthsThatReachPastTheEndFailAtOnce) {
    const std::string searchHead = name("TSearchObject") + kNul + name("SearchObject") + str("");
    // Only three bytes follow each length. The first three lengths are 2147483647, 4294967295 and
    // 2147483648, the last two of them negative if taken as signed, and the fourth is the short
    // form with 255. All of them must end as an ordinary read error.
    for (const char* length : {"0C FF FF FF 7F", "0C FF FF FF FF", "0C 00 00 00 80", "06 FF"}) {
        EXPECT_EQ(outcomeOf(kHead + searchHead + fromHex(length) + "abc"),
                  kInList + "Error reading TSearchObject.SearchObject: Stream read error")
            << length;
    }
    // EF is the longest class name length that is not a flags byte.
    EXPECT_EQ(outcomeOf(kHead + "\xEF" + "TEOL"), kInList + "Stream read error");
}

TEST(FilterListReading, ManyTinyRecordsCannotExhaustMemory) {
    // Each 15-byte record would be a blank translation table of kilobytes.
    std::string records;
    // The loop includes the limit itself, so there is exactly one record too many.
    for (std::size_t i = 0; i <= kMaxFilterListEntries; ++i) records += bareRecord("TUserObject");
    EXPECT_EQ(outcomeOf(fileOf(records)), kInList + "Too many entries in the filter list");
}

// --- files -------------------------------------------------------------------

class TempFolder {
  public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so it needs a string that can be written
        // to.
        std::string path = ::testing::TempDir() + "sieveworks-fll-XXXXXX";
        if (::mkdtemp(path.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = path;
    }
    ~TempFolder() {
        // The error code version is used because an exception must not leave a destructor. A
        // folder that cannot be removed does not fail the test.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
    // Lists the top level only. Comparing the whole set of names reveals a temporary file that a
    // save has left behind.
    std::set<std::string> names() const {
        std::set<std::string> result;
        for (const auto& entry : fs::directory_iterator(path_)) {
            result.insert(entry.path().filename().string());
        }
        return result;
    }

  private:
    std::string path_;
};

// A file that cannot be opened reads as an empty string, so a comparison with expected bytes fails
// without an error of its own.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be loaded on the next line.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Catches only the error type of this module. Any other exception passes through and fails the
// test.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FilterListError& error) {
        return error.what();
    }
    return "(no error)";
}

// Keeps the permission bits and drops the file type. stat follows links, and a missing file gives
// 0, which matches no expected mode.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(FilterListFile, SaveAndLoadGiveTheSameEntries) {
    const TempFolder folder;
    const std::string path = folder / "list.fll";
    const Entries entries = workedExampleEntries();
    saveFilterListFile(path, pointers(entries));
    EXPECT_EQ(hex(readFile(path)), hex(kWorkedExample));
    EXPECT_EQ(titlesOf(loadFilterListFile(path)), titlesOf(entries));
    EXPECT_EQ(folder.names(), std::set<std::string>{"list.fll"});
}

TEST(FilterListFile, AFileLargerThanOneReadIsReadWhole) {
    const TempFolder folder;
    const std::string path = folder / "big.fll";
    Entries entries;
    for (int i = 0; i < 3; ++i) {
        auto search = std::make_unique<TSearchObject>();
        // Each text has a letter of its own, so a block that was lost, repeated or swapped at a
        // read boundary changes a title. The three together make more than 300000 bytes.
        search->searchString = std::string(100000, static_cast<char>('a' + i));
        entries.push_back(std::move(search));
    }
    saveFilterListFile(path, pointers(entries));
    EXPECT_EQ(titlesOf(loadFilterListFile(path)), titlesOf(entries));
}

TEST(FilterListFile, LoadFailuresSayWhyAndNeverWaitOnAFifo) {
    const TempFolder folder;
    // 128 bytes keep both entries whole and lose the zero that ends the list, so the error belongs
    // to the list and not to an entry.
    writeFile(folder / "cut.fll", kWorkedExample.substr(0, 128));
    writeFile(folder / "text.fll", "This is no filter list, but it is long enough to be read on.");
    fs::create_directory(folder / "folder.fll");
    test::makeFifo(folder / "fifo.fll");
    // A sparse file past the size limit, with the right signature: refused
    // by its size, before any of it is held in memory.
    writeFile(folder / "huge.fll", kWorkedExample);
    // The content in front is a valid list, and bytes after the root record are ignored, so
    // nothing but the size can cause the refusal.
    fs::resize_file(folder / "huge.fll", kMaxFilterListBytes + 1);
    writeFile(folder / "locked.fll", kWorkedExample);
    // A flock lock belongs to this open file and not to the process, so the loader's own open
    // conflicts with it even here. The descriptor has to stay open until the loop is done, as
    // closing it releases the lock.
    const int writer = ::open((folder / "locked.fll").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    const std::vector<std::pair<std::string, std::string>> rows = {
        {"missing.fll", "Cannot open file %s (No such file or directory)"},
        {"folder.fll", "Cannot open file %s (Is a directory)"},
        {"fifo.fll", "Cannot open file %s (Not a regular file)"},
        {"locked.fll", "Cannot open file %s (Locked by another program)"},
        {"text.fll", "Invalid stream format"},
        {"huge.fll", "Invalid stream format"},
        {"cut.fll", "Error reading TFilterList.FilterList: Stream read error"},
    };
    // Errors from opening name the path, while errors in the content do not, so %s is replaced
    // only where it occurs. The call runs under a watchdog because opening a FIFO for reading can
    // wait for a writer forever.
    for (const auto& [file, message] : rows) {
        const std::string path = folder / file;
        std::string expected = message;
        if (const auto at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, path);
        EXPECT_EQ(
            test::returnsWithoutWaitingOn(
                folder / "fifo.fll", [&] { return messageOf([&] { loadFilterListFile(path); }); }),
            expected)
            << file;
    }
    ::close(writer);
}

TEST(FilterListFile, ASaveThatCannotCreateItsFileLeavesNothingBehind) {
    const TempFolder folder;
    const Entries entries = workedExampleEntries();
    const std::string inMissingFolder = folder / "missing/list.fll";
    EXPECT_EQ(messageOf([&] { saveFilterListFile(inMissingFolder, pointers(entries)); }),
              "Cannot create file " + inMissingFolder + " (No such file or directory)");
    EXPECT_TRUE(folder.names().empty());

    // The temporary file can be made, but not renamed over a folder.
    fs::create_directory(folder / "taken.fll");
    EXPECT_EQ(messageOf([&] { saveFilterListFile(folder / "taken.fll", pointers(entries)); }),
              "Cannot create file " + (folder / "taken.fll") + " (Is a directory)");
    // The save fails at its last step, when its temporary file already exists. The set of names
    // shows that this file was removed and that the folder is still the only entry.
    EXPECT_EQ(folder.names(), std::set<std::string>{"taken.fll"});
    EXPECT_TRUE(fs::is_directory(folder / "taken.fll"));
}

// Lowers the file size limit for one scope; with SIGXFSZ ignored, a write
// beyond the limit fails with EFBIG, as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // The signal is ignored before the limit drops, since by default SIGXFSZ ends the process.
        // The destructor goes the other way round, so the low limit never applies together with
        // the default action.
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = old_;
        // Only the soft limit is lowered. The hard limit stays, because a process without
        // privileges could not raise it again. The limit holds for the whole process, so the
        // object should live only around the call under test.
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

TEST(FilterListFile, AFailedWriteKeepsThePreviousFileWhole) {
    const TempFolder folder;
    const std::string path = folder / "list.fll";
    saveFilterListFile(path, pointers(workedExampleEntries()));

    Entries bigger;
    auto search = std::make_unique<TSearchObject>();
    // With 5000 letters the new list cannot fit in 1000 bytes, so the write fails partway and not
    // at the opening of the file.
    search->searchString = std::string(5000, 's');
    bigger.push_back(std::move(search));
    std::string message;
    {
        // The inner block lifts the limit again before the checks run, so they and the test output
        // are not affected by it.
        const FileSizeLimit limit(1000);
        message = messageOf([&] { saveFilterListFile(path, pointers(bigger)); });
    }
    EXPECT_EQ(message, "Stream write error");
    // The old bytes are intact only if the new content went to another file first and the failed
    // attempt never touched this one.
    EXPECT_EQ(hex(readFile(path)), hex(kWorkedExample));
    EXPECT_EQ(folder.names(), std::set<std::string>{"list.fll"});
}

TEST(FilterListFile, ASaveKeepsTheModeAndLinksOfTheFileItReplaces) {
    const TempFolder folder;
    const Entries entries = workedExampleEntries();

    // The mask is fixed for this one save so that the result does not depend on the environment:
    // 0666 without the bits of 022 is 0644.
    const mode_t oldMask = ::umask(022);
    saveFilterListFile(folder / "new.fll", pointers(entries));
    ::umask(oldMask);
    EXPECT_EQ(modeOf(folder / "new.fll"), 0644u);

    writeFile(folder / "private.fll", "old");
    // Replacing a file by renaming a new one over it would bring the new file's mode along, so the
    // save has to carry 0600 over to keep the list private.
    fs::permissions(folder / "private.fll", static_cast<fs::perms>(0600));
    saveFilterListFile(folder / "private.fll", pointers(entries));
    EXPECT_EQ(modeOf(folder / "private.fll"), 0600u);
    EXPECT_EQ(hex(readFile(folder / "private.fll")), hex(kWorkedExample));

    writeFile(folder / "target.fll", "old");
    // The link's target is relative and is resolved from the folder of the link. A rename onto the
    // link's own name would replace the link with a plain file and leave the target with its old
    // content.
    fs::create_symlink("target.fll", folder / "link.fll");
    saveFilterListFile(folder / "link.fll", pointers(entries));
    EXPECT_TRUE(fs::is_symlink(folder / "link.fll"));
    EXPECT_EQ(hex(readFile(folder / "target.fll")), hex(kWorkedExample));
    EXPECT_EQ(folder.names(),
              (std::set<std::string>{"new.fll", "private.fll", "target.fll", "link.fll"}));
}

}  // namespace
}  // namespace sieveworks
