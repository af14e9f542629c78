// A stop signal (Ctrl+C, a terminal hung up, a polite kill) cancels the run
// under way, so that its file ends as a cancelled file does and no temporary
// is left; then the program ends by that signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/run/temp_dir.h"
#include "tests/run/temporaries.h"

namespace sieveworks::test {
namespace {

TEST(StopSignal, CancelsTheRunAndLeavesNoTemporary) {
    std::string original;
    while (original.size() < (8u << 20)) original += "line of sample text\n";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        TempDir dir;
        const std::string path = dir.file("big.txt", original);
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(RUN_CHILD_PATH, RUN_CHILD_PATH, path.c_str(), "slow",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Wait until the output is being written.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> partial = temporariesIn(dir);
            if (!partial.empty() && readFile(partial[0]).size() > 100000) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(readFile(path), original);
        EXPECT_TRUE(temporariesIn(dir).empty());
        const std::string part = readFile(path + ".sWk");
        EXPECT_GT(part.size(), 100000u) << "the converted part is kept";
        EXPECT_LT(part.size(), original.size());
    }
}

}  // namespace
}  // namespace sieveworks::test
