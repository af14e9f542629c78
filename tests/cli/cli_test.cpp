// The console program end to end: the built binary run in a temporary folder
// with a settings folder of its own, bytes compared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/run/temp_dir.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the program in `dir` with `input` on standard input (none: /dev/null).
Outcome runCli(const TempDir& dir, const std::vector<std::string>& args,
               const std::string* input = nullptr) {
    const std::string in = dir / ".stdin", out = dir / ".stdout", err = dir / ".stderr";
    if (input) dir.file(".stdin", *input);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::chdir(dir.path().c_str());
        ::setenv("XDG_CONFIG_HOME", (dir / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir / ".data").c_str(), 1);
        const int i = ::open(input ? in.c_str() : "/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(i, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv{const_cast<char*>(CLI_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(CLI_PATH, argv.data());
        ::_exit(127);
    }
    Outcome outcome;
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = readFile(out);
    outcome.err = readFile(err);
    return outcome;
}

TEST(Cli, ConvertsAFileTreeAndSummarisesTheRun) {
    TempDir dir;
    const std::string a = dir.file("in/a.txt", "one\r\ntwo\r\n");
    const std::string b = dir.file("in/sub/b.txt", "three\r\n");
    const std::string other = dir.file("in/c.dat", "keep\r\n");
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
        args.insert(args.end(), {"-", "/G"});
        const Outcome run = runCli(dir, args, &row.input);
        EXPECT_EQ(run.status, 0) << row.args.front() << run.err;
        EXPECT_EQ(show(run.out), show(row.expected)) << row.args.front();
    }
}

TEST(Cli, StandardInputAcrossChunks) {
    // The search text straddles the first 16384-byte chunk; the wrapped
    // line is held back across it too.
    std::string input(16382, 'a');
    input += " cat ";
    input += std::string(20000, 'b');
    TempDir dir;
    const Outcome run = runCli(dir, {"/S=cat", "/R=dog", "-", "/G"}, &input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(16382, 'a') + " dog " + std::string(20000, 'b'));
    EXPECT_EQ(run.err, "");

    const Outcome plain = runCli(dir, {"/DB", "-", "/G"}, &input);
    EXPECT_EQ(plain.out, input) << "nothing lost at the chunk boundaries";
}

TEST(Cli, TwoRunsEachWithItsOwnFiltersAndOptions) {
    TempDir dir;
    const std::string a = dir.file("a.txt", "Mixed");
    const std::string b = dir.file("b.txt", "Mixed");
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
    const Outcome none = runCli(dir, {"a.txt", "/G"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "sieveworks-cli: Error - no filters specified\n");

    for (const std::string malformed : {"/E", "/GO"}) {
        const Outcome bad = runCli(dir, {"/CU", malformed, "a.txt", "/G"});
        EXPECT_EQ(bad.status, 2) << malformed;
        EXPECT_EQ(bad.err, "sieveworks-cli: Unknown switch " + malformed + "\n");
        EXPECT_EQ(readFile(dir / "a.txt"), "x") << "no run after a malformed argument";
    }
    const Outcome missing = runCli(dir, {"/CU", dir / "nowhere/*.txt", "/G"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Path was not found: " + dir / "nowhere/"), std::string::npos)
        << missing.err;

    const Outcome fine = runCli(dir, {"/CU", "a.txt", "/G"});
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(readFile(dir / "a.txt"), "X");
}

TEST(Cli, FailuresGoToTheLogFileWhenItExists) {
    TempDir dir;
    const Outcome quiet = runCli(dir, {"/F=missing.fll"});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_FALSE(exists(dir / "Sieveworks.log")) << "the log is never created";

    dir.file("Sieveworks.log", "");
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
    const Outcome run = runCli(dir, {"/CU", "locked.txt", "/G"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(locked), "x");
    EXPECT_NE(run.err.find("is Read Only. Process this file?"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Files processed: 0, files skipped: 1. Complete."), std::string::npos)
        << run.err;
}

TEST(Cli, HelpVersionAndUninstall) {
    TempDir dir;
    const Outcome bare = runCli(dir, {});
    EXPECT_EQ(bare.status, 0);
    EXPECT_NE(bare.out.find("/EDU"), std::string::npos);
    EXPECT_EQ(runCli(dir, {"--help"}).out, bare.out);
    EXPECT_EQ(runCli(dir, {"--version"}).out, "Sieveworks v3.2\n");

    dir.file(".config/Marrowgate/Sieveworks.json", "{}");
    const Outcome declined = runCli(dir, {"/Uninstall"});
    EXPECT_EQ(declined.status, 0);
    EXPECT_NE(declined.err.find("Are you sure you wish to Uninstall Sieveworks ?"),
              std::string::npos);
    EXPECT_TRUE(exists(dir / ".config/Marrowgate/Sieveworks.json"))
        << "answered No without a terminal";
}

}  // namespace
}  // namespace sieveworks::test
