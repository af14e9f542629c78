#include "app/reporting.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace sieveworks {

bool appendToLogFile(const std::string& path, std::string_view message) {
    // No O_CREAT: a missing log means the user wants none. O_NONBLOCK keeps a
    // log that is a pipe nobody reads from holding up the program.
    FileHandle file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file) return false;
    std::string line(message);
    line += "\r\n";
    ssize_t written = 0;
    do {
        written = ::write(file.fd(), line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    const bool whole = written == static_cast<ssize_t>(line.size());
    return file.close() && whole;
}

void Reporting::report(const Problem& problem) {
    if (problem.severity == Severity::Unmatched) {
        status_.reportProblem(problem);
        return;
    }
    if (state_.interactive) {
        boxes_.showError(problem.message);
        return;
    }
    status_.reportProblem(problem);
    // A log that cannot be written leaves the report in the status bar only:
    // there is nowhere further to report it.
    (void)appendToLogFile(kLogFileName, problem.message);
}

}  // namespace sieveworks
