// "-" as a path or wildcard: standard input converted through a run's
// chain, in chunks of 16384 bytes, to standard output. There are no checks,
// no output file and nothing to replace.
#pragma once

#include <string>

#include "filters/filter.h"

namespace sieveworks {

// False when standard input could not be read or standard output did not
// take everything; `error` then says which.
bool convertStandardStreams(TFilter& chain, std::string& error);

}  // namespace sieveworks
