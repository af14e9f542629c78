#include "settings/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sieveworks {
namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A lock file removed and made again between our open and our lock could in
// theory go on forever; a bounded number of tries turns that into a failure.
constexpr int kAttempts = 100;

}  // namespace

StoreLock::StoreLock(const std::filesystem::path& lockFile) : lockFile_(lockFile) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Read-write, because where flock is emulated by byte-range locks
        // (NFS) an exclusive lock needs a descriptor open for writing.
        const int fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;
        int rc;
        while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat locked {};
        struct stat named {};
        if (rc == 0 && ::fstat(fd, &locked) == 0 && ::stat(lockFile_.c_str(), &named) == 0 &&
            sameFile(locked, named)) {
            fd_ = fd;
            return;
        }
        ::close(fd);
        if (rc != 0) return;
    }
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
}

void StoreLock::removeLockFile() {
    if (fd_ >= 0) ::unlink(lockFile_.c_str());
}

}  // namespace sieveworks
