// Saving a whole file so that a failed save keeps the previous one whole.
//
// The bytes go to a new temporary file in the target's folder, which is
// flushed to disk and closed before one rename(2) puts it in the target's
// place; on any failure the temporary file is removed and the target is
// untouched. A target that is a symbolic link is saved through: the link's
// final target is replaced and the link stays a link. A new file gets the
// usual mode (0666 less the umask, or the folder's default ACL); a file that
// is replaced keeps its permission bits and, where permitted, its owner and
// group.
#pragma once

#include <string>
#include <string_view>

namespace sieveworks {

enum class SaveResult {
    Saved,
    CannotCreate,  // the temporary file could not be made, or not renamed into place
    WriteFailed,   // a write, the flush or the close failed
};

// After a failure errno holds the cause, as the failing call left it.
SaveResult writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace sieveworks
