/*
 * Passes argument lists to CommandLine and checks what it asks of its host. Arguments act in
 * order: switches add filter entries or set options, other arguments add files, and /G starts a
 * run with what has been gathered. FakeHost takes the place of the main window and records the
 * calls, but it assembles real filter chains and puts a fixed sample through them, so a test can
 * tell from the output which filters a run had. A malformed argument ends processing, and the
 * tests then look for traces of the arguments behind it.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include "filterlist/chain_assembly.h"
#include "filterlist/search_object.h"
#include "filterlist/string_object.h"
#include "filterlist/translation_file.h"
#include "filterlist/user_object.h"
#include "tests/run/temp_dir.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

// The main window as the command line sees it, recording what it is asked.
class FakeHost final : public CommandLineHost {
  public:
    FakeHost() : store_(dir.path() + "/Sieveworks.json") {}

    void setInteractive(bool value) override { interactive.push_back(value); }
    void setQuitWhenDone() override { quit = true; }
    void addFilter(std::unique_ptr<TListObject> entry) override {
        entries.push_back(std::move(entry));
    }
    void resetFilterList() override { entries.clear(); }
    void clearFileList() override { files.clear(); }
    std::vector<std::string> fileSpecs() const override { return files; }
    void testThenAdd(const std::string& spec) override { files.push_back(spec); }
    // The marker keeps a list file apart from a plain file argument, since both land in `files`.
    void processFile(const std::string& name) override { files.push_back("<list " + name + ">"); }
    void loadFilterList(const std::string& path) override { loaded.push_back(path); }
    std::string filterListFileName() const override { return documentName; }
    void setFilterListFileName(const std::string& name) override { documentName = name; }
    void setApplicationTitle() override { ++titleUpdates; }
    void setFilterListChanged(bool value) override { changed = value; }
    void statusBarText(const std::string& text) override { status.push_back(text); }
    // Problems share the list with plain status texts, so a test that expects `status` to be empty
    // rules out both.
    void statusBarProblem(const Problem& problem) override { status.push_back(problem.message); }
    void logError(const std::string& message) override { errors.push_back(message); }
    std::unique_ptr<TFilter> assembleChain(const BuildContext& context) override {
        // The chain is assembled from borrowed pointers; `entries` keeps ownership and must not
        // change during the call.
        std::vector<const TListObject*> list;
        for (const auto& e : entries) list.push_back(e.get());
        // Recorded before assembly, so a chain that fails to build still leaves its encoding here.
        chainEncodings.push_back(context.textEncoding);
        // The qualified name is needed because this member hides the free function of the same
        // name.
        return sieveworks::assembleChain(list, context);
    }
    void startRun(const std::vector<std::string>& specs, const ChainFactory& chains,
                  const RunOptions& options) override {
        // The sample holds lower-case letters, a CR LF, a space and a tab, so changes of case,
        // line ends or blanks show in the result. A second chain from the same factory must agree,
        // which would fail if state were left over from the first.
        const std::string sample = runFile(*chains(), "a\r\nb cat\t");
        EXPECT_EQ(runFile(*chains(), "a\r\nb cat\t"), sample) << "every job gets the same chain";
        // Run holds its own copies, so options reset for a later run cannot change what was
        // recorded for this one.
        runs.push_back({specs, options, sample});
    }
    const SettingsStore& settings() const override { return store_; }

    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (const auto& e : entries) t.push_back(e->title());
        return t;
    }

    struct Run {
        std::vector<std::string> specs;
        RunOptions options;
        std::string sample;  // what the run's chains make of "a\r\nb cat\t"
    };

    // Must stay above `store_`, whose path is made from it: members are constructed in the order
    // of their declaration, whatever the initializer list says.
    TempDir dir;
    std::vector<std::unique_ptr<TListObject>> entries;
    std::vector<std::string> files, loaded, status, errors;
    // One element for each call, so {false, true} means switched off once and back on once.
    std::vector<bool> interactive;
    std::vector<Run> runs;
    std::vector<TextEncoding> chainEncodings;  // of every chain built, in order
    std::string documentName;
    int titleUpdates = 0;
    bool changed = false, quit = false;

  private:
    SettingsStore store_;
};

// Each call gets a new CommandLine, so a pending search text or option cannot pass from one call
// to the next; what lasts is in the host.
CommandLineResult process(FakeHost& host, const std::vector<std::string>& args) {
    CommandLine line(host);
    return line.processCommandLine(args);
}

TEST(CommandLine, BuildsEntriesAsTheMenusDo) {
    struct Row {
        std::vector<std::string> args;
        std::vector<std::string> titles;
    };
    // Switch letters work in either case, but text after "=" keeps its own. Only the first "="
    // separates, so /S=a=b searches for "a=b". /S and /R together make one entry. /EF80D reads as
    // fixed length 80 to DOS, signs are accepted in /AL-5,+2, and /WW1000 gives a width of 100.
    const std::vector<Row> rows = {
        {{"/EDU", "/cu"}, {"Convert End of Lines - DOS to Unix", "Convert to UPPERCASE"}},
        {{"/ERUD", "/EF80D", "/EAM"},
         {"Convert End of Lines - Unix to DOS", "Convert End of Lines - Fixed (80) to DOS",
          "Convert End of Lines - Auto to Mac"}},
        {{"/CL", "/CT", "/CS", "/CI"},
         {"Convert to lowercase", "Convert to Title Case", "Convert to Sentence Case",
          "tOGGLE cASE"}},
        {{"/DL", "/DE", "/DS", "/DB", "/DA"},
         {"Remove blank lines", "Remove blanks from End of Line",
          "Remove blanks from Start of Line", "Remove binary characters", "Remove ANSI codes"}},
        {{"/DD", "/DH", "/DK", "/DR", "/DW"},
         {"Convert IBM drawing characters", "Remove HTML and SGML", "Remove backspaces",
          "Resolve backspaces", "Remove multiple whitespace"}},
        {{"/HA", "/HO", "/PA", "/PE"},
         {"Convert ANSI => OEM", "Convert OEM => ANSI", "Convert ASCII => EBCDIC",
          "Convert EBCDIC => ASCII"}},
        {{"/XU", "/xw"}, {"Convert Windows-1252 => UTF-8", "Convert UTF-8 => Windows-1252"}},
        {{"/AL100,10", "/AL-5,+2"}, {"Add line numbers (100,10)", "Add line numbers (-5,2)"}},
        {{"/AS=> ", "/AT=Top", "/AE=\\013\\010end", "/AS="},
         {"Add text to start of lines - > ", "Add text at start of file - Top",
          "Add text at end of file - \\013\\010end", "Add text to start of lines - "}},
        {{"/TS4", "/ST8", "/WW72", "/WW1000"},
         {"Convert Tabs to Spaces (4)", "Convert Spaces to Tabs (8)", "Word wrap (column width 72)",
          "Word wrap (column width 100)"}},
        {{"/s=abc", "/R=x"}, {"Search and replace - abc with x"}},
        {{"/S=a=b", "/R=c"}, {"Search and replace - a=b with c"}},
        {{"/SX=Cat", "/R=Dog"}, {"Search and replace - Cat with Dog"}},
        // Ignored: wrong letters or lengths, a bare /AL.
        {{"/AL", "/AX=1", "/BX", "/CQ", "/DZZ", "/HX", "/PQ"}, {}},
    };
    for (const Row& row : rows) {
        FakeHost host;
        EXPECT_EQ(process(host, row.args), CommandLineResult::Done) << row.args.front();
        EXPECT_EQ(host.titles(), row.titles) << row.args.front();
        // The streamed message is evaluated only when the check fails, and then `errors` has a
        // first element to show.
        EXPECT_TRUE(host.errors.empty()) << row.args.front() << ": " << host.errors.front();
    }
}

TEST(CommandLine, SearchFlags) {
    FakeHost host;
    process(host, {"/SCW=x", "/R=y"});
    // at() and the cast to a reference both throw when the entry is missing or of another type, so
    // the test fails instead of reading through a bad pointer.
    const auto& flagged = dynamic_cast<const TSearchObject&>(*host.entries.at(0));
    EXPECT_TRUE(flagged.caseMatch);
    EXPECT_TRUE(flagged.wholeWord);

    FakeHost other;
    // /K comes ahead of the search it applies to and is used up by it: the first entry matches
    // case, the second does not.
    process(other, {"/K", "/S=x", "/R=y", "/S=p", "/R=q"});
    EXPECT_TRUE(dynamic_cast<const TSearchObject&>(*other.entries.at(0)).caseMatch);
    EXPECT_FALSE(dynamic_cast<const TSearchObject&>(*other.entries.at(1)).caseMatch)
        << "flags go with one entry";
}

TEST(CommandLine, RunsTakeWhatWasGatheredSinceTheLastRun) {
    FakeHost host;
    // The first /G takes two filters, one file pattern and four option switches. The second takes
    // /CL and b.txt alone, and left.txt comes too late for either.
    EXPECT_EQ(process(host, {"/EDU", "/CU", "/data/in/*.txt", "/T", "/N", "/BP", "/I", "/G", "/CL",
                             "b.txt", "/G", "/Q", "left.txt"}),
              CommandLineResult::Done);
    // Stops the test here if a run is missing, as the references below would otherwise point past
    // the end of the vector.
    ASSERT_EQ(host.runs.size(), 2u);
    const auto& first = host.runs[0];
    EXPECT_EQ(first.specs, std::vector<std::string>{"/data/in/*.txt"});
    // /EDU turned the CR LF into LF and /CU raised the letters; the space and tab passed
    // unchanged.
    EXPECT_EQ(first.sample, "A\nB CAT\t");
    EXPECT_TRUE(first.options.testMode);
    EXPECT_TRUE(first.options.retainDate);
    EXPECT_EQ(first.options.binaryFiles, BinaryFiles::Process);
    EXPECT_FALSE(first.options.recursion);
    const auto& second = host.runs[1];
    EXPECT_EQ(second.specs, std::vector<std::string>{"b.txt"});
    // The sample is lower case already, so /CL leaves it alone. The CR and the small letters show
    // that the filters of the first run are gone.
    EXPECT_EQ(second.sample, "a\r\nb cat\t");
    EXPECT_FALSE(second.options.testMode) << "the second run starts from the start values";
    EXPECT_FALSE(second.options.retainDate);
    EXPECT_EQ(second.options.binaryFiles, BinaryFiles::Skip);
    EXPECT_TRUE(second.options.recursion);
    EXPECT_TRUE(host.quit);
    EXPECT_EQ(host.files, std::vector<std::string>{"left.txt"})
        << "arguments after the last run stay";
    // Interactive mode is left once for the whole command line, not once for each run.
    EXPECT_EQ(host.interactive, (std::vector<bool>{false, true}));
}

TEST(CommandLine, TheTextEncodingHoldsForTheNextRun) {
    FakeHost host;
    // The encoding counts for the whole run even when /MW follows the filter, as in the first run.
    // The second run has no such switch and is back at UTF-8. In the third /mu comes after /MW,
    // and the later one wins.
    EXPECT_EQ(process(host, {"/CU", "a", "/MW", "/G", "/CU", "b", "/G", "/MW", "/mu", "/CU", "/G"}),
              CommandLineResult::Done);
    // Each run checks the entries with one chain and then builds its own.
    EXPECT_EQ(host.chainEncodings,
              (std::vector<TextEncoding>{TextEncoding::Windows1252, TextEncoding::Windows1252,
                                         TextEncoding::Utf8, TextEncoding::Utf8, TextEncoding::Utf8,
                                         TextEncoding::Utf8}));
    ASSERT_EQ(host.runs.size(), 3u);
    EXPECT_EQ(host.runs[0].options.textEncoding, TextEncoding::Windows1252);
    EXPECT_EQ(host.runs[1].options.textEncoding, TextEncoding::Utf8);
    EXPECT_EQ(host.runs[2].options.textEncoding, TextEncoding::Utf8);
}

// Arguments arrive as the terminal's UTF-8: in Windows-1252 the texts of the
// switches after /MW are converted, file names never.
TEST(CommandLine, TextsAreTakenInTheEncodingChosenBeforeThem) {
    FakeHost host;
    // The first search and replace pair stands before /MW and keeps its bytes. After it, C3 A9
    // becomes the single byte E9, and D0 96, which has no place in the code page, becomes a
    // question mark.
    process(host, {"/S=caf\xC3\xA9", "/R=\xE9", "/MW", "/S=caf\xC3\xA9", "/R=\xD0\x96",
                   "/AS=\xC3\xA9\\009", "/F=caf\xC3\xA9.fll", "caf\xC3\xA9.txt"});
    ASSERT_EQ(host.entries.size(), 3u);
    const auto& before = dynamic_cast<const TSearchObject&>(*host.entries[0]);
    EXPECT_EQ(show(before.searchString), show("caf\xC3\xA9"));
    EXPECT_EQ(show(before.replaceString), show("\xE9")) << "kept as given, lone byte and all";
    const auto& after = dynamic_cast<const TSearchObject&>(*host.entries[1]);
    EXPECT_EQ(show(after.searchString), show("caf\xE9"));
    EXPECT_EQ(after.replaceString, "?") << "Windows-1252 has no Zhe";
    // The escape is still a backslash and three digits here: the entry holds the text as typed,
    // not a tab.
    EXPECT_EQ(show(dynamic_cast<const TStringObject&>(*host.entries[2]).text), show("\xE9\\009"));
    EXPECT_EQ(host.loaded, std::vector<std::string>{"caf\xC3\xA9.fll"});
    EXPECT_EQ(host.files, std::vector<std::string>{"caf\xC3\xA9.txt"});
}

TEST(CommandLine, RunWithoutFiltersStartsNothing) {
    FakeHost host;
    // /S waits for its /R before it becomes an entry, so the list is still empty at /G. The file
    // is dropped all the same, and the user gets a status text rather than a logged error.
    process(host, {"a.txt", "/S=pending", "/G"});
    EXPECT_TRUE(host.runs.empty());
    EXPECT_EQ(host.status, std::vector<std::string>{"Error - no filters specified"});
    EXPECT_TRUE(host.files.empty());
}

TEST(CommandLine, FilterListFilesNameTheDocumentOnce) {
    FakeHost host;
    process(host, {"/F=first.fll", "/F=second.fll", "/L=list.txt"});
    EXPECT_EQ(host.loaded, (std::vector<std::string>{"first.fll", "second.fll"}));
    // Both lists are loaded, but the first one gives the document its name and the second leaves
    // name and title alone.
    EXPECT_EQ(host.documentName, "first.fll");
    EXPECT_EQ(host.titleUpdates, 1);
    EXPECT_TRUE(host.changed);
    EXPECT_EQ(host.files, std::vector<std::string>{"<list list.txt>"});
}

TEST(CommandLine, PathsAndSwitches) {
    // A further slash makes a path of an argument unless it comes after "=", where it belongs to
    // the value. A lone "-" is passed on as a file.
    EXPECT_TRUE(isSwitchShaped("/G"));
    EXPECT_TRUE(isSwitchShaped("/F=/home/me/a.fll"));
    EXPECT_FALSE(isSwitchShaped("/home/me/notes/*.txt"));
    EXPECT_FALSE(isSwitchShaped("-"));
    EXPECT_FALSE(isSwitchShaped("notes.txt"));

    FakeHost host;
    EXPECT_EQ(process(host, {"/home/me/*.txt", "-", "/F=/home/me/a.fll"}), CommandLineResult::Done);
    EXPECT_EQ(host.files, (std::vector<std::string>{"/home/me/*.txt", "-"}));
    EXPECT_EQ(host.loaded, std::vector<std::string>{"/home/me/a.fll"});
}

TEST(CommandLine, MalformedArgumentsStopProcessing) {
    struct Row {
        std::string arg, error;
    };
    // /R=x is unknown because no /S came before it, and /uninstall because a single leading slash
    // makes it a switch and not a path. 'X' is quoted for /ALx,1 since the switch was raised to
    // upper case before its number was read. Missing digits give '' in the message, and a length
    // too large for an integer is refused rather than wrapped.
    const std::vector<Row> rows = {
        {"/E", "Unknown switch /E"},
        {"/ED", "Unknown switch /ED"},
        {"/GO", "Unknown switch /GO"},
        {"/X", "Unknown switch /X"},
        {"/R=x", "Unknown switch /R=x"},
        {"/S", "Unknown switch /S"},
        {"/", "Unknown switch /"},
        {"/uninstall", "Unknown switch /uninstall"},
        {"/M", "Unknown switch /M"},
        {"/MUTF8", "Unknown switch /MUTF8"},
        {"/XA", "Unknown switch /XA"},
        {"/ALx,1", "'X' is not a valid integer value"},
        {"/AL5", "Line numbers need a first number and an increment: /AL5"},
        {"/TSx", "'X' is not a valid integer value"},
        {"/WW", "'' is not a valid integer value"},
        {"/EFXD", "'' is not a valid integer value"},
        {"/EXU", "Unknown input line end in /EXU"},
        {"/EDX", "Unknown output line end in /EDX"},
        {"/EF99999999999D", "'9999999999' is not a valid integer value"},
    };
    for (const Row& row : rows) {
        FakeHost host;
        // The bad argument sits between a usable filter and /G, with a file behind them, so going
        // on after the error would leave a run or a file in the host.
        EXPECT_EQ(process(host, {"/CU", row.arg, "/G", "later.txt"}), CommandLineResult::Malformed)
            << row.arg;
        EXPECT_EQ(host.errors, std::vector<std::string>{row.error}) << row.arg;
        EXPECT_TRUE(host.runs.empty()) << row.arg << ": no later run starts";
        EXPECT_TRUE(host.files.empty()) << row.arg;
        // Interactive mode comes back on after an error too.
        EXPECT_EQ(host.interactive, (std::vector<bool>{false, true}));
    }
}

TEST(CommandLine, UndecodableEntryStopsAtTheRun) {
    FakeHost host;
    // The \1a escape has a letter where a digit belongs. The second /CU and /G would make a valid
    // run by themselves, so an empty `runs` shows that processing did not resume after the error.
    EXPECT_EQ(process(host, {"/AS=\\1a", "x.txt", "/G", "/CU", "/G"}),
              CommandLineResult::Malformed);
    EXPECT_EQ(host.errors, std::vector<std::string>{"'1a' is not a valid integer value"});
    EXPECT_TRUE(host.runs.empty());
}

// A table that cannot be read used to be added with every cell empty, so the
// run deleted every byte of every file it converted.
TEST(CommandLine, TranslationFileThatCannotBeReadStopsProcessing) {
    // This host's folder holds the tables, so it has to outlive the loop; each failing command
    // line gets a host of its own.
    FakeHost host;
    const std::string good = host.dir.file("good.udt", "65 a\r\n");
    // Only builds the path; nothing is created there, which is what this row needs.
    const std::string missing = host.dir / "none.udt";
    const std::string bad = host.dir.file("bad.udt", "x=1\r\n");
    const struct {
        std::string path, error;
    } rows[] = {
        {missing, "Couldn't open " + missing + " (No such file or directory)"},
        {host.dir.path(), "Couldn't open " + host.dir.path() + " (Is a directory)"},
        {bad, "'' is not a valid integer value"},
    };
    for (const auto& row : rows) {
        FakeHost failing;
        // The good table comes first and /CU last, so an entry count of one shows both that the
        // bad table added nothing and that the switch after it was not reached.
        EXPECT_EQ(process(failing, {"/U=" + good, "/U=" + row.path, "/CU", "a.txt", "/G"}),
                  CommandLineResult::Malformed)
            << row.path;
        EXPECT_EQ(failing.errors, std::vector<std::string>{row.error});
        EXPECT_TRUE(failing.status.empty()) << "reported once, as the error: " << failing.status[0];
        EXPECT_EQ(failing.entries.size(), 1u) << "the good table only";
        EXPECT_TRUE(failing.runs.empty());
    }

    // The good table runs by itself, so the refusals above came from the second file of each row.
    EXPECT_EQ(process(host, {"/U=" + good, "a.txt", "/G"}), CommandLineResult::Done);
    EXPECT_EQ(host.runs.size(), 1u);
    EXPECT_TRUE(host.errors.empty());
}

// A script's unset variable, `sieveworks-cli /EDU "$DIR" /G`, used to become
// "/" + "*.*" and convert every file on the machine.
TEST(CommandLine, EmptyArgumentIsAnErrorNotTheWholeFileSystem) {
    for (const std::string empty : {"", " ", "\t "}) {
        FakeHost host;
        // a.txt was gathered before the empty argument and stays in the list, as no run took it;
        // b.txt was never reached.
        EXPECT_EQ(process(host, {"/EDU", "a.txt", empty, "/G", "b.txt", "/G"}),
                  CommandLineResult::Malformed);
        EXPECT_EQ(host.errors, std::vector<std::string>{"Empty path or wildcard"});
        EXPECT_TRUE(host.runs.empty()) << "no run starts, not even over a.txt";
        EXPECT_EQ(host.files, std::vector<std::string>{"a.txt"});
    }
    EXPECT_TRUE(isBlankPattern(""));
    EXPECT_TRUE(isBlankPattern(" \t"));
    // Blanks around other characters do not make a pattern blank, and "/" alone is a real path.
    EXPECT_FALSE(isBlankPattern(" a "));
    EXPECT_FALSE(isBlankPattern("/"));
}

}  // namespace
}  // namespace sieveworks::test
