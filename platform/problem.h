// A problem met by a command or a run, with its severity decided where it is
// raised, so that no front end has to read the words of a message to know
// what it means.
#pragma once

#include <string>

namespace sieveworks {

enum class Severity {
    // A path or wildcard that found nothing. The window only says so in
    // the run's status line; the console program fails as for a missing
    // operand.
    Unmatched,
    // Worth the user's attention, but nothing failed: the run went on and no
    // data was lost.
    Warning,
    // A file or a command failed.
    Error,
};

struct Problem {
    Severity severity = Severity::Error;
    std::string message;
};

}  // namespace sieveworks
