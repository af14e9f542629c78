// Path names as the file list keeps them. The file systems here have no short
// names: the long path name of a path is the path itself, so file patterns
// are kept as typed (a relative one is resolved by the run against the
// current directory).
#pragma once

#include <string>

namespace sieveworks {

inline bool hasWildcards(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

inline std::string longPathName(const std::string& path) { return path; }

// The last component of a path as written.
inline std::string longFileName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// Makes the path end with the path separator.
inline void addBackslash(std::string& path) {
    if (path.empty() || path.back() != '/') path += '/';
}

}  // namespace sieveworks
