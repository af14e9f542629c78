// An output file under construction, put under its name only when complete.
//
// create() makes a new file in the folder of the file it belongs to, under a
// temporary name (temporaryNameFor, files.h), with O_CREAT | O_EXCL |
// O_NOFOLLOW, and with fresh random letters while the name is taken. So
// nothing that already stands at a name is ever opened, followed, truncated
// or written through: not a link, not a FIFO, not a file that someone else
// holds open. The new file is owner-only (0600) and carries no access ACL,
// not even one inherited from a default ACL of its folder, until
// takeAttributesOf gives it exactly the original's. It is under an exclusive
// flock from its creation until close(), which comes after the rename, so a
// process that honours the lock never reads it unfinished.
//
// The temporary never outlives the object: unless renameTo has given the
// file a name, the destructor removes it, on every path out of the code that
// made it, exceptions included. Only a process killed outright leaves one
// behind, and runs never select such a name (isConversionTemporary).
//
// A large output can be made durable while it is still being written
// (syncWritten), so that the fsync before its rename has little left. On a
// disk with a write cache, starting the write-back (sync_file_range) is not
// enough: only a flush of the cache puts the bytes on stable storage, and a
// single fsync at the end would flush all of them while the user waits.
#pragma once

#include <time.h>

#include <memory>
#include <string>

#include "platform/file_status.h"
#include "platform/files.h"

namespace sieveworks {

class OutputFile {
  public:
    // A new temporary beside `owner`, the path of the file it is the output
    // of.
    static FileResult<OutputFile> create(const std::string& owner);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    int fd() const { return file_.fd(); }
    // Empty once the file has been renamed.
    const std::string& temporaryName() const { return temporary_; }

    // Gives the file the owner and group of `original` where the system
    // permits, its extended attributes (its ACL, security labels; any that
    // the system refuses stay behind, which can only narrow access) and then
    // its permission bits. Called once everything is written, since a write
    // clears set-user-ID bits and file capabilities.
    FileStatus takeAttributesOf(const FileHandle& original);
    FileStatus setModificationTime(const struct timespec& time);
    // Has a thread of the file's own make what has been written so far
    // durable (fdatasync) and returns at once. Calls while one is under way
    // ask for one more after it. Without a thread to be had, nothing is done
    // early and sync() does it all.
    void syncWritten();
    // Makes the whole file durable (fsync). After syncWritten it first waits
    // for the fdatasyncs asked for, and fails with the error one of them
    // met: the system reports a write-back error once per open file, so the
    // fsync alone could miss it.
    FileStatus sync();
    // Renames the file to `name`, which nothing but a regular file may
    // occupy (checkReplaceable); whatever stands there is replaced in one
    // step, never written through. The file stays open and locked.
    FileStatus renameTo(const std::string& name);
    // Releases the lock. Called after sync and the rename, when everything
    // is on the disk, so the close has nothing left to report; a file being
    // discarded needs neither.
    void close();

  private:
    class BackgroundSync;

    OutputFile(FileHandle file, std::string temporary);
    // Ends the thread of syncWritten, if there is one; the errno of the
    // fdatasync that failed, 0 when none did.
    int endBackgroundSync();

    FileHandle file_;
    std::string temporary_;
    std::unique_ptr<BackgroundSync> syncing_;  // from the first syncWritten
};

}  // namespace sieveworks
