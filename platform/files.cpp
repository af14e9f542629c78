#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace sieveworks {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileHandle::~FileHandle() { close(); }

bool FileHandle::close() {
    if (fd_ < 0) return true;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
}

std::optional<FileHandle> openForReading(const std::string& path) {
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!file) return std::nullopt;
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (::flock(file.fd(), LOCK_SH | LOCK_NB) != 0) return std::nullopt;
    return file;
}

long long readFull(const FileHandle& file, char* buffer, std::size_t size) {
    std::size_t done = 0;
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

// Extended attributes carry ACLs and security labels; any the system will
// not let us set are left behind silently, as a copy by hand would.
void copyExtendedAttributes(int from, int to) {
    const ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize <= 0) return;
    std::string names(static_cast<std::size_t>(listSize), '\0');
    const ssize_t got = ::flistxattr(from, names.data(), names.size());
    if (got <= 0) return;
    names.resize(static_cast<std::size_t>(got));
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        const ssize_t valueSize = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (valueSize < 0) continue;
        std::string value(static_cast<std::size_t>(valueSize), '\0');
        const ssize_t read = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (read < 0) continue;
        (void)::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(read), 0);
    }
}

}  // namespace

std::optional<FileHandle> createOutputFile(const std::string& path, const FileHandle& original) {
    struct stat st {};
    if (::fstat(original.fd(), &st) != 0) return std::nullopt;
    const mode_t mode = st.st_mode & 07777;
    // No O_TRUNC: a file that another run is still writing must not be cut
    // short before we know we hold its lock. The umask can only take bits
    // away, so the file is never more open than the original, even briefly.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY;
    FileHandle file(::open(path.c_str(), flags, mode & 0700));
    if (!file && errno == EACCES) {
        // An output left by an earlier test run of a read-only file carries
        // its read-only bits; it is ours to overwrite.
        struct stat old {};
        if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_uid == ::geteuid() &&
            ::chmod(path.c_str(), (old.st_mode & 07777) | S_IWUSR) == 0) {
            file = FileHandle(::open(path.c_str(), flags, mode & 0700));
        }
    }
    if (!file) return std::nullopt;
    if (::flock(file.fd(), LOCK_EX | LOCK_NB) != 0) return std::nullopt;
    struct stat out {};
    if (::fstat(file.fd(), &out) != 0 || !S_ISREG(out.st_mode)) return std::nullopt;
    (void)::fchown(file.fd(), st.st_uid, st.st_gid);  // permitted for root, or a group of ours
    if (::fchmod(file.fd(), mode) != 0) return std::nullopt;
    copyExtendedAttributes(original.fd(), file.fd());
    if (::ftruncate(file.fd(), 0) != 0) return std::nullopt;
    return file;
}

std::optional<struct timespec> getFileDate(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_mtim;
}

bool setFileDate(const std::string& path, const struct timespec& time) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, time};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool isReadOnly(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool replaceFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string linkTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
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
    const std::string_view tail = name.substr(name.size() - kUnique - kTemporaryMarker.size());
    if (tail.substr(0, kTemporaryMarker.size()) != kTemporaryMarker) return false;
    for (const char c : tail.substr(kTemporaryMarker.size())) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace sieveworks
