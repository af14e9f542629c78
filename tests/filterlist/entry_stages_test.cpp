/*
 * Runs list entries through add_filter and checks the stage that comes out. Most tests hand a
 * table to expectStages, which pairs an entry with a factory for a reference stage and compares
 * the class and the output of both on one probe text. The encoding test keeps its own table,
 * because its reference depends on the encoding of the run. The remaining tests build stages
 * directly to pin down how often escapes are decoded, that a stage is independent of its entry
 * once built, and that a bad escape fails while the chain is being built.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "filterlist/description_object.h"
#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filterlist/user_object.h"
#include "filters/stages.h"
#include "platform/text_encoding.h"
#include "tests/filterlist/entry_helpers.h"

namespace sieveworks::test {
namespace {

// Exercises every stage: mixed case and sentences, tabs and runs of blanks,
// every line end, an empty line, a long line, markup, an escape code,
// backspaces and bytes above 127.
const std::string kProbe =
    "  hello World. a\ttab\there  ok  \r\n"
    "\n"
    "<b>bold</b> \x1b[1mansi\x1b[0m ba\bck\rmac line\n"
    "a rather long line of words that goes on past any small column width\r\n"
    "food Foo foo \xC9t\xE9 \xB3\xC4 end";

// The entry is held as const, so a row can be built from repeatedly: expectStages calls add_filter
// on it directly and then builds again through entryStage.
struct StageRow {
    std::string name;
    std::shared_ptr<const TListObject> entry;
    StageFactory expected;  // null: the entry builds no stage
};

// Returns the base type so that entries of different classes fit in one table. The shared_ptr is
// created for Entry itself, so the right destructor runs whatever the base pointer says.
template <typename Entry, typename... Args>
std::shared_ptr<const TListObject> make(Args... args) {
    return std::make_shared<Entry>(args...);
}

// The rows' stages are made as the code page reads text, the stages' own
// default; the entries build in the same encoding.
const BuildContext kWindows1252{TextEncoding::Windows1252};

// The entry must build the stage class of its row, with the row's arguments:
// the same class and, on a text that every parameter shows in, the same bytes.
void expectStages(const std::vector<StageRow>& rows) {
    for (const StageRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto built = row.entry->add_filter(nullptr, kWindows1252);
        // An entry without a stage must be transparent in a chain: given null it returns null, and
        // given a following stage it returns that very object. The raw pointer is taken before the
        // move, as next is empty afterwards.
        if (!row.expected) {
            EXPECT_EQ(built, nullptr);
            auto next = std::make_unique<TFilter>();
            TFilter* const following = next.get();
            EXPECT_EQ(row.entry->add_filter(std::move(next), kWindows1252).get(), following);
            continue;
        }
        // The lines below dereference built, so a null must stop here. ASSERT leaves only this
        // helper, which also skips the remaining rows of the table.
        ASSERT_NE(built, nullptr);
        const auto reference = row.expected(nullptr);
        EXPECT_EQ(typeid(*built).name(), typeid(*reference).name());
        // Null was passed as the following stage, so the built one must be the last of its chain.
        EXPECT_EQ(built->getNext(), nullptr);
        // The class alone does not show a wrong argument: a tab stage of width 3 and one of width
        // 4 have the same type and differ only in their output.
        EXPECT_EQ(show(convert(entryStage(*row.entry, kWindows1252), kProbe)),
                  show(convert(row.expected, kProbe)));
    }
}

// The row names are the kind numbers. Kinds 1 to 22 each have a stage; 0 and 23 lie just outside
// and must leave the chain as it is.
TEST(EntryStages, ParameterlessKinds) {
    expectStages({
        {"1", make<TDescriptionObject>(1), stage<TASCIItoEBCDIC>()},
        {"2", make<TDescriptionObject>(2), stage<TEBCDICtoASCII>()},
        {"3", make<TDescriptionObject>(3), stage<TANSItoOEM>()},
        {"4", make<TDescriptionObject>(4), stage<TOEMtoANSI>()},
        {"5", make<TDescriptionObject>(5), stage<TConvertToUpperCase>()},
        {"6", make<TDescriptionObject>(6), stage<TConvertToLowerCase>()},
        {"7", make<TDescriptionObject>(7), stage<TConvertToTitleCase>()},
        {"8", make<TDescriptionObject>(8), stage<TConvertToSentenceCase>()},
        {"9", make<TDescriptionObject>(9), stage<TConvertToToggleCase>()},
        {"10", make<TDescriptionObject>(10), stage<TRemoveBlankLines>()},
        {"11", make<TDescriptionObject>(11), stage<TRemoveBlanksFromEOL>()},
        {"12", make<TDescriptionObject>(12), stage<TRemoveBlanksFromSOL>()},
        {"13", make<TDescriptionObject>(13), stage<TRemoveBinary>()},
        {"14", make<TDescriptionObject>(14), stage<TRemoveANSIcolour>()},
        {"15", make<TDescriptionObject>(15), stage<TTranslateDrawing>()},
        {"16", make<TDescriptionObject>(16), stage<TRemoveHTML>()},
        {"17", make<TDescriptionObject>(17), stage<TRemoveBackspaces>()},
        {"18", make<TDescriptionObject>(18), stage<TResolveBackspaces>()},
        {"19", make<TDescriptionObject>(19), stage<TRemoveMultipleWhitespace>()},
        {"20", make<TDescriptionObject>(20), stage<TUUEncode>()},
        {"0", make<TDescriptionObject>(0), nullptr},
        {"21", make<TDescriptionObject>(21), stage<TWindows1252toUTF8>()},
        {"22", make<TDescriptionObject>(22), stage<TUTF8toWindows1252>()},
        {"23", make<TDescriptionObject>(23), nullptr},
    });
}

// Every stage that reads characters is built in the run's encoding. The
// probe reads differently in the two (accents, Cyrillic, box drawing, a
// backspace after "é", tabs after characters of two bytes), so a stage built
// in the wrong one shows.
TEST(EntryStages, StagesThatReadCharactersTakeTheRunsEncoding) {
    // The literal is split before the "a" because a hex escape takes in every hex digit that
    // follows, so \xA7a would be read as one number. C3 A9 is one character in UTF-8 and two in
    // Windows-1252, so the tab after it starts at column 1 or at column 2.
    const std::string probe =
        "\xC3\xA9\tb. \xC3\xA7"
        "a \xD0\xB6\b\xD0\x96 \xE2\x94\x80\xE2\x94\xBC "
        "\xC3\xA9   x w\xC3\xB6rd w\xC3\xB6rd \xC3\x89T\xC3\x89 end";
    using Expected = std::function<StageFactory(TextEncoding)>;
    // Unlike StageRow, expected is a function of the encoding, since each row is compared once per
    // encoding.
    struct Row {
        std::string name;
        std::shared_ptr<const TListObject> entry;
        Expected expected;
    };
    const auto reading = [](auto made) { return Expected(made); };
    const std::vector<Row> rows = {
        {"ansi to oem", make<TDescriptionObject>(3),
         reading([](TextEncoding e) { return stage<TANSItoOEM>(e); })},
        {"oem to ansi", make<TDescriptionObject>(4),
         reading([](TextEncoding e) { return stage<TOEMtoANSI>(e); })},
        {"upper", make<TDescriptionObject>(5),
         reading([](TextEncoding e) { return stage<TConvertToUpperCase>(e); })},
        {"lower", make<TDescriptionObject>(6),
         reading([](TextEncoding e) { return stage<TConvertToLowerCase>(e); })},
        {"title", make<TDescriptionObject>(7),
         reading([](TextEncoding e) { return stage<TConvertToTitleCase>(e); })},
        {"sentence", make<TDescriptionObject>(8),
         reading([](TextEncoding e) { return stage<TConvertToSentenceCase>(e); })},
        {"toggle", make<TDescriptionObject>(9),
         reading([](TextEncoding e) { return stage<TConvertToToggleCase>(e); })},
        {"drawing", make<TDescriptionObject>(15),
         reading([](TextEncoding e) { return stage<TTranslateDrawing>(e); })},
        {"resolve backspaces", make<TDescriptionObject>(18),
         reading([](TextEncoding e) { return stage<TResolveBackspaces>(e); })},
        {"tabs to spaces", make<TNumberObject>(0, 4),
         reading([](TextEncoding e) { return stage<TTabsToSpaces>(4, e); })},
        {"spaces to tabs", make<TNumberObject>(1, 4),
         reading([](TextEncoding e) { return stage<TSpacesToTabs>(4, e); })},
        {"word wrap", make<TNumberObject>(2, 9),
         reading([](TextEncoding e) { return stage<TWordWrap>(9, e); })},
        {"search any case", searchEntry("\xC3\xA9t\xC3\xA9", "summer"), reading([](TextEncoding e) {
             return stage<TSearchAndReplace>("\xC3\xA9t\xC3\xA9", "summer", false, false, e);
         })},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Slot 0 receives the UTF-8 output and slot 1 the Windows-1252 output, in the order of the
        // loop below.
        std::string outputs[2];
        int at = 0;
        for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
            outputs[at] = convert(entryStage(*row.entry, BuildContext{encoding}), probe);
            EXPECT_EQ(show(outputs[at]), show(convert(row.expected(encoding), probe)))
                << textEncodingName(encoding);
            ++at;
        }
        // Without this check a stage that ignored its encoding could pass both comparisons,
        // because the reference stage would ignore it in the same way.
        EXPECT_NE(outputs[0], outputs[1]) << "the probe must tell the encodings apart";
    }
}

// Number kind 3 builds nothing although its value 12 is usable, so the kind alone decides. The
// increment of -10 must reach the line number stage with its sign.
TEST(EntryStages, NumberAndLineNumberEntries) {
    expectStages({
        {"tabs to spaces", make<TNumberObject>(0, 3), stage<TTabsToSpaces>(3)},
        {"spaces to tabs", make<TNumberObject>(1, 2), stage<TSpacesToTabs>(2)},
        {"word wrap", make<TNumberObject>(2, 12), stage<TWordWrap>(12)},
        {"number kind 3", make<TNumberObject>(3, 12), nullptr},
        {"line numbers", make<TLineNumberObject>(7, 3),
         stage<TAddLineNumbers>(std::int64_t{7}, std::int64_t{3})},
        {"line numbers down", make<TLineNumberObject>(5, -10),
         stage<TAddLineNumbers>(std::int64_t{5}, std::int64_t{-10})},
    });
}

// The C++ literals double every backslash, so the prefix is stored as four backslashes, ">" and
// \009. One decoding leaves two backslashes, ">" and a tab, which is what the reference stage is
// given. Escapes are decimal: \026 is byte 1A. Search texts go to their stage still escaped, as
// b\009r shows. An empty prefix or an empty search text builds no stage, even when a replacement
// is set.
TEST(EntryStages, TextEntriesDecodeTheirTextOnce) {
    expectStages({
        // The line prefix stage decodes again: four stored backslashes end
        // up as one.
        {"line prefix", stringEntry(0, "\\\\\\\\>\\009"), stage<TAddQuotesToSOL>("\\\\>\t")},
        {"file start", stringEntry(1, "\\\\\\\\top\\013\\010"),
         stage<TAddAtStartOfFile>(std::string("\\\\top\r\n"))},
        {"file end", stringEntry(2, "\\026"), stage<TAddAtEndOfFile>(std::string("\x1A"))},
        {"empty text", stringEntry(0, ""), nullptr},
        {"string kind 3", stringEntry(3, "x"), nullptr},
        {"search", searchEntry("foo", "b\\009r", true, true),
         stage<TSearchAndReplace>("foo", "b\\009r", true, true)},
        {"search any case", searchEntry("FOO", "x"),
         stage<TSearchAndReplace>("FOO", "x", false, false)},
        {"empty search", searchEntry("", "x"), nullptr},
    });
}

// The arguments are input kind, output kind, fixed length and removeBad. Outputs 0 to 3 give LF,
// CR, CR LF and nothing. The length matters only for input 4, so the 80 in other rows has no
// effect. A value out of range on either side is enough to build no stage.
TEST(EntryStages, EndOfLineInputAndOutputKinds) {
    expectStages({
        {"unix to dos", eolEntry(0, 2, 80, true), stage<TFromUnixConversion>("\r\n", true)},
        {"mac to unix", eolEntry(1, 0, 80, false), stage<TFromMacConversion>("\n", false)},
        {"dos to mac", eolEntry(2, 1, 80, true), stage<TFromDOSConversion>("\r", true)},
        {"dos to none", eolEntry(2, 3, 80, false), stage<TFromDOSConversion>("", false)},
        // Auto detection takes no removeBad, whatever the entry holds.
        {"auto", eolEntry(3, 0, 80, false), stage<TAutoConversion>("\n")},
        {"fixed", eolEntry(4, 2, 9, false), stage<TFromFixedLineLengthConversion>("\r\n", 9)},
        {"input 5", eolEntry(5, 2), nullptr},
        {"input -1", eolEntry(-1, 2), nullptr},
        {"output 4", eolEntry(0, 4), nullptr},
        {"output -1", eolEntry(3, -1), nullptr},
    });
}

TEST(EntryStages, TranslationTable) {
    auto table = std::make_shared<TUserObject>();
    // Every slot is filled first because a blank one deletes its byte. The three changes then
    // cover a replacement, a deletion and one byte growing into two: "food" becomes "f00d", "end"
    // becomes "nd", and CR LF becomes CR CR LF.
    for (int b = 0; b < 256; ++b) table->replacements[b] = toPrintable(std::string(1, char(b)));
    table->replacements['o'] = "0";
    table->replacements['e'] = "";
    table->replacements['\n'] = "\\013\\010";
    expectStages({{"user", table, stage<TUserDefined>(table->replacements)}});

    // The blank table deletes every byte.
    const TUserObject blank;
    EXPECT_EQ(convert(entryStage(blank), kProbe), "");
}

// The first decoding turns \009 into a tab and the second leaves the tab alone. The empty line
// gets the prefix too, and each line keeps its own line end.
TEST(EntryStages, LinePrefixIsDecodedTwice) {
    const auto tab = stringEntry(0, "\\009");
    EXPECT_EQ(show(convert(entryStage(*tab), "one\ntwo\r\n\nend")),
              show("\tone\n\ttwo\r\n\t\n\tend"));
    // So a backslash at the start of a line is typed as four.
    const auto backslash = stringEntry(0, "\\\\\\\\ ");
    // Four stored backslashes become two in the entry and one in the stage, so "x" comes out
    // behind a single backslash and a blank.
    EXPECT_EQ(convert(entryStage(*backslash), "x"), "\\ x");
}

TEST(EntryStages, StagesKeepTheirOwnCopies) {
    // A run's chain must not see the list being edited while it runs.
    auto prefix = stringEntry(1, "A");
    // The order matters: build the stages, change the entries, then run. A stage that still looked
    // at its entry would give "Bt", "xy" and "W" instead of the results expected below.
    auto search = searchEntry("x", "y");
    TUserObject table;
    table.replacements['q'] = "Q";
    const auto prefixStage = prefix->add_filter(nullptr, {});
    const auto searchStage = search->add_filter(nullptr, {});
    const auto tableStage = table.add_filter(nullptr, {});
    prefix->text = "B";
    search->searchString = "z";
    table.replacements['q'] = "W";

    EXPECT_EQ(runFile(*prefixStage, "t"), "At");
    EXPECT_EQ(runFile(*searchStage, "xz"), "yz");
    EXPECT_EQ(runFile(*tableStage, "q"), "Q");
}

// The error must come out of add_filter, before any text is read. Slot 200 of the table shows
// this: its escape is decoded although no byte 200 ever arrives. Both search texts are tried,
// since either one can hold the bad escape.
TEST(EntryStages, MalformedEscapeFails) {
    TUserObject table;
    table.replacements[200] = "\\1a";
    const std::vector<std::shared_ptr<const TListObject>> entries = {
        stringEntry(0, "ab\\1a"), stringEntry(1, "\\1a"),   stringEntry(2, "\\1a"),
        searchEntry("\\1a", "x"), searchEntry("x", "\\1a"), std::make_shared<TUserObject>(table)};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry->title());
        try {
            entry->add_filter(std::make_unique<TFilter>(), {});
            // Reached only when add_filter returns. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& error) {
            EXPECT_STREQ(error.what(), "'1a' is not a valid integer value");
        }
    }
}

}  // namespace
}  // namespace sieveworks::test
