// Failures that come from outside the process: a file-size limit that makes
// writes fall short, a disk that cannot make the output durable, and a
// conversion killed midway.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/platform/failing_syscall.h"
#include "tests/run/temp_dir.h"
#include "tests/run/temporaries.h"

namespace sieveworks::test {
namespace {

// What the child meets besides the file: a file-size limit, a system call
// that fails with EIO, and where its messages go.
struct Outside {
    rlim_t sizeLimit = RLIM_INFINITY;
    long failingCall = -1;
    std::string messages;  // a file, or empty for the test's own stderr
};

constexpr int kCannotFail = 126;

pid_t startChild(const std::string& path, const char* mode, const Outside& outside = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (outside.sizeLimit != RLIM_INFINITY) {
            const struct rlimit limit { outside.sizeLimit, outside.sizeLimit };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then falls short instead
        }
        if (!outside.messages.empty()) {
            const int fd = ::open(outside.messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(127);
        }
        if (outside.failingCall >= 0 && !failSystemCall(outside.failingCall, EIO))
            ::_exit(kCannotFail);
        ::execl(RUN_CHILD_PATH, RUN_CHILD_PATH, path.c_str(), mode, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

std::string sample(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i)
        text += "line " + std::to_string(i) + " of sample text\r\n";
    text.resize(size);
    return text;
}

TEST(OutsideFailure, ShortWriteKeepsTheOriginal) {
    TempDir dir;
    const std::string original = sample(200000);
    const std::string path = dir.file("big.txt", original);
    const pid_t child =
        startChild(path, "", {.sizeLimit = 50000, .failingCall = -1, .messages = {}});
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the failure must be reported";
    EXPECT_EQ(readFile(path), original);
    EXPECT_FALSE(exists(path + ".sWk")) << "the incomplete output is removed";
    EXPECT_TRUE(temporariesIn(dir).empty());
}

// The output must be durable before it replaces the original: a small one
// through the fsync before the rename, a large one also through the syncs
// made while it is written, whose error the fsync would not report again.
TEST(OutsideFailure, AnOutputThatCannotBeMadeDurableKeepsTheOriginal) {
    const struct {
        const char* name;
        long call;
        std::size_t size;
    } cases[] = {
        {"fsync", SYS_fsync, 200000},
        {"fdatasync while written", SYS_fdatasync, 20 << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string original = sample(c.size);
        const std::string path = dir.file("big.txt", original);
        const std::string messages = dir / "messages";
        const pid_t child = startChild(
            path, "", {.sizeLimit = RLIM_INFINITY, .failingCall = c.call, .messages = messages});
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == kCannotFail) GTEST_SKIP() << "seccomp filters are not allowed";
        EXPECT_EQ(WEXITSTATUS(status), 3) << "the failure must be reported";
        EXPECT_NE(readFile(messages).find("(Input/output error); " + path + " was left unchanged"),
                  std::string::npos)
            << readFile(messages);
        EXPECT_TRUE(readFile(path) == original);
        EXPECT_FALSE(exists(path + ".sWk"));
        EXPECT_TRUE(temporariesIn(dir).empty());
    }
}

TEST(OutsideFailure, KilledMidwayKeepsTheOriginal) {
    TempDir dir;
    const std::string original = sample(8 << 20);
    const std::string path = dir.file("big.txt", original);
    const pid_t child = startChild(path, "slow");
    // Wait until the output is being written, then kill without warning.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> partial = temporariesIn(dir);
        if (!partial.empty() && readFile(partial[0]).size() > 100000) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the conversion finished before it could be killed";
    EXPECT_EQ(readFile(path), original);
}

}  // namespace
}  // namespace sieveworks::test
