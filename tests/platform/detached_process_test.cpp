/*
 * Starts real programs through startDetachedProcess and checks what they inherit and how a failed
 * start is reported. The started script can't be waited for as a child here, so it leaves a record
 * file in the test's own folder, which the test polls for and compares.
 */
#include "platform/detached_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace sieveworks {
namespace {

namespace fs = std::filesystem;

class DetachedProcessTest : public ::testing::Test {
  protected:
    DetachedProcessTest() {
        std::string pattern = (fs::temp_directory_path() / "sieveworks-spawn-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
    }
    ~DetachedProcessTest() override { fs::remove_all(root); }

    // A bash script that writes its signal state and its arguments to
    // "<script>.out", renamed into place once complete.
    std::string script() const {
        // The space in the name shows that the program's path is passed on whole.
        const fs::path file = root / "record me";
        std::ofstream(file) << "#!/bin/bash\n"
                               "{ grep -E '^(SigBlk|SigIgn):' /proc/self/status\n"
                               "  for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
                               "} >\"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n";
        fs::permissions(file, fs::perms::owner_all);
        return file.string();
    }

    // Polls for up to 5 seconds, 500 waits of 10 ms. Since the record is renamed into place, its
    // existence means it is complete; on a timeout the result is empty and the comparison fails.
    std::string waitForRecord(const std::string& program) const {
        const fs::path out = program + ".out";
        for (int wait = 0; wait < 500 && !fs::exists(out); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root;
};

TEST_F(DetachedProcessTest, TheProgramStartsWithNoSignalBlockedOrIgnored) {
    const std::string program = script();
    // As the desktop program runs: stop signals blocked, SIGXFSZ ignored.
    sigset_t stop, previous;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &stop, &previous);
    const auto oldFileSize = ::signal(SIGXFSZ, SIG_IGN);
    // The result is kept until the signal state is restored, as a failing ASSERT returns at once
    // and would leave later tests with the changed state.
    const bool started = startDetachedProcess(program, {"two words", "-x", ""});
    ::signal(SIGXFSZ, oldFileSize);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ASSERT_TRUE(started);
    EXPECT_EQ(waitForRecord(program),
              "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n[two words]\n[-x]\n[]\n");
}

TEST_F(DetachedProcessTest, AFailedExecIsReportedWithItsReason) {
    const fs::path text = root / "not a program";
    // The new file has no execute permission, so exec refuses it with EACCES.
    std::ofstream(text) << "text\n";
    errno = 0;
    EXPECT_FALSE(startDetachedProcess(text.string(), {}));
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(startDetachedProcess((root / "missing").string(), {}));
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace sieveworks
