// Which files a run converts: the expansion of its paths and wildcards into
// a list of paths, each file at most once.
//
// A file pattern is a folder part and a name part. A folder named on its
// own (or ending in "/") stands for every file in it. The name part matches
// as platform/wildcard.h says; without wildcards it names one file and is
// looked up as given, not matched against a listing. With recursion the
// same name part is tried in every folder below, subdirectories first (depth
// first, in byte order, links to directories not followed), then the folder
// itself in byte order. Names keep their bytes from the listing to the list.
//
// A file is one file whatever its spellings ("a.txt", "./a.txt", a link to
// it, a hard link): it is known by device and inode, following links, and is
// listed once, under the first path that reached it. Temporaries of a
// conversion (isConversionTemporary) are never picked up by a wildcard.
//
// Nothing is searched for an empty file pattern: it would stand for the
// root folder, and with recursion for every file of the machine.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/file_path.h"
#include "platform/problem.h"

namespace sieveworks {

// What a collection tells the run it works for, and asks it.
struct CollectionHooks {
    std::function<void(const std::string& text)> showStatus;
    std::function<void(const Problem& problem)> reportProblem;
    std::function<bool()> isCancelled;
};

class FileCollection {
  public:
    // Appends to `files` the files `spec` selects that no earlier call of
    // this collection selected. Shows "Searching directory " per folder.
    // Reports, as Unmatched, a folder that does not exist ("Path was not
    // found: " and the folder, also shown) and a file pattern that selects
    // no file at all ("No file matches " and the file pattern as given);
    // reports an empty file pattern as an Error. Stops at the next entry
    // once the run is cancelled.
    void collect(const FilePath& spec, bool recursion, std::vector<FilePath>& files,
                 const CollectionHooks& hooks);

    // Forgets which files were selected, once the list is built.
    void clear() { held_.clear(); }

  private:
    struct Identity {
        dev_t device;
        ino_t inode;
        bool operator==(const Identity&) const = default;
    };
    struct IdentityHash {
        std::size_t operator()(const Identity& id) const {
            return std::hash<unsigned long long>()(id.inode) * 31 ^
                   std::hash<unsigned long long>()(id.device);
        }
    };

    struct Search;
    std::unordered_set<Identity, IdentityHash> held_;
};

}  // namespace sieveworks
