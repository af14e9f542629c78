// The preview model over the main window model's fakes, with a real worker.
#include "app/preview_model.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/line_diff.h"
#include "app/preview_render.h"
#include "filterlist/chain_assembly.h"
#include "filterlist/description_object.h"
#include "filterlist/entry_kinds.h"
#include "filterlist/eol_object.h"
#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filterlist/search_object.h"
#include "filterlist/string_object.h"
#include "filterlist/user_object.h"
#include "settings/std_registry.h"
#include "tests/app/fakes.h"
#include "tests/app/preview_host.h"

namespace sieveworks::test {
namespace {

// Builds an entry that matches case, whatever the default is. The caller still owns it and can
// change other settings, such as wholeWord, before handing it to the model.
std::unique_ptr<TSearchObject> search(std::string find, std::string replace) {
    auto entry = std::make_unique<TSearchObject>();
    entry->searchString = std::move(find);
    entry->replaceString = std::move(replace);
    entry->caseMatch = true;
    return entry;
}

class PreviewTest : public ::testing::Test, public ModelFixture {
  protected:
    // The members below are built before this body runs, so the preview is already attached to the
    // model when FormCreate is called.
    PreviewTest() { model.FormCreate(); }

    // Asks for a preview of the given source and runs the worker's posted results on this thread
    // until the latest request is answered. The reference leads to the preview's own result, so
    // read it before asking again.
    const PreviewResult& shown(PreviewSource source) {
        preview.setSource(source);
        preview.refresh();
        host.waitFor(preview);
        return preview.result();
    }
    // Keeps the current source. If nothing has changed no request is made, the counts of requests
    // and answers are already equal, and the wait ends at once.
    const PreviewResult& refreshed() {
        preview.refresh();
        host.waitFor(preview);
        return preview.result();
    }
    void addFiles(const std::vector<std::string>& items) {
        // The list takes its items by move, so it is given a copy and the caller's vector stays
        // whole.
        std::vector<std::string> copy = items;
        model.fileList().append(std::move(copy));
    }

    // Declared before the preview and so destroyed after it: the queue is still there while the
    // preview shuts its worker down.
    PreviewHost host;
    PreviewModel preview{model, host};
};

TEST_F(PreviewTest, EachSampleSourceGoesThroughTheChain) {
    model.filterPage().addDescriptionFilter(kUpperCase);
    const std::string first = folder.file("tree/sub/z.txt", "from the subfolder\n");
    const std::string second = folder.file("tree/a.txt", "from the folder\n");
    const std::string other = folder.file("other.txt", "the selected item\n");
    // The pattern is item 0 and the single file is item 1, so the selection and the first file
    // lead to different samples.
    addFiles({folder / "tree/*.txt", other});
    model.fileList().setSelection({1});
    host.clipboard().setText("on the clipboard");
    preview.setTypedText("typed");
    model.options.recursion = true;

    const struct {
        PreviewSource source;
        std::string file;
        std::string before;
        std::string after;
    } rows[] = {
        {PreviewSource::selectedFile, other, "the selected item\n", "THE SELECTED ITEM\n"},
        // Subfolders first, as a run goes.
        {PreviewSource::firstFile, first, "from the subfolder\n", "FROM THE SUBFOLDER\n"},
        {PreviewSource::clipboard, "", "on the clipboard", "ON THE CLIPBOARD"},
        {PreviewSource::typedText, "", "typed", "TYPED"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.source));
        const PreviewResult& result = shown(row.source);
        EXPECT_EQ(result.state, PreviewState::shown) << result.message;
        // For the clipboard and typed text the expected name is empty, as no file is behind them.
        EXPECT_EQ(result.file.bytes(), row.file);
        EXPECT_EQ(result.before, row.before);
        EXPECT_EQ(result.after, row.after);
        EXPECT_FALSE(result.partial);
    }
    (void)second;

    // Without recursion the folder's own file is the first.
    model.options.recursion = false;
    // The same pattern now yields tree/a.txt, since the subfolder is no longer searched.
    EXPECT_EQ(shown(PreviewSource::firstFile).file.bytes(), second);
    // A new clipboard text is read when the clipboard says it changed.
    host.clipboard().setText("changed");
    // No refresh follows: setting the source and reporting the change have to bring in the new
    // text between them.
    preview.setSource(PreviewSource::clipboard);
    preview.clipboardChanged();
    host.waitFor(preview);
    EXPECT_EQ(preview.result().after, "CHANGED");
}

TEST_F(PreviewTest, AnUncommittedPanelEditIsPreviewedAndNotCommitted) {
    model.filterPage().addFilter(search("cat", "dog"));
    select(1);  // the entry is shown in the panel
    preview.setTypedText("a cat, a cow");
    EXPECT_EQ(shown(PreviewSource::typedText).after, "a dog, a cow");
    // Taken once the first answer is in, so the refresh below with the same chain and sample must
    // leave the number as it is.
    const std::uint64_t before = preview.requested();
    EXPECT_EQ(refreshed().after, "a dog, a cow");
    EXPECT_EQ(preview.requested(), before) << "nothing changed, nothing asked";

    // The box now says cow while the entry still says cat. The result "a cat, a dog" shows that
    // the preview used the box.
    panels.setText(TextBox::searchString, "cow");  // typed, not committed
    EXPECT_EQ(refreshed().after, "a cat, a dog");

    // Item 0 is the input entry, so the search is item 1. The list must still hold the old text,
    // or previewing would have committed the edit.
    const auto& entry = dynamic_cast<const TSearchObject&>(model.filterList().item(1));
    EXPECT_EQ(entry.searchString, "cat");
    EXPECT_TRUE(entry.shownInPanel);
    EXPECT_TRUE(panels.panelEnabled[Panel::pnSearchPanel]) << "the panel stays open";
    // The read returns its default when no value is stored, so "unset" proves that nothing was
    // written.
    EXPECT_EQ(regReadString(model.filterList().store(), "searchString", "unset"), "unset")
        << "the defaults for new entries are not written";
}

TEST_F(PreviewTest, ANewerRequestSupersedesAnOlderOne) {
    model.filterPage().addFilter(search("a", "b"));
    preview.setSource(PreviewSource::typedText);
    // A full-size sample gives the worker a longer job, so the short text is likely to arrive
    // while it is busy. The expected result is the same whichever way the timing falls.
    preview.setTypedText(std::string(kPreviewSampleSize, 'a'));
    preview.setTypedText("aaa");
    host.waitFor(preview);
    EXPECT_EQ(preview.result().after, "bbb");
    EXPECT_EQ(preview.answered(), preview.requested());
}

TEST_F(PreviewTest, WhatCannotBePreviewedSaysWhy) {
    // The length is given because the literal contains a zero byte, at which a plain string
    // conversion would stop.
    const std::string binary =
        folder.file("data.bin", std::string("\x01\x02\x00\xFF\xFE", 5) + std::string(200, '\0'));
    const std::string text = folder.file("text.txt", "plain\n");
    addFiles({binary, text});
    model.fileList().setSelection({0});

    // A list without stages and a malformed escape stand where After would be.
    preview.setTypedText("x");
    // The list has just input and output here, so there is no stage to build a chain from.
    EXPECT_EQ(shown(PreviewSource::typedText).state, PreviewState::chainFailed);
    EXPECT_EQ(preview.result().message, "No filters specified");
    // The search text is a backslash followed by 1x2. An escape takes three digits, so the
    // characters after the backslash are reported as a bad number.
    model.filterPage().addFilter(search("\\1x2", "y"));
    EXPECT_EQ(refreshed().state, PreviewState::chainFailed);
    EXPECT_EQ(preview.result().message, "'1x2' is not a valid integer value");
    // The sample is still delivered when the chain fails; a refused sample, further down, has an
    // empty before.
    EXPECT_EQ(preview.result().before, "x");
    // The malformed entry has to go, or the rows below would fail in the chain before their
    // samples mattered.
    model.filterPage().resetFilterList();
    model.filterPage().addDescriptionFilter(kUpperCase);

    const struct {
        const char* name;
        int skipBinary;
        PreviewSource source;
        PreviewState state;
        std::string file;
        // Whether a run would stop to ask about this file; the preview shows the converted text
        // all the same.
        bool runAsks;
    } rows[] = {
        {"skipped binary file", kSkipBinary, PreviewSource::selectedFile,
         PreviewState::sampleRefused, binary, false},
        {"asked about", kPromptBinary, PreviewSource::selectedFile, PreviewState::shown, binary,
         true},
        {"processed", kProcessBinary, PreviewSource::selectedFile, PreviewState::shown, binary,
         false},
        // The first file a run converts is the first it does not skip.
        {"first file not skipped", kSkipBinary, PreviewSource::firstFile, PreviewState::shown, text,
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        model.options.skipBinary = row.skipBinary;
        const PreviewResult& result = shown(row.source);
        EXPECT_EQ(result.state, row.state);
        EXPECT_EQ(result.runAsks, row.runAsks);
        if (row.state == PreviewState::sampleRefused) {
            EXPECT_EQ(result.message, binary + " appears to be a binary file: a run skips it");
            EXPECT_TRUE(result.before.empty());
        } else {
            EXPECT_EQ(result.file.bytes(), row.file);
        }
    }

    model.fileList().setSelection({});
    EXPECT_EQ(shown(PreviewSource::selectedFile).message, "No file is selected");
    // The first file is looked for from the top of the list, so the good files must go before the
    // missing folder can be reported.
    model.fileList().clear();
    addFiles({folder / "missing/*.txt"});
    EXPECT_EQ(shown(PreviewSource::firstFile).message,
              "Path was not found: " + folder.path() + "/missing/");
}

TEST_F(PreviewTest, TheLineUnderThePanesCountsSizesLinesAndReplacements) {
    model.filterPage().addFilter(search("a", "bb"));
    model.filterPage().addFilter(search("c", "d"));
    // The lines take 5, 5, 2 and 5 bytes with their ends, 17 in all. Each of the two a's grows by
    // one byte, which makes 19.
    preview.setTypedText("a a\r\nkept\nc\nkept\n");
    const PreviewResult& result = shown(PreviewSource::typedText);
    EXPECT_EQ(result.after, "bb bb\r\nkept\nd\nkept\n");
    EXPECT_EQ(result.changedLines, 2u);
    // Two replacements come from the first search and one from the second, so the count is a sum
    // over the stages; the changed lines are just two.
    EXPECT_EQ(result.replacements, 3u);
    EXPECT_EQ(result.summary(),
              "Before: 17 bytes   After: 19 bytes   2 changed lines   3 replacements");

    model.filterPage().resetFilterList();
    // The sample has no blank line, so this stage leaves the text as it is.
    model.filterPage().addDescriptionFilter(kRemoveBlankLines);
    EXPECT_EQ(refreshed().summary(), "Before: 17 bytes   After: 17 bytes   0 changed lines")
        << "no search stage, no replacement count";
}

// Long texts take the search stage's block paths, and chunks cut some
// occurrences in two: each is counted once, in both encodings, whole words too.
TEST_F(PreviewTest, ReplacementsAreCountedOnEveryPathOfTheSearch) {
    std::string text;
    while (text.size() < 3 * 16384) text += "cat in the catalogue, cat\n";
    // Each line is 26 bytes and whole lines are appended, so the division is exact: 1891 lines,
    // 49166 bytes. That makes 5673 matches anywhere and 3782 as whole words, where catalogue drops
    // out.
    const std::size_t lines = text.size() / 26;
    const struct {
        TextEncoding encoding;
        bool wholeWord;
        std::uint64_t count;
    } rows[] = {
        {TextEncoding::Windows1252, false, 3 * lines},
        {TextEncoding::Utf8, false, 3 * lines},
        {TextEncoding::Windows1252, true, 2 * lines},
        {TextEncoding::Utf8, true, 2 * lines},
    };
    preview.setTypedText(text);
    preview.setSource(PreviewSource::typedText);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.wholeWord ? "whole words" : "anywhere");
        model.options.textEncoding = row.encoding;
        // Each row starts from an empty list, so the count comes from one search stage with that
        // row's settings.
        model.filterPage().resetFilterList();
        auto entry = search("cat", "dog");
        entry->wholeWord = row.wholeWord;
        model.filterPage().addFilter(std::move(entry));
        EXPECT_EQ(refreshed().replacements, row.count);
    }
}

TEST_F(PreviewTest, OnlyTheFirstPartOfALongFileIsShownAndSaidSo) {
    model.filterPage().addDescriptionFilter(kUpperCase);
    // Ten bytes over the limit, the smallest sort of excess: the sample must stop exactly at the
    // limit and be marked as partial.
    const std::string big = folder.file("big.txt", std::string(kPreviewSampleSize + 10, 'x'));
    addFiles({big});
    model.fileList().setSelection({0});
    const PreviewResult& result = shown(PreviewSource::selectedFile);
    EXPECT_TRUE(result.partial);
    EXPECT_EQ(result.before.size(), kPreviewSampleSize);
    EXPECT_EQ(result.after, std::string(kPreviewSampleSize, 'X'));
    EXPECT_EQ(result.notice(), "Only the first 256 KiB of " + big + " are shown");
}

// A file of several chunks with something for every stage: line ends of
// every kind, tabs, trailing and repeated blanks, blank lines, markup, ANSI
// codes, backspaces, control bytes, UTF-8 and lone high bytes.
std::string mixedText() {
    std::string text;
    // Stops once the text passes 50152 bytes, which is more than three blocks of 16384, so stages
    // meet block borders in the middle of lines.
    for (int line = 0; text.size() < 3 * 16384 + 1000; ++line) {
        // The pair C3 A9 is one valid UTF-8 character, while the single E9 after it is not valid
        // UTF-8.
        text += "Line " + std::to_string(line) + "\tof  the <b>text</b> caf\xC3\xA9 \xE9 ";
        text += line % 3 == 0 ? "\x1B[1mbold\x1B[0m" : "under_\b_line";
        text += line % 5 == 0 ? "   \r\n" : line % 7 == 0 ? "\r\r\n" : "\n";
        if (line % 11 == 0) text += "\n\n\x01\x7F\n";
    }
    return text;
}

// Makes new entries at each call, because the test below moves them into the model and needs a
// second set for the second encoding.
std::vector<std::unique_ptr<TListObject>> everyFamily() {
    std::vector<std::unique_ptr<TListObject>> entries;
    // Relies on the numbering of the kinds: those from the first to the last named here are
    // covered, and a kind numbered outside that range is not.
    for (int kind = kAsciiToEbcdic; kind <= kUtf8ToWindows1252; ++kind)
        entries.push_back(std::make_unique<TDescriptionObject>(kind));
    for (const int kind : {kTabsToSpaces, kSpacesToTabs, kWordWrap})
        entries.push_back(std::make_unique<TNumberObject>(kind, 12));
    for (const int kind : {kLinePrefix, kFileStartText, kFileEndText}) {
        auto entry = std::make_unique<TStringObject>();
        entry->kind = kind;
        // The escapes are three decimal digits, so 013 and 010 add CR and LF after the marker.
        entry->text = "> \\013\\010";
        entries.push_back(std::move(entry));
    }
    entries.push_back(search("the", "THE\\009"));
    auto whole = search("of", "");
    // The opposite settings to the search before it: whole words, case ignored, and an empty
    // replacement that deletes.
    whole->wholeWord = true;
    whole->caseMatch = false;
    entries.push_back(std::move(whole));
    entries.push_back(std::make_unique<TLineNumberObject>(100, 10));
    for (const auto& [from, to] : {std::pair{2, 0}, {3, 1}, {0, 2}, {4, 3}}) {
        auto entry = std::make_unique<TEOLObject>();
        entry->convertFrom = from;
        entry->convertTo = to;
        entry->fixedLength = 40;
        entry->removeBad = true;
        entries.push_back(std::move(entry));
    }
    auto table = std::make_unique<TUserObject>();
    // Fills the table with escapes for each cell's own number, padded to three digits: 7 becomes
    // \007 and 42 becomes \042. The two cells changed afterwards make the output grow at each e
    // and lose its line feeds.
    for (int n = 0; n < kGridCells; ++n)
        table->replacements[static_cast<std::size_t>(n)] =
            "\\" + std::string(n < 100 ? "0" : "") + (n < 10 ? "0" : "") + std::to_string(n);
    table->replacements['e'] = "ee";
    table->replacements['\n'] = "";
    entries.push_back(std::move(table));
    return entries;
}

TEST_F(PreviewTest, AfterIsWhatATestModeRunWritesForEveryStageFamily) {
    const std::string input = folder.file("mixed.txt", mixedText());
    addFiles({input});
    model.fileList().setSelection({0});
    preview.setSource(PreviewSource::selectedFile);
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
        model.options.textEncoding = encoding;
        for (auto& entry : everyFamily()) {
            // The title is read here because the entry is moved away two lines later.
            SCOPED_TRACE(entry->title() + (encoding == TextEncoding::Utf8 ? " UTF-8" : " 1252"));
            model.filterPage().resetFilterList();
            model.filterPage().addFilter(std::move(entry));
            const PreviewResult& result = refreshed();
            ASSERT_EQ(result.state, PreviewState::shown) << result.message;

            // The chain for the run is built from the same list and with the same encoding, so a
            // difference can come just from the way the preview feeds it. Test mode writes beside
            // the input and keeps it intact for the next round.
            runHost->runFiles({input},
                              assembleChain(model.filterList().entries(), BuildContext{encoding}),
                              RunOptions{.testMode = true, .textEncoding = encoding});
            const std::string written = readFile(input + ".sWk");
            // Removed so that a later run that wrote nothing could not be compared with this
            // output.
            std::filesystem::remove(input + ".sWk");
            // Compared as a condition, so a mismatch prints two sizes and not some fifty thousand
            // bytes with control codes.
            EXPECT_TRUE(result.after == written)
                << "preview " << result.after.size() << " bytes, run " << written.size();
        }
    }

    // The clipboard as a clipboard run converts it: uuencode names it.
    model.filterPage().resetFilterList();
    model.filterPage().addDescriptionFilter(kUuencode);
    host.clipboard().setText("clip");
    const PreviewResult& result = shown(PreviewSource::clipboard);
    // The run and the preview have separate clipboards, so the text is put on both.
    runHost->clipboard().setText("clip");
    runHost->runClipboard(assembleChain(model.filterList().entries(), BuildContext{}));
    EXPECT_EQ(result.after, runHost->clipboard().text());
    EXPECT_TRUE(result.after.starts_with("begin 0777 clipboard\r\n"));
}

TEST(LineDiffTest, RowsPairTheLinesOfBothSides) {
    const auto rows = [](std::string_view a, std::string_view b) {
        std::string out;
        const auto before = splitLines(a);
        const auto after = splitLines(b);
        for (const DiffRow& row : diffLines(before, after)) {
            out += row.before < 0 ? "-" : std::to_string(row.before);
            out += row.after < 0 ? "-" : std::to_string(row.after);
            out += row.changed ? "* " : " ";
        }
        return out;
    };
    EXPECT_EQ(rows("", ""), "");
    EXPECT_EQ(rows("a\r\nb\rc", "a\nb\rc"), "00* 11 22 ") << "CR LF, CR and no end";
    EXPECT_EQ(rows("a\nb\nc\n", "a\nc\n"), "00 1-* 21 ");
    EXPECT_EQ(rows("a\nc\n", "a\nb\nc\n"), "00 -1* 12 ");
    // Two lines replaced by two others are paired in order, not listed as deletions followed by
    // insertions.
    EXPECT_EQ(rows("a\nb\nc\nd\n", "a\nB\nX\nd\n"), "00 11* 22* 33 ");
    EXPECT_EQ(rows("x\ny\n", ""), "0-* 1-* ");

    // Beyond the edit bound the middle is paired by position.
    std::string many;
    std::string changed;
    // Each line differs in its end, so the sides share none. A full edit would delete and insert
    // every line, twice the bound.
    for (std::size_t n = 0; n < kMaxDiffEdits; ++n) {
        many += std::to_string(n) + "\r\n";
        changed += std::to_string(n) + "\n";
    }
    const auto before = splitLines(many);
    const auto after = splitLines(changed);
    const auto diff = diffLines(before, after);
    ASSERT_EQ(diff.size(), kMaxDiffEdits);
    for (std::size_t n = 0; n < diff.size(); ++n) {
        EXPECT_EQ(diff[n].before, static_cast<int>(n));
        EXPECT_EQ(diff[n].after, static_cast<int>(n));
        EXPECT_TRUE(diff[n].changed);
    }
}

TEST(PreviewRenderTest, ControlBytesAndTrailingBlanksShow) {
    // A tab, blanks at the end, CR and LF each get a visible sign, while the blank inside "a b"
    // stays. Under UTF-8 a stray byte falls back to its Windows-1252 character: E9 and 80 have
    // one, 9D has none and is shown as hex.
    const struct {
        std::string line;
        TextEncoding encoding;
        std::string shown;
    } rows[] = {
        {"a\tb  \r\n", TextEncoding::Utf8, "a\u2192b\u2423\u2423\u2190\u2193"},
        {"a b\r", TextEncoding::Utf8, "a b\u2190"},
        {"\x1B[0m\x01\x7F", TextEncoding::Utf8, "\u238B[0m\u203901\u203A\u20397F\u203A"},
        {std::string("\0", 1), TextEncoding::Utf8, "\u203900\u203A"},
        {"caf\xC3\xA9", TextEncoding::Utf8, "caf\u00E9"},
        {"caf\xC3\xA9", TextEncoding::Windows1252, "caf\u00C3\u00A9"},
        {"\xE9 \x80\x9D", TextEncoding::Utf8, "\u00E9 \u20AC\u20399D\u203A"},
        {"   ", TextEncoding::Windows1252, "\u2423\u2423\u2423"},
    };
    for (const auto& row : rows) EXPECT_EQ(visibleLine(row.line, row.encoding), row.shown);

    // Nine bytes: a wider gap follows the eighth, the missing cells are padded so that the text
    // column lines up, and 01 and FF appear as dots.
    EXPECT_EQ(hexDump("Hello, \x01\xFF"),
              "00000000  48 65 6C 6C 6F 2C 20 01  FF                       Hello, ..\n");
    EXPECT_EQ(hexDump(""), "");
}

}  // namespace
}  // namespace sieveworks::test
