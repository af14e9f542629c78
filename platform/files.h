// The file services a conversion run needs, over POSIX.
//
// Every open file is a FileHandle that closes itself. Reading takes a shared
// advisory lock, so other runs may read the file but one that holds an
// exclusive lock (a run's output until it is in place, see output_file.h)
// keeps others out. The operations whose failures a run reports say why
// (file_status.h), and no result here may be dropped unseen. Times carry
// nanoseconds.
// Directory listings come in byte order of the names, so runs are
// reproducible.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_status.h"
#include "platform/wildcard.h"  // matchesWildcard, for the users of listDirectory

namespace sieveworks {

class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now; false when the close reported an error (data may be lost).
    [[nodiscard]] bool close();

  private:
    int fd_ = -1;
};

// Opens a file for reading under a shared lock. Fails when it cannot be
// opened, is not a regular file (EINVAL; a FIFO does not block the call), or
// another process holds an exclusive lock on it (EWOULDBLOCK).
FileResult<FileHandle> openForReading(const std::string& path);

// Reads until `size` bytes are in or the file ends; -1 on a read error, with
// errno telling why.
[[nodiscard]] long long readFull(const FileHandle& file, char* buffer, std::size_t size);

[[nodiscard]] std::optional<std::uint64_t> fileSize(const FileHandle& file);

// What tells one state of a file from another: where it is (device and
// inode), its size and its modification time to the nanosecond. `links` is
// its number of hard links, which is not part of that state.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t size = 0;
    struct timespec modified {};
    std::uint64_t links = 0;
};
FileResult<FileStamp> stampOf(const FileHandle& file);
// Of the file the path names, through links.
FileResult<FileStamp> stampOf(const std::string& path);
// Whether `now` is the same file as `then`, with the same size and time.
[[nodiscard]] bool unchangedSince(const FileStamp& then, const FileStamp& now);

// Success when nothing or a regular file stands at `path` (a link there is
// not followed): a name that an output may be renamed to. A directory there
// gives EISDIR, anything else EEXIST.
FileStatus checkReplaceable(const std::string& path);

[[nodiscard]] std::optional<struct timespec> getFileDate(const std::string& path);
[[nodiscard]] bool setFileDate(const std::string& path, const struct timespec& time);

// True when none of the write permission bits is set, for root too; a path
// that does not exist is not read-only.
[[nodiscard]] bool isReadOnly(const std::string& path);

// The file a symbolic link finally points to, or the path itself when it is
// no link (or the link is broken).
[[nodiscard]] std::string linkTarget(const std::string& path);

struct DirEntry {
    std::string name;
    bool isDirectory = false;  // a real directory: links to directories do not count
};

enum class ListResult { Listed, NotFound, Failed };

// The entries of a folder other than "." and "..", in byte order (unsigned
// bytes, as std::string compares), the names exactly as the system gave them.
[[nodiscard]] ListResult listDirectory(const std::string& dir, std::vector<DirEntry>& entries);

// A regular file, or a link to one.
[[nodiscard]] bool isRegularFile(const std::string& path);
// A directory, or a link to one.
[[nodiscard]] bool isDirectory(const std::string& path);

[[nodiscard]] std::string currentDirectory();

// How many files this process may hold open at once (the soft
// RLIMIT_NOFILE), or SIZE_MAX when there is no limit.
[[nodiscard]] std::size_t openFilesAllowed();

// An output is written under a temporary name in its folder and renamed to
// its final name only when complete. The name says what it is and whose it
// is: "." + the final name (cut to 200 bytes) + ".sWk-partial-" + six
// letters or digits. Runs never select such a file.
inline constexpr std::string_view kTemporaryMarker = ".sWk-partial-";
inline constexpr std::size_t kTemporaryNameKept = 200;
[[nodiscard]] std::string temporaryNameFor(const std::string& finalName, std::string_view unique);
[[nodiscard]] bool isConversionTemporary(std::string_view name);

}  // namespace sieveworks
