// The console program under a file-size limit: the write that passes the
// limit falls short and is reported like any other, instead of SIGXFSZ
// ending the program with a partial output and no word.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/run/temp_dir.h"
#include "tests/run/temporaries.h"

namespace sieveworks::test {
namespace {

TEST(CliLimits, AFileSizeLimitGivesAReportedShortWrite) {
    TempDir dir;
    std::string original;
    while (original.size() < (1u << 20)) original += "line of sample text\n";
    const std::string path = dir.file("big.txt", original);
    const std::string err = dir / ".stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::chdir(dir.path().c_str());
        ::setenv("XDG_CONFIG_HOME", (dir / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir / ".data").c_str(), 1);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(e, 2);
        // A limit of 100 blocks, well below the output's size.
        ::execl("/bin/sh", "sh", "-c", "ulimit -f 100 && exec \"$0\" \"$@\"", CLI_PATH, "/cu",
                path.c_str(), "/G", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string messages = readFile(err);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1) << messages;
    EXPECT_NE(messages.find("sieveworks-cli: Cannot write file " + path +
                            ".sWk (File too large); " + path + " was left unchanged\n"),
              std::string::npos)
        << messages;
    EXPECT_TRUE(readFile(path) == original);
    EXPECT_FALSE(exists(path + ".sWk"));
    EXPECT_TRUE(temporariesIn(dir).empty());
}

}  // namespace
}  // namespace sieveworks::test
