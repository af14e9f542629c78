// The exclusive lock that makes a settings write (read, change, save) one step
// for every thread and process. It is an flock(2) on a lock file beside the
// settings file rather than on the settings file itself, because each save
// renames a new file into place: a lock on the old file would stop guarding
// the name the moment the rename lands. flock locks belong to an open file,
// so two threads of one process exclude each other just as two processes do.
#pragma once

#include <filesystem>

namespace sieveworks {

class StoreLock {
  public:
    // Blocks until the lock is held; held() is false when the lock file
    // cannot be created or locked.
    explicit StoreLock(const std::filesystem::path& lockFile);
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

    bool held() const { return fd_ >= 0; }

    // Unlinks the lock file while still holding it. Whoever is waiting on it
    // finds the name gone once the lock is released, and locks a new file.
    void removeLockFile();

  private:
    std::filesystem::path lockFile_;
    int fd_ = -1;
};

}  // namespace sieveworks
