/*
 * Resolves a program name by trying one candidate path after another against the file system and
 * returning the first that passes. A name with a slash skips the search.
 */
#include "platform/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace sieveworks {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a program passes. The regular-file test matters
    // because access also grants X_OK on a folder that may be entered.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string findProgram(std::string_view name, std::string_view searchPath) {
    if (name.empty()) return {};
    if (name.find('/') != std::string_view::npos) {
        const std::string path(name);
        return isExecutableFile(path) ? path : std::string();
    }
    while (true) {
        const std::size_t end = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, end);
        if (folder.starts_with('/')) {
            std::string candidate(folder);
            if (!candidate.ends_with('/')) candidate += '/';
            candidate += name;
            if (isExecutableFile(candidate)) return candidate;
        }
        if (end == std::string_view::npos) return {};
        // For "/bin:" this leaves an empty rest, whose search for ":" finds nothing, so the next
        // round is the last.
        searchPath.remove_prefix(end + 1);
    }
}

std::string findProgramOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    return findProgram(name, path ? path : "");
}

}  // namespace sieveworks
