/*
 * Wraps POSIX calls for opening, reading, stamping, naming and listing files. An opened file
 * travels as a handle that owns its descriptor, and the calls that take the handle keep to that
 * same file even if its path is given to another. The calls that take a path look the name up
 * afresh, through links or not as the purpose needs. Temporary names are built and recognised by a
 * pair of functions that must agree on the layout.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace sieveworks {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this test a self-move would close the descriptor and leave the handle empty.
    if (this != &other) {
        (void)close();  // whoever still cared about its data closed it first
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileHandle::~FileHandle() { (void)close(); }

bool FileHandle::close() {
    if (fd_ < 0) return true;
    const int result = ::close(fd_);
    // Cleared even when the close failed: the number may already belong to another open file, and
    // closing it again could hit that one.
    fd_ = -1;
    return result == 0;
}

FileResult<FileHandle> openForReading(const std::string& path) {
    // Non-blocking, so that a FIFO put in a file's place cannot hold the
    // open up; reads from a regular file do not heed the flag.
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file) return FileStatus::fromErrno();
    struct stat st {};
    // Asked of the descriptor, not the path, so the file checked is the one opened. The returned
    // status takes errno before the handle's destructor closes the file and can change it.
    if (::fstat(file.fd(), &st) != 0) return FileStatus::fromErrno();
    if (!S_ISREG(st.st_mode)) return FileStatus::failure(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    // The lock belongs to the open file, so it lasts while the returned handle keeps that open.
    if (::flock(file.fd(), LOCK_SH | LOCK_NB) != 0) return FileStatus::fromErrno();
    return file;
}

long long readFull(const FileHandle& file, char* buffer, std::size_t size) {
    std::size_t done = 0;
    // A read may give less than asked: for 100 bytes, reads of 60 and then 40 fill the buffer. An
    // interrupted call is simply repeated.
    while (done < size) {
        const ssize_t n = ::read(file.fd(), buffer + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return -1;
        }
    }
    return static_cast<long long>(done);
}

std::optional<std::uint64_t> fileSize(const FileHandle& file) {
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

namespace {

FileStamp stampFrom(const struct stat& st) {
    return FileStamp{st.st_dev, st.st_ino, static_cast<std::uint64_t>(st.st_size), st.st_mtim,
                     static_cast<std::uint64_t>(st.st_nlink)};
}

}  // namespace

FileResult<FileStamp> stampOf(const FileHandle& file) {
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) return FileStatus::fromErrno();
    return stampFrom(st);
}

FileResult<FileStamp> stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileStatus::fromErrno();
    return stampFrom(st);
}

bool unchangedSince(const FileStamp& then, const FileStamp& now) {
    return then.device == now.device && then.inode == now.inode && then.size == now.size &&
           then.modified.tv_sec == now.modified.tv_sec &&
           then.modified.tv_nsec == now.modified.tv_nsec;
}

FileStatus checkReplaceable(const std::string& path) {
    struct stat st {};
    // A dangling link counts as occupied, since lstat finds the link itself.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? FileStatus() : FileStatus::fromErrno();
    if (S_ISREG(st.st_mode)) return {};
    return FileStatus::failure(S_ISDIR(st.st_mode) ? EISDIR : EEXIST);
}

std::optional<struct timespec> getFileDate(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_mtim;
}

bool setFileDate(const std::string& path, const struct timespec& time) {
    // The first slot is the access time, which UTIME_OMIT leaves as it is.
    const struct timespec times[2] = {{0, UTIME_OMIT}, time};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool isReadOnly(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::string linkTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // realpath allocates its result with malloc, hence the free; it also resolves links among the
    // parent folders.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

ListResult listDirectory(const std::string& dir, std::vector<DirEntry>& entries) {
    entries.clear();
    struct CloseDir {
        void operator()(DIR* d) const { ::closedir(d); }
    };
    std::unique_ptr<DIR, CloseDir> handle(::opendir(dir.c_str()));
    if (!handle)
        return errno == ENOENT || errno == ENOTDIR ? ListResult::NotFound : ListResult::Failed;
    while (const dirent* entry = ::readdir(handle.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isDir = entry->d_type == DT_DIR;
        // Some file systems leave the type unset, so it is asked for here. lstat keeps a link to a
        // directory from counting as one, and an entry that cannot be examined is listed as no
        // directory.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            const std::string full =
                dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
            isDir = ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({name, isDir});
    }
    // std::string compares its bytes as unsigned char, so "z" comes before
    // 0xC3 whatever the signedness of char.
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return ListResult::Listed;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string currentDirectory() {
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    return cwd ? std::string(cwd.get()) : std::string(".");
}

std::string temporaryNameFor(const std::string& finalName, std::string_view unique) {
    // The folder part stays, so the rename to the final name happens within one folder:
    // "out/a.txt" with "Ab12Cd" gives "out/.a.txt.sWk-partial-Ab12Cd".
    const std::size_t slash = finalName.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string name = finalName.substr(0, base) + ".";
    name.append(finalName, base, kTemporaryNameKept);
    name += kTemporaryMarker;
    name += unique;
    return name;
}

bool isConversionTemporary(std::string_view name) {
    constexpr std::size_t kUnique = 6;
    if (name.size() < 1 + kTemporaryMarker.size() + kUnique || name.front() != '.') return false;
    // Matched from the end, because the kept name before the marker varies in length and may hold
    // the marker itself. The shortest match is 1 + 13 + 6 = 20 bytes.
    const std::string_view tail = name.substr(name.size() - kUnique - kTemporaryMarker.size());
    if (tail.substr(0, kTemporaryMarker.size()) != kTemporaryMarker) return false;
    for (const char c : tail.substr(kTemporaryMarker.size())) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::size_t openFilesAllowed() {
    struct rlimit limit {};
    // A failed query counts as no limit.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace sieveworks
