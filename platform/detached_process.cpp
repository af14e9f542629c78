/*
 * Forks twice and execs in the grandchild, so the caller has only a short-lived middle process to
 * wait for. A close-on-exec pipe brings back the outcome: a successful exec closes it and the
 * caller reads end of file, while a failed second fork or exec first writes its errno there.
 */
#include "platform/detached_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace sieveworks {

namespace {

// Between fork and exec only async-signal-safe calls are made: the program
// may have other threads, holding locks the child would never see released.
[[noreturn]] void runGrandchild(const char* program, char* const* argv, int report) {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    // Exec resets handlers but leaves ignored signals ignored, hence the loop. Calls that the
    // system refuses, as for SIGKILL, are passed over.
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &standard, nullptr);
    const int input = ::open("/dev/null", O_RDONLY);
    // With descriptor 0 closed on entry, open returns 0 itself: the file is already in place, and
    // closing it would undo that.
    if (input > 0) {
        ::dup2(input, 0);
        ::close(input);
    }
    ::execv(program, argv);
    const int error = errno;
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
}

}  // namespace

bool startDetachedProcess(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> texts;
    const std::size_t slash = program.rfind('/');
    texts.push_back(slash == std::string::npos ? program : program.substr(slash + 1));
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    // These pointers lead into texts, so they are taken only once it has stopped growing. Both
    // vectors are built before the fork because allocating is not async-signal-safe.
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        errno = error;
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) runGrandchild(program.c_str(), argv.data(), report[1]);
        if (grandchild < 0) {
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The write end closes at the grandchild's exec, or carries its errno.
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        errno = error;
        return false;
    }
    return true;
}

}  // namespace sieveworks
