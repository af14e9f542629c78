// Matching a file name against the name part of a path or wildcard.
//
// Only "*" (any run of bytes, none included) and "?" (exactly one byte) are
// wildcards; every other byte, "[", "]" and "\" included, matches itself, so
// a name the user types is never read as a pattern language. Names are
// compared as bytes: case-sensitive, no code page, dot files like any other
// name. "*.*" matches every name, with or without a dot.
#pragma once

#include <string_view>

namespace sieveworks {

// Time is at most proportional to the product of the two lengths, whatever
// the pattern: no input makes it explode.
bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace sieveworks
