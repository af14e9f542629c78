// Failures and status texts of the main window.
//
// logError shows an error box while the window is interactive. Otherwise
// (the command line is being processed) it writes the status bar and appends
// the message with CR LF to "Sieveworks.log" in the current directory, but
// only when that file exists already: the program never creates it, so
// logging is something the user switches on by making the file.
#pragma once

#include <string>
#include <string_view>

#include "app/front_end.h"
#include "app/window_state.h"
#include "filterlist/translation_file.h"

namespace sieveworks {

inline constexpr const char* kLogFileName = "Sieveworks.log";
inline constexpr const char* kStandardStatusText =
    "Welcome to Sieveworks! Add filters, choose clipboard or files and options and Go!";

// Appends `message` and CR LF to an existing file in one write, so reports
// of several programs sharing a log never interleave within a line. False
// when the file does not exist, cannot be opened or was not written whole.
[[nodiscard]] bool appendToLogFile(const std::string& path, std::string_view message);

// Also the status line of the translation commands.
class Reporting final : public TranslationStatusLine {
  public:
    Reporting(const WindowState& state, MessageBoxes& boxes, StatusLine& status)
        : state_(state), boxes_(boxes), status_(status) {}

    void logError(const std::string& message) { report({Severity::Error, message}); }
    // Errors and warnings as logError; an unmatched file pattern only
    // reaches the status line's reportProblem.
    void report(const Problem& problem);
    void statusBarText(const std::string& message) override { status_.setStatusText(message); }
    void statusBarProblem(const Problem& problem) override { status_.reportProblem(problem); }
    void statusBarStandardText() { statusBarText(kStandardStatusText); }

  private:
    const WindowState& state_;
    MessageBoxes& boxes_;
    StatusLine& status_;
};

}  // namespace sieveworks
