// Starting a program that lives on by itself: no shell reads its arguments,
// and it is nobody's child here, so it needs no reaping and outlives the
// program that started it.
//
// The program starts as if from a fresh login: in a session of its own,
// standard input from /dev/null, no signal blocked and every signal at its
// default action. A program that started it may block its stop signals in
// every thread (stop_signals.h) and ignore SIGXFSZ, and both would otherwise
// pass through exec to the new program: an editor that SIGTERM cannot end.
#pragma once

#include <string>
#include <vector>

namespace sieveworks {

// Starts `program` (a path) with `arguments` (argv[1] onwards; argv[0] is the
// program's name). False, with errno set, when it could not be started: the
// exec failure is carried back before this returns.
bool startDetachedProcess(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace sieveworks
