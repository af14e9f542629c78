// The file services a conversion run needs, over POSIX.
//
// Every open file is a FileHandle that closes itself. Reading takes a shared
// advisory lock, so other runs may read the file but a run writing it (which
// holds an exclusive lock) keeps others out. An output file is created under
// an exclusive lock with the permission bits of the file it will replace from
// the start, so a private file never becomes readable by others and a script
// keeps its execute bit; owner, group and extended attributes follow where
// the system permits. Times carry nanoseconds. Directory listings come in
// byte order of the names, so runs are reproducible.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    bool close();

  private:
    int fd_ = -1;
};

// Opens a file for reading under a shared lock; empty when it cannot be
// opened, is not a regular file, or another run is writing it.
std::optional<FileHandle> openForReading(const std::string& path);

// Reads until `size` bytes are in or the file ends; -1 on a read error.
long long readFull(const FileHandle& file, char* buffer, std::size_t size);

std::optional<std::uint64_t> fileSize(const FileHandle& file);

// Creates `path`, or takes over an existing file of that name, under an
// exclusive lock, truncated, with the mode of `original` and (where
// permitted) its owner, group and extended attributes. Empty when the file
// cannot be created or another run holds its lock.
std::optional<FileHandle> createOutputFile(const std::string& path, const FileHandle& original);

std::optional<struct timespec> getFileDate(const std::string& path);
bool setFileDate(const std::string& path, const struct timespec& time);

// True when none of the write permission bits is set, for root too; a path
// that does not exist is not read-only.
bool isReadOnly(const std::string& path);

// Replaces `to` by `from` in one step; `to` is never missing in between.
bool replaceFile(const std::string& from, const std::string& to);
bool removeFile(const std::string& path);

// The file a symbolic link finally points to, or the path itself when it is
// no link (or the link is broken).
std::string linkTarget(const std::string& path);

struct DirEntry {
    std::string name;
    bool isDirectory = false;  // a real directory: links to directories do not count
};

enum class ListResult { Listed, NotFound, Failed };

// The entries of a folder other than "." and "..", in byte order (unsigned
// bytes, as std::string compares), the names exactly as the system gave them.
ListResult listDirectory(const std::string& dir, std::vector<DirEntry>& entries);

// A regular file, or a link to one.
bool isRegularFile(const std::string& path);
// A directory, or a link to one.
bool isDirectory(const std::string& path);

std::string currentDirectory();

// An output is written under a temporary name in its folder and renamed to
// its final name only when complete. The name says what it is and whose it
// is: "." + the final name (cut to 200 bytes) + ".sWk-partial-" + six
// letters or digits. Runs never select such a file.
inline constexpr std::string_view kTemporaryMarker = ".sWk-partial-";
inline constexpr std::size_t kTemporaryNameKept = 200;
std::string temporaryNameFor(const std::string& finalName, std::string_view unique);
bool isConversionTemporary(std::string_view name);

}  // namespace sieveworks
