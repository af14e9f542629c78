/*
 * Turns each request to open or start something into a detached process and a numeric result code.
 * Every path through openFile and startProgram ends in finish, which stores the code and derives
 * the returned bool from it, so lastExecuteErrorText can afterwards look up the text for the
 * latest attempt. Programs are resolved by findProgramOnPath before they reach the ProcessStarter.
 */
#include "app/shell_execute.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/files_page.h"
#include "platform/detached_process.h"
#include "platform/program_search.h"

namespace sieveworks {

std::string_view executeErrorText(int code) {
    switch (code) {
        case 0:
            return "The operating system is out of memory or resources.";
        case 2:
            return "The specified file was not found.";
        case 3:
            return "The specified path was not found.";
        case 5:
            return "The operating system denied access to the specified file.";
        case 8:
            return "There was not enough memory to complete the operation.";
        case 11:
            return "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).";
        case 26:
            return "A sharing violation occurred.";
        case 27:
            return "The filename association is incomplete or invalid.";
        case 28:
            return "The DDE transaction could not be completed because the request timed out.";
        case 29:
            return "The DDE transaction failed.";
        case 30:
            return "The DDE transaction could not be completed because other DDE transactions "
                   "were being processed.";
        case 31:
            return "There is no application associated with the given filename extension.";
        case 32:
            return "The specified dynamic-link library was not found.";
        default:
            return {};
    }
}

bool hasUrlScheme(std::string_view target) {
    // scheme = letter *( letter / digit / "+" / "-" / "." ) ":"; one letter
    // alone is not taken for a scheme.
    const std::size_t colon = target.find(':');
    // The position test covers a leading colon and a single letter at once: "C:" has its colon at
    // 1 and fails, "ab:" has it at 2 and goes on.
    if (colon == std::string_view::npos || colon < 2) return false;
    const auto letter = [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    };
    if (!letter(target[0])) return false;
    // Checks what lies between the first letter and the colon: for "mailto:" the colon is at 6,
    // which leaves the five characters "ailto". A slash is not accepted, so "dir/a:b" names a
    // file.
    for (const char ch : target.substr(1, colon - 1)) {
        if (!letter(ch) && !(ch >= '0' && ch <= '9') && ch != '+' && ch != '-' && ch != '.')
            return false;
    }
    return true;
}

bool DetachedProcessStarter::startDetached(const std::string& program,
                                           const std::vector<std::string>& arguments) {
    return startDetachedProcess(program, arguments);
}

void ShellExecute::lastExecuteErrorText(std::string& text) const {
    const std::string_view known = executeErrorText(lastResult_);
    if (!known.empty()) text = known;
}

bool ShellExecute::finish(int code) {
    lastResult_ = code;
    return code > 32;
}

bool ShellExecute::openFile(const std::string& target) {
    std::string argument = target;
    struct stat info {};
    // A file whose name looks like an address ("notes:1.txt") is a file.
    if (!hasUrlScheme(target) || ::stat(target.c_str(), &info) == 0) {
        // An empty target has no scheme, so it reaches this check and is refused before
        // absolutePath sees it.
        if (target.empty()) return finish(kExecuteNotFound);
        argument = absolutePath(target);
        if (::stat(argument.c_str(), &info) != 0) {
            // Only EACCES, as from a folder that may not be searched, counts as denied; other stat
            // failures read as not found.
            return finish(errno == EACCES ? kExecuteAccessDenied : kExecuteNotFound);
        }
        // stat succeeds on a file without read permission, so that needs its own test.
        if (::access(argument.c_str(), R_OK) != 0) return finish(kExecuteAccessDenied);
    }
    // An address skips the checks above and goes to the opener exactly as given.
    const std::string opener = findProgramOnPath("xdg-open");
    if (opener.empty() || !starter_.startDetached(opener, {argument}))
        return finish(kExecuteNoAssociation);
    // Success means that the opener was started, not that it could show the target.
    return finish(kExecuteSucceeded);
}

bool ShellExecute::startProgram(const ProgramCommand& command) {
    const std::string program = findProgramOnPath(command.program);
    if (program.empty()) return finish(kExecuteNotFound);
    return finish(starter_.startDetached(program, command.arguments) ? kExecuteSucceeded
                                                                     : kExecuteAccessDenied);
}

}  // namespace sieveworks
