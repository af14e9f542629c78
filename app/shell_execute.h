// Handing a document, an address or a program to the desktop, with the
// result codes and error texts of the shell's table: a code above 32 is
// success; 2 "The specified file was not found.", 5 "The operating system
// denied access to the specified file.", 31 "There is no application
// associated with the given filename extension." and the others.
//
// A document or an address is opened by `xdg-open`, found on PATH and
// started detached with the target as its one argument: never through a
// shell, so spaces and quotes in a name need no quoting. A relative path is
// made absolute first (xdg-open takes an argument that begins with "-" for
// an option). Since a detached opener reports nothing back, what can be known
// beforehand is checked here: a file that does not exist is 2, one that
// cannot be read 5, no xdg-open on PATH (or one that cannot be started) 31.
// A program is found on PATH and started detached with its arguments: not
// found 2, found but not started 5.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sieveworks {

inline constexpr int kExecuteNotFound = 2;
inline constexpr int kExecuteAccessDenied = 5;
inline constexpr int kExecuteNoAssociation = 31;
inline constexpr int kExecuteSucceeded = 42;

// The table's text for `code`, empty for a code not in it.
std::string_view executeErrorText(int code);

// What starts a process, detached; tests stand in for it.
class ProcessStarter {
  public:
    virtual ~ProcessStarter() = default;
    // Starts `program` (a full path) with `arguments`, no shell between, in
    // the current folder; false when it could not be started.
    virtual bool startDetached(const std::string& program,
                               const std::vector<std::string>& arguments) = 0;
};

// platform/detached_process.h's: the program starts with no signal blocked
// and every signal at its default action, whatever this program does with
// them.
class DetachedProcessStarter final : public ProcessStarter {
  public:
    bool startDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override;
};

// A program and the arguments that start it in the wanted mode.
struct ProgramCommand {
    std::string program;  // a bare name, looked for on PATH
    std::vector<std::string> arguments = {};
};

class ShellExecute {
  public:
    explicit ShellExecute(ProcessStarter& starter) : starter_(starter) {}

    // The result code of the latest openFile or startProgram.
    int lastExecuteResult() const { return lastResult_; }
    // Sets `text` to the table's text for lastExecuteResult; leaves it as it
    // was for a code not in the table (success among them).
    void lastExecuteErrorText(std::string& text) const;

    // Opens a file, a folder, or an address with a scheme ("https:",
    // "mailto:") in the application the desktop associates with it. A
    // target that names an existing file is that file, whatever it looks
    // like.
    bool openFile(const std::string& target);
    // Starts the program, found on PATH; 2 when it is not there.
    bool startProgram(const ProgramCommand& command);

  private:
    bool finish(int code);

    ProcessStarter& starter_;
    int lastResult_ = kExecuteSucceeded;
};

// Whether `target` begins with a URL scheme ("https:", "mailto:") rather
// than naming a file.
bool hasUrlScheme(std::string_view target);

}  // namespace sieveworks
