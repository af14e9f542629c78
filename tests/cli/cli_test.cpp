// The console program end to end: the built binary run in a temporary folder
// with a settings folder of its own, bytes compared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/run/temp_dir.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

// Each test starts the built program as a child process and checks its exit status, its two output
// streams and the files it leaves. launch forks, redirects the standard streams, waits with a
// deadline and reads the captured text back into an Outcome; runCli and Sandboxed::run fill in a
// Launch and pass it on. The capture files and the settings and data folders have dot names inside
// the test's folder, so a later launch there overwrites the earlier output but still sees every
// other file. convertTree and snapshot reduce a whole folder to a map, so that two states can be
// compared at once.
struct Outcome {
    // Stays -1 when a signal ends the program or the deadline passes; a real exit status lies
    // between 0 and 255, so the two cannot be confused.
    int status = -1;
    std::string out, err;
};

// How the program is started, beyond its arguments.
struct Launch {
    std::string cwd;                   // the test's folder when empty
    std::vector<std::string> wrapper;  // run in front of the program (bwrap ...)
    // Borrowed: the string must live until launch returns.
    const std::string* input = nullptr;
    // Stays the caller's: launch neither closes it in the parent nor reads from it, and
    // Outcome::err is left empty.
    int stderrFd = -1;  // standard error to this descriptor (a terminal) instead of a file
};

// Runs the program in `dir` with `input` on standard input (none: /dev/null),
// settings and data folders of its own, and a minute to finish.
Outcome launch(const TempDir& dir, const std::vector<std::string>& args, const Launch& how) {
    const std::string in = dir / ".stdin", out = dir / ".stdout", err = dir / ".stderr";
    // Input and captured output pass through files, not pipes, so the parent can simply wait: a
    // long output cannot fill a pipe and block the child.
    if (how.input) dir.file(".stdin", *how.input);
    std::vector<std::string> command = how.wrapper;
    command.push_back(CLI_PATH);
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    // Only the child changes its folder, environment and streams, so the test process keeps its
    // own. Relative paths in the arguments are resolved from the folder set here.
    if (pid == 0) {
        ::chdir(how.cwd.empty() ? dir.path().c_str() : how.cwd.c_str());
        ::setenv("XDG_CONFIG_HOME", (dir / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir / ".data").c_str(), 1);
        const int i = ::open(how.input ? in.c_str() : "/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = how.stderrFd >= 0 ? how.stderrFd
                                        : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(i, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv;
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        // execvp needs the closing null, and the pointers stay good because `command` lives until
        // the new program replaces this process. If that fails, _exit(127), the status shells give
        // for a command not found, ends the forked copy without running the test program's exit
        // handlers.
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    Outcome outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // WNOHANG makes waitpid return 0 while the child is still running, which leaves room to check
    // the deadline between short sleeps.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The killed child has been reaped by now, so no zombie is left. The failure is a
            // non-fatal one because gtest's fatal macros cannot be used in a function that returns
            // a value.
            ADD_FAILURE() << "the program did not end within a minute";
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = readFile(out);
    if (how.stderrFd < 0) outcome.err = readFile(err);
    return outcome;
}

Outcome runCli(const TempDir& dir, const std::vector<std::string>& args,
               const std::string* input = nullptr) {
    Launch how;
    how.input = input;
    return launch(dir, args, how);
}

TEST(Cli, ConvertsAFileTreeAndSummarisesTheRun) {
    TempDir dir;
    const std::string a = dir.file("in/a.txt", "one\r\ntwo\r\n");
    const std::string b = dir.file("in/sub/b.txt", "three\r\n");
    const std::string other = dir.file("in/c.dat", "keep\r\n");
    // No shell stands between, so the pattern arrives with its star and the program does the
    // search itself. It goes into subfolders: in/sub/b.txt matches, while in/c.dat does not. The
    // lower-case /cu works like /CU.
    const Outcome run = runCli(dir, {"/EDU", "/cu", dir / "in/*.txt", "/G", "/Q"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(a), "ONE\nTWO\n");
    EXPECT_EQ(readFile(b), "THREE\n");
    EXPECT_EQ(readFile(other), "keep\r\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Files processed: 2, files skipped: 0. Complete.\n");
}

TEST(Cli, SwitchesBuildTheirFilters) {
    struct Row {
        std::vector<std::string> args;
        std::string input, expected;
    };
    // /S=a=b is split so that a=b is the search text, and it also finds a=B; /SCW=cat takes only
    // the whole word in the same case, so Cat and cats stay. /AL100,10 numbers from 100 in steps
    // of 10. With /WW1000 the break still falls after 100 characters. /TS4 turns the tab into four
    // spaces before /AS puts its prefix in front. /ERUD changes the LF and leaves the lone CR
    // alone.
    const std::vector<Row> rows = {
        {{"/S=a=b", "/R=x"}, "a=b a=B", "x x"},
        {{"/SCW=cat", "/R=dog"}, "cat Cat cats cat.", "dog Cat cats dog."},
        {{"/AL100,10"}, "a\nb\n", "00100 a\n00110 b\n"},
        {{"/WW1000"}, std::string(150, 'x'), std::string(100, 'x') + "\r\n" + std::string(50, 'x')},
        {{"/TS4", "/AS=> "}, "\tx\n", ">     x\n"},
        {{"/ERUD"}, "a\rb\n", "a\rb\r\n"},
        {{"/PA", "/PE"}, "round trip", "round trip"},
    };
    for (const Row& row : rows) {
        TempDir dir;
        std::vector<std::string> args = row.args;
        // The dash makes the program read standard input and write the result to standard output;
        // /G starts the run.
        args.insert(args.end(), {"-", "/G"});
        const Outcome run = runCli(dir, args, &row.input);
        EXPECT_EQ(run.status, 0) << row.args.front() << run.err;
        EXPECT_EQ(show(run.out), show(row.expected)) << row.args.front();
    }
}

// Text typed in a UTF-8 terminal is UTF-8; with /MW it is converted to the
// Windows-1252 the run reads.
TEST(Cli, TextEncodingsAndTheConversionsBetweenThem) {
    struct Row {
        std::vector<std::string> args;
        std::string input, expected;
    };
    // /XU turns the Windows-1252 bytes E9 and 80 into the UTF-8 for é and the euro sign. Going
    // back with /XW, the box-drawing line has no Windows-1252 code and becomes a hyphen, the
    // Cyrillic letter a question mark. Under /MW the bytes C3 A9 are two characters without a
    // lower-case letter between them, so /CU changes only the t and the single E9. In the last row
    // the typed search text becomes E9 t E9, which matches C9 T C9 when case is ignored.
    const std::vector<Row> rows = {
        {{"/XU", "/EDU"}, "caf\xE9 \x80\r\n", "caf\xC3\xA9 \xE2\x82\xAC\n"},
        {{"/XW"}, "caf\xC3\xA9 \xE2\x94\x80 \xD0\x96", "caf\xE9 - ?"},
        {{"/CU"}, "\xC3\xA9t\xC3\xA9 \xD0\xB6", "\xC3\x89T\xC3\x89 \xD0\x96"},
        {{"/MW", "/CU"}, "\xC3\xA9t\xC3\xA9 \xE9", "\xC3\xA9T\xC3\xA9 \xC9"},
        {{"/S=\xC3\xA9t\xC3\xA9", "/R=summer"}, "\xC3\x89T\xC3\x89", "summer"},
        {{"/MW", "/S=\xC3\xA9t\xC3\xA9", "/R=summer"}, "\xC9T\xC9", "summer"},
    };
    for (const Row& row : rows) {
        TempDir dir;
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {"-", "/G"});
        const Outcome run = runCli(dir, args, &row.input);
        EXPECT_EQ(run.status, 0) << row.args.back() << run.err;
        EXPECT_EQ(show(run.out), show(row.expected)) << row.args.back();
    }
}

TEST(Cli, StandardInputAcrossChunks) {
    // The search text straddles the first 16384-byte chunk; the wrapped
    // line is held back across it too.
    std::string input(16382, 'a');
    // Counting from 0, the space is byte 16382 and the c byte 16383, so the first chunk ends right
    // after the c and the search has to carry a partial match into the next one.
    input += " cat ";
    input += std::string(20000, 'b');
    TempDir dir;
    const Outcome run = runCli(dir, {"/S=cat", "/R=dog", "-", "/G"}, &input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(16382, 'a') + " dog " + std::string(20000, 'b'));
    EXPECT_EQ(run.err, "");

    // The input has no line end, so all 36387 bytes form a single line longer than two chunks.
    // This filter finds nothing to change in it, and any lost or doubled byte would show.
    const Outcome plain = runCli(dir, {"/DB", "-", "/G"}, &input);
    EXPECT_EQ(plain.out, input) << "nothing lost at the chunk boundaries";
}

TEST(Cli, TwoRunsEachWithItsOwnFiltersAndOptions) {
    TempDir dir;
    const std::string a = dir.file("a.txt", "Mixed");
    const std::string b = dir.file("b.txt", "Mixed");
    // Each /G closes a run made of the switches and file names since the one before. /T belongs to
    // the first run only: a.txt keeps its text and the result goes beside it with .sWk added to
    // the name.
    const Outcome run = runCli(dir, {"/CU", "/T", "a.txt", "/G", "/CL", "b.txt", "/G"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(a), "Mixed");
    EXPECT_EQ(readFile(a + ".sWk"), "MIXED");
    EXPECT_EQ(readFile(b), "mixed") << "the second run replaces: test mode was not carried over";
    EXPECT_FALSE(exists(b + ".sWk"));
}

TEST(Cli, ExitStatuses) {
    TempDir dir;
    dir.file("a.txt", "x");
    // Status 1 stands for a run that could not do its work, here for want of a filter and further
    // down for a folder that is not there.
    const Outcome none = runCli(dir, {"a.txt", "/G"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "sieveworks-cli: Error - no filters specified\n");

    // Neither a shortened nor a lengthened form of a real switch is accepted. /CU and the file
    // name around it are valid, yet a.txt stays as it was, so the whole command line is checked
    // before a run starts.
    for (const std::string malformed : {"/E", "/GO"}) {
        const Outcome bad = runCli(dir, {"/CU", malformed, "a.txt", "/G"});
        EXPECT_EQ(bad.status, 2) << malformed;
        EXPECT_EQ(bad.err, "sieveworks-cli: Unknown switch " + malformed + "\n");
        EXPECT_EQ(readFile(dir / "a.txt"), "x") << "no run after a malformed argument";
    }
    const Outcome missing = runCli(dir, {"/CU", dir / "nowhere/*.txt", "/G"});
    EXPECT_EQ(missing.status, 1);
    // The message names the folder without the pattern. The slash binds tighter than the plus, so
    // the path is joined first and then added to the text.
    EXPECT_NE(missing.err.find("Path was not found: " + dir / "nowhere/"), std::string::npos)
        << missing.err;

    // The same file and filter now succeed, which shows that the unchanged x above came from the
    // refusal and not from a file that could not be converted.
    const Outcome fine = runCli(dir, {"/CU", "a.txt", "/G"});
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(readFile(dir / "a.txt"), "X");
}

TEST(Cli, FailuresGoToTheLogFileWhenItExists) {
    TempDir dir;
    const Outcome quiet = runCli(dir, {"/F=missing.fll"});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_FALSE(exists(dir / "Sieveworks.log")) << "the log is never created";

    // An empty file with this name in the working folder is enough to turn logging on.
    dir.file("Sieveworks.log", "");
    // The second list is still tried after the first one fails, so both messages appear, in
    // argument order. The log holds the bare message with CR LF, while standard error has the
    // program's name in front and a plain LF.
    const Outcome logged = runCli(dir, {"/F=missing.fll", "/F=other.fll"});
    EXPECT_EQ(logged.status, 1);
    const std::string missing = "Cannot open file missing.fll (No such file or directory)";
    const std::string other = "Cannot open file other.fll (No such file or directory)";
    EXPECT_EQ(readFile(dir / "Sieveworks.log"), missing + "\r\n" + other + "\r\n");
    EXPECT_EQ(logged.err, "sieveworks-cli: " + missing + "\nsieveworks-cli: " + other + "\n");
}

TEST(Cli, ReadOnlyFileWithoutATerminalIsSkipped) {
    TempDir dir;
    const std::string locked = dir.file("locked.txt", "x");
    ::chmod(locked.c_str(), 0444);
    // Standard input is /dev/null, so nobody can answer the question. It is printed all the same,
    // the answer counts as No, and a skipped file does not make the status a failure.
    const Outcome run = runCli(dir, {"/CU", "locked.txt", "/G"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(locked), "x");
    EXPECT_NE(run.err.find("is Read Only. Process this file?"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Files processed: 0, files skipped: 1. Complete."), std::string::npos)
        << run.err;
}

// What a run of several jobs leaves and says, with the folder's own path
// taken out of it.
struct TreeRun {
    int status;
    std::string err;
    // Keys are paths below the test's folder with a leading slash, such as /in/d0/f0.txt; a folder
    // has a fixed text in place of its bytes.
    std::map<std::string, std::string> files;
    bool operator==(const TreeRun&) const = default;
};

// Builds the same tree in a new folder on every call and converts it with the given options in
// front, so that results from different calls differ only through those options.
TreeRun convertTree(const std::vector<std::string>& options) {
    TempDir dir;
    // The remainder spreads the files evenly, ten to each of six folders: f0 goes to d0, f7 to d1.
    for (int i = 0; i < 60; ++i)
        dir.file("in/d" + std::to_string(i % 6) + "/f" + std::to_string(i) + ".txt",
                 "line " + std::to_string(i) + "\r\ncat\r\n");
    ::chmod(dir.file("in/d3/locked.txt", "x\r\n").c_str(), 0444);
    // A folder already holds the name the output needs, so creating blocked.txt.sWk fails. This
    // gives the run one error among its many successes.
    std::filesystem::create_directory(dir.file("in/d4/blocked.txt", "y\r\n") + ".sWk");
    std::vector<std::string> args = options;
    args.insert(args.end(), {"/EDU", "/CU", "in", "/G"});
    const Outcome run = runCli(dir, args);
    TreeRun result{run.status, run.err, {}};
    // The temporary folder has another name on each call, and without this step no two error texts
    // would be equal. The search goes on from the spot just replaced, so every occurrence is
    // found.
    for (std::size_t at = result.err.find(dir.path()); at != std::string::npos;
         at = result.err.find(dir.path(), at))
        result.err.replace(at, dir.path().size(), "<dir>");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "in"))
        result.files[entry.path().string().substr(dir.path().size())] =
            entry.is_regular_file() ? readFile(entry.path()) : "(folder)";
    return result;
}

TEST(Cli, AnyNumberOfJobsConvertsAsOneDoes) {
    // The run with one job is the yardstick. Its own result is checked first, so that the
    // comparisons below cannot pass on two equally empty runs: status 1 comes from the blocked
    // file, and the others are converted regardless.
    const TreeRun one = convertTree({"--jobs", "1"});
    EXPECT_EQ(one.status, 1) << one.err;
    EXPECT_EQ(one.files.at("/in/d0/f0.txt"), "LINE 0\nCAT\n");
    EXPECT_NE(one.err.find("Cannot create file <dir>/in/d4/blocked.txt.sWk"), std::string::npos)
        << one.err;
    // Covers both ways to write the option and, with the empty list, the program's own default.
    for (const std::vector<std::string>& jobs :
         {std::vector<std::string>{"--jobs=8"}, std::vector<std::string>{"--jobs", "3"},
          std::vector<std::string>{}}) {
        const TreeRun several = convertTree(jobs);
        EXPECT_EQ(several.status, one.status);
        // The whole text is compared, so the order of the messages must not depend on which job
        // finishes first.
        EXPECT_EQ(several.err, one.err);
        EXPECT_TRUE(several.files == one.files);
    }
}

TEST(Cli, JobsTakeAWholeNumberWithinTheLimit) {
    TempDir dir;
    const std::string a = dir.file("a.txt", "x");
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--jobs", "0"}, std::vector<std::string>{"--jobs=65"},
          std::vector<std::string>{"--jobs", "two"}, std::vector<std::string>{"--jobs="},
          std::vector<std::string>{"--jobs"}}) {
        std::vector<std::string> args = bad;
        // A lone --jobs has to stay the last argument, or it would no longer lack a value. The
        // other rows, --jobs= among them, are followed by a valid run that must not start.
        if (bad.size() > 1 || bad[0] != "--jobs") args.insert(args.end(), {"/CU", "a.txt", "/G"});
        const Outcome run = runCli(dir, args);
        EXPECT_EQ(run.status, 2) << bad.back();
        EXPECT_NE(run.err.find("--jobs"), std::string::npos) << run.err;
        EXPECT_EQ(readFile(a), "x") << "nothing runs";
    }
}

TEST(Cli, HelpVersionAndUninstall) {
    TempDir dir;
    // Without arguments the program prints the same help as --help, on standard output and with
    // status 0.
    const Outcome bare = runCli(dir, {});
    EXPECT_EQ(bare.status, 0);
    EXPECT_NE(bare.out.find("/EDU"), std::string::npos);
    for (const std::string listed : {"/MU, /MW", "/XU, /XW"}) {
        EXPECT_NE(bare.out.find(listed), std::string::npos) << listed;
    }
    EXPECT_EQ(runCli(dir, {"--help"}).out, bare.out);
    EXPECT_EQ(runCli(dir, {"--version"}).out, "Sieveworks v3.2\n");

    // launch points XDG_CONFIG_HOME at .config in this folder, so this is the settings file an
    // uninstall would find.
    dir.file(".config/Marrowgate/Sieveworks.json", "{}");
    const Outcome declined = runCli(dir, {"/Uninstall"});
    EXPECT_EQ(declined.status, 0);
    EXPECT_NE(declined.err.find("Are you sure you wish to Uninstall Sieveworks ?"),
              std::string::npos);
    EXPECT_TRUE(exists(dir / ".config/Marrowgate/Sieveworks.json"))
        << "answered No without a terminal";
}

// File names are the file system's bytes: "dossier-é" used to print as
// "dossier-Ã©", taken for Windows-1252 and converted to UTF-8 on the way out.
TEST(Cli, PathsAndTextsArePrintedAsTheirBytes) {
    TempDir dir;
    const std::string utf8 = "dossier-\xC3\xA9";  // "dossier-é" in UTF-8
    const std::string latin1 = "caf\xE9.txt";     // no UTF-8 at all
    ::chmod(dir.file(utf8 + "/locked.txt", "x").c_str(), 0444);
    ::chmod(dir.file(latin1, "x").c_str(), 0444);
    // The rows make the program print a name by different routes: a folder not found, the question
    // about a read-only file, an unknown switch and a table that will not open. The third name is
    // not valid UTF-8 and must still come out byte for byte.
    const struct {
        std::vector<std::string> args;
        std::string shown;
    } rows[] = {
        {{"/CU", utf8 + "/nowhere/*.txt", "/G"}, "/" + utf8 + "/nowhere/\n"},
        {{"/CU", utf8 + "/locked.txt", "/G"}, "/" + utf8 + "/locked.txt\n\nis Read Only"},
        {{"/CU", latin1, "/G"}, "/" + latin1 + "\n\nis Read Only"},
        {{"/\xC3\xA9"}, "Unknown switch /\xC3\xA9"},
        {{"/U=" + utf8 + ".udt"}, "Couldn't open " + utf8 + ".udt (No such file or directory)"},
    };
    for (const auto& row : rows) {
        const Outcome run = runCli(dir, row.args);
        EXPECT_NE(run.err.find(row.shown), std::string::npos) << show(run.err);
        // C3 83 is what the first byte of é turns into when it is converted a second time: C3 A9
        // would come out as C3 83 C2 A9.
        EXPECT_EQ(run.err.find("\xC3\x83"), std::string::npos) << show(run.err);
    }
}

// Checks that every lead byte is followed by its full number of continuation bytes, which is what
// a cut through a character breaks.
bool isUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte tells the length: C3 lies below E0 and gives 2, E2 gives 3, F0 gives 4.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // 80 to BF can only continue a character, so one found here has lost its lead byte; C0 and
        // C1 never occur in UTF-8.
        if (lead >= 0x80 && lead < 0xC2) return false;
        if (at + length > text.size()) return false;
        for (std::size_t i = 1; i < length; ++i) {
            // Continuation bytes have 10 as their top bits: A9 & C0 is 80 and passes, while a dot,
            // 2E, gives 0. A lead byte followed by the dots of a shortened path is caught here.
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
        }
        at += length;
    }
    return true;
}

TEST(Cli, TheProgressLineShowsThePathsBytesAndCutsNoCharacterInTwo) {
    TempDir dir;
    // Long enough to be shortened, with two-byte characters wherever the cuts fall.
    std::string folder;
    // Thirty letters make 60 bytes, with a character boundary only at every second one.
    for (int i = 0; i < 30; ++i) folder += "\xC3\xA9";
    dir.file(folder + "/a.txt", "x");
    int terminal = -1, side = -1;
    // A pseudo-terminal: what the program writes to `side` can be read from `terminal`. Standard
    // error is then a terminal for the program, which the progress line needs.
    ASSERT_EQ(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
    Launch how;
    how.stderrFd = side;
    // Nothing reads the terminal until the program has ended, so its output waits in the
    // terminal's buffer and has to fit there.
    const Outcome run = launch(dir, {"/CU", folder + "/a.txt", "/G"}, how);
    ::close(side);
    std::string shown;
    char buffer[4096];
    // The test's copy of `side` must be closed before this loop. Once no copy is open, read hands
    // over what is buffered and then fails, which ends the loop; with one still open it would wait
    // for ever.
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
    ::close(terminal);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readFile(dir / (folder + "/a.txt")), "X");
    EXPECT_NE(shown.find("%] "), std::string::npos) << show(shown);
    // The shortened path keeps its end, file name included, and the dots stand for what was taken
    // out.
    EXPECT_NE(shown.find("\xC3\xA9\xC3\xA9/a.txt"), std::string::npos) << show(shown);
    EXPECT_NE(shown.find("..."), std::string::npos) << show(shown);
    EXPECT_TRUE(isUtf8(shown)) << show(shown);
}

// A FIFO at the settings path used to hang the start; a /U= table that cannot
// be read used to empty every file of the run.
TEST(Cli, ASettingsFifoIsPassedOverAndAnUnreadableTableStopsTheRun) {
    TempDir dir;
    std::filesystem::create_directories(dir / ".config/Marrowgate");
    // Opening a FIFO to read waits for a writer, and none ever comes here. A program that tried
    // would be stopped by the deadline in launch.
    ASSERT_EQ(::mkfifo((dir / ".config/Marrowgate/Sieveworks.json").c_str(), 0600), 0);
    const std::string a = dir.file("a.txt", "keep me");
    const std::string input = "abc";
    const Outcome fine = runCli(dir, {"/CU", "-", "/G"}, &input);
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(fine.out, "ABC");

    // The table fails to open while the command line is being read, hence status 2 and no run, so
    // a.txt keeps its text.
    const Outcome typo = runCli(dir, {"/U=rot31.udt", "a.txt", "/G"});
    EXPECT_EQ(typo.status, 2);
    EXPECT_EQ(typo.err, "sieveworks-cli: Couldn't open rot31.udt (No such file or directory)\n");
    EXPECT_EQ(readFile(a), "keep me");
}

// Everything under `root` but the harness's own files: each path with its
// bytes and modification time, so any change at all shows.
std::map<std::string, std::string> snapshot(const std::string& root) {
    std::map<std::string, std::string> tree;
    for (auto it = std::filesystem::recursive_directory_iterator(root);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string relative = std::filesystem::relative(it->path(), root).string();
        // The first prefix covers .stdin, .stdout and .stderr, which launch rewrites on every
        // start.
        if (relative.starts_with(".std") || relative.starts_with(".config") ||
            relative.starts_with(".data")) {
            // Without this the iterator would still go down into the skipped folder and list its
            // contents.
            it.disable_recursion_pending();
            continue;
        }
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        // The time in nanoseconds reveals a file rewritten with the same bytes. A folder's time
        // changes when an entry in it is made, renamed or removed, so even a passing temporary
        // file shows. The root has no entry of its own, so the files launch makes there do not
        // count.
        tree[relative] = std::to_string(st.st_mtim.tv_sec) + "." +
                         std::to_string(st.st_mtim.tv_nsec) + ":" +
                         (S_ISREG(st.st_mode) ? readFile(it->path()) : "(folder)");
    }
    return tree;
}

// The program under bubblewrap, with the whole file system read-only but the
// test's folder: a file pattern that reached beyond its folder could damage
// nothing, and the canary beside the working folder shows whether it tried.
class Sandboxed : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tries a sandbox with a harmless command first. Skipping in SetUp keeps the test body
        // from running at all.
        if (::system("bwrap --ro-bind / / --dev /dev --proc /proc true >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "bubblewrap is missing or cannot make namespaces here";
        dir.file("canary/c.txt", "canary\r\n");
        dir.file("canary/deep/d.txt", "canary\r\n");
        a = dir.file("work/a.txt", "a\r\n");
        b = dir.file("work/sub/b.txt", "b\r\n");
    }
    // Starts the program in work, one level below the writable folder, so that the canary lies
    // outside the working folder but within reach of a stray search.
    Outcome run(const std::vector<std::string>& args) {
        Launch how;
        how.cwd = dir / "work";
        // The order matters, as bwrap applies its mounts in turn: the writable folder has to come
        // after the read-only root that would otherwise cover it. With --die-with-parent the
        // program also goes when launch kills bwrap at the deadline.
        how.wrapper = {"bwrap",
                       "--ro-bind",
                       "/",
                       "/",
                       "--bind",
                       dir.path(),
                       dir.path(),
                       "--dev",
                       "/dev",
                       "--proc",
                       "/proc",
                       "--unshare-pid",
                       "--die-with-parent"};
        return launch(dir, args, how);
    }

    // gtest makes a new fixture object for each test, so every test gets a folder of its own.
    TempDir dir;
    std::string a, b;
};

// `sieveworks-cli /EDU "$DIR" /G` with DIR unset used to convert every file
// on the machine: an empty item became "/" + "*.*", searched recursively.
TEST_F(Sandboxed, EmptyArgumentStopsBeforeAnyRunAndTouchesNothing) {
    const auto before = snapshot(dir.path());
    // A lone space counts as empty too.
    for (const std::string empty : {"", " "}) {
        const Outcome outcome = run({"/EDU", "a.txt", empty, "/G"});
        EXPECT_EQ(outcome.status, 2) << outcome.err;
        EXPECT_EQ(outcome.err, "sieveworks-cli: Empty path or wildcard\n");
        EXPECT_EQ(snapshot(dir.path()), before) << "not even a.txt, named before it, is converted";
    }
}

// A trailing blank line in a /L= list was enough for the same search.
TEST_F(Sandboxed, BlankLinesOfAListFileAreSkipped) {
    // Mixes both line ends with an empty line, a line of two spaces and an empty last line. The
    // names are relative to work, where the program runs.
    dir.file("work/list.txt", "a.txt\r\n\r\n  \r\nsub/b.txt\n\n");
    // Taken after the list is written, so the list itself is part of the comparison.
    auto expected = snapshot(dir.path());
    const Outcome outcome = run({"/EDU", "/L=list.txt", "/G"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "Files processed: 2, files skipped: 0. Complete.\n");
    EXPECT_EQ(readFile(a), "a\n");
    EXPECT_EQ(readFile(b), "b\n");
    auto after = snapshot(dir.path());
    // Converting changes the two files, and putting the results in place changes the times of
    // their folders. These four are dropped from both sides; everything else must match, so a
    // leftover file in work would still be noticed.
    for (const std::string changed : {"work/a.txt", "work/sub/b.txt", "work", "work/sub"}) {
        expected.erase(changed);
        after.erase(changed);
    }
    EXPECT_EQ(after, expected) << "the canary and the list are as they were";
}

}  // namespace
}  // namespace sieveworks::test
