// Failures that come from outside the process: a file-size limit that makes
// writes fall short, and a conversion killed midway.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/run/temp_dir.h"
#include "tests/run/temporaries.h"

namespace sieveworks::test {
namespace {

pid_t startChild(const std::string& path, const char* mode, rlim_t sizeLimit) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (sizeLimit != RLIM_INFINITY) {
            const struct rlimit limit { sizeLimit, sizeLimit };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then falls short instead
        }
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
    const pid_t child = startChild(path, "", 50000);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the failure must be reported";
    EXPECT_EQ(readFile(path), original);
    EXPECT_FALSE(exists(path + ".sWk")) << "the incomplete output is removed";
    EXPECT_TRUE(temporariesIn(dir).empty());
}

TEST(OutsideFailure, KilledMidwayKeepsTheOriginal) {
    TempDir dir;
    const std::string original = sample(8 << 20);
    const std::string path = dir.file("big.txt", original);
    const pid_t child = startChild(path, "slow", RLIM_INFINITY);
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
