#include "run/file_collection.h"

#include <sys/stat.h>

#include "platform/files.h"
#include "run/lfn_alt.h"

namespace sieveworks {

namespace {

constexpr const char* kSearching = "Searching directory ";
constexpr const char* kEmptyPattern = "Empty path or wildcard ignored";
constexpr const char* kPathNotFound = "Path was not found: ";
constexpr const char* kNoMatch = "No file matches ";

std::string withSlash(std::string dir) {
    addBackslash(dir);
    return dir;
}

}  // namespace

// One file pattern's walk over its folder and, with recursion, the folders
// below it.
struct FileCollection::Search {
    FileCollection& collection;
    const std::string& pattern;
    bool literal;
    bool recursion;
    std::vector<FilePath>& files;
    const CollectionHooks& hooks;
    std::size_t matched = 0;  // files found, also those an earlier file pattern took

    // `dir` ends with "/"; `entries` is its listing.
    void folder(const std::string& dir, const std::vector<DirEntry>& entries) {
        if (recursion) {
            for (const DirEntry& entry : entries) {
                if (hooks.isCancelled()) return;
                // A link to a directory has isDirectory false: a cycle of
                // links would never end.
                if (!entry.isDirectory) continue;
                const std::string sub = dir + entry.name + "/";
                hooks.showStatus(kSearching + sub);
                std::vector<DirEntry> below;
                // A folder that went away since it was listed has no files.
                if (listDirectory(sub, below) == ListResult::NotFound) continue;
                folder(sub, below);
            }
        }
        if (literal) {
            // Looked up, not matched: a name the listing cannot show (a
            // folder that may be searched but not read) is still found.
            if (!hooks.isCancelled()) consider(dir + pattern);
            return;
        }
        for (const DirEntry& entry : entries) {
            if (hooks.isCancelled()) return;
            if (isConversionTemporary(entry.name) || !matchesWildcard(pattern, entry.name))
                continue;
            consider(dir + entry.name);
        }
    }

    void consider(const std::string& path) {
        // stat, not lstat: a link to a file is that file, and the run
        // converts through it.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
        ++matched;
        if (collection.held_.insert({st.st_dev, st.st_ino}).second) files.emplace_back(path);
    }
};

void FileCollection::collect(const FilePath& given, bool recursion, std::vector<FilePath>& files,
                             const CollectionHooks& hooks) {
    if (given.empty()) {
        hooks.reportProblem({Severity::Error, kEmptyPattern});
        return;
    }
    // The walk joins bytes; the paths it finds leave as FilePath again.
    std::string spec = given.bytes();
    if (!hasWildcards(spec) && (spec.back() == '/' || isDirectory(spec))) {
        addBackslash(spec);
        spec += "*.*";
    }
    const std::string absolute = spec.front() == '/' ? spec : withSlash(currentDirectory()) + spec;
    const std::size_t slash = absolute.rfind('/');
    const std::string dir = absolute.substr(0, slash + 1);
    const std::string pattern = absolute.substr(slash + 1);
    hooks.showStatus(kSearching + dir);

    std::vector<DirEntry> entries;
    if (listDirectory(dir, entries) == ListResult::NotFound) {
        const std::string text = kPathNotFound + dir;
        hooks.showStatus(text);
        hooks.reportProblem({Severity::Unmatched, text});
        return;
    }
    // A folder that cannot be read leaves `entries` empty; a literal name
    // in it is still looked up.
    Search search{*this, pattern, !hasWildcards(pattern), recursion, files, hooks};
    search.folder(dir, entries);
    // After a cancel nothing is known about what the file pattern selects.
    if (search.matched == 0 && !hooks.isCancelled())
        hooks.reportProblem({Severity::Unmatched, kNoMatch + given});
}

}  // namespace sieveworks
