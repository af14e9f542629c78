/*
 * Starts bwrap as a child process, collects its output in a file and turns the way it ended into a
 * Confined. The probe and the test rerun both go through runInReadOnlyRoot, each with a temporary
 * folder of its own as the writable one. The rerun starts this same test program, filtered to one
 * test; the variable that bwrap sets tells the second process that it is inside, so it does not
 * start another sandbox.
 */
#include "tests/run/read_only_root.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "tests/run/temp_dir.h"

extern char** environ;

namespace sieveworks::test {
namespace {

constexpr const char* kInsideVariable = "SIEVEWORKS_TEST_READ_ONLY_ROOT";

std::vector<std::string> bwrapCommand(const std::string& writable,
                                      const std::vector<std::string>& command) {
    // bwrap applies mounts in the order given, so the writable folder must be bound after the
    // read-only root, which would otherwise cover it. The closing "--" keeps options of the
    // command, such as --gtest_filter, from being read as bwrap's.
    std::vector<std::string> argv = {"bwrap",    "--ro-bind",     "/",      "/",
                                     "--bind",   writable,        writable, "--dev",
                                     "/dev",     "--proc",        "/proc",  "--chdir",
                                     writable,   "--setenv",      "TMPDIR", writable,
                                     "--setenv", kInsideVariable, "1",      "--die-with-parent",
                                     "--"};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

}  // namespace

Confined runInReadOnlyRoot(const std::string& writable, const std::vector<std::string>& command,
                           std::chrono::seconds limit) {
    Confined result;
    // The output goes to a file outside the writable folder, so that
    // nothing inside can hide or replace it.
    TempDir outside;
    const std::string outputPath = outside / "output";
    // With O_CLOEXEC the child keeps only the copies made as descriptors 1 and 2, which share one
    // file offset, so neither stream overwrites the other.
    const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (output < 0) {
        result.output = "cannot create " + outputPath;
        return result;
    }
    const std::vector<std::string> args = bwrapCommand(writable, command);
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay alive and unchanged until the
    // spawn.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(output);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        result.output = std::string("cannot start bwrap: ") + std::strerror(spawned);
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child still runs, which lets the loop check the deadline
        // about every 10 ms.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);  // --die-with-parent takes the sandbox along
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status) && !result.timedOut) result.exitStatus = WEXITSTATUS(status);
    result.output = readFile(outputPath);
    return result;
}

const std::optional<std::string>& readOnlyRootUnavailable() {
    // The probe runs once per process, on the first call; later calls return the stored answer.
    static const std::optional<std::string> why = []() -> std::optional<std::string> {
        TempDir probe;
        const Confined tried = runInReadOnlyRoot(probe.path(), {"true"});
        if (tried.exitStatus == 0) return std::nullopt;
        return "no read-only root here (bubblewrap missing or without namespaces): " + tried.output;
    }();
    return why;
}

bool insideReadOnlyRoot() { return ::getenv(kInsideVariable) != nullptr; }

void rerunInReadOnlyRoot() {
    // Null when no test is running, so this must be called from within a test.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    char self[4096] = {};
    // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0) << "cannot find the test program";
    TempDir root;
    const Confined run = runInReadOnlyRoot(root.path(), {self, "--gtest_filter=" + name});
    if (run.timedOut || run.exitStatus != 0) {
        ADD_FAILURE() << (run.timedOut ? "timed out" : "failed") << " in the read-only root:\n"
                      << run.output;
    } else if (run.output.find("[       OK ] " + name) == std::string::npos) {
        // A skipped test also exits with 0, so success needs its OK line too.
        ADD_FAILURE() << "the test did not run in the read-only root:\n" << run.output;
    }
}

}  // namespace sieveworks::test
