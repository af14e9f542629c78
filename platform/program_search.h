// Finding a program by its bare name, as a shell would: the first folder of
// PATH that holds an executable regular file of that name.
#pragma once

#include <string>
#include <string_view>

namespace sieveworks {

// The full path of `name` in the folders of `searchPath` (a PATH value,
// folders separated by ":"), or empty when none holds it. Empty entries and
// relative folders are passed over, so the current folder never supplies a
// program. A name with a "/" is taken as a path and returned when it is an
// executable regular file.
std::string findProgram(std::string_view name, std::string_view searchPath);

// findProgram over the environment's PATH.
std::string findProgramOnPath(std::string_view name);

}  // namespace sieveworks
