#include "filterlist/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <utility>

#include "platform/files.h"

namespace sieveworks {

namespace {

// Removes the temporary file on every way out except a completed rename.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    const std::string& path() const { return path_; }
    void keep() { path_.clear(); }

  private:
    std::string path_;
};

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Opened with O_EXCL and mode 0666 rather than through mkstemp, so that the
// umask and a default ACL of the folder apply to a new file as they would to
// any file the user creates.
std::optional<std::pair<FileHandle, std::string>> createTemporaryBeside(const std::string& target) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + ".tmp.";
        for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
        FileHandle file(
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (file) return std::make_pair(std::move(file), std::move(name));
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

bool writeAll(const FileHandle& file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(file.fd(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;  // a write that stores nothing and says nothing
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void syncFolder(const std::string& folder) {
    FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.fd());
}

// Sets `error` to errno at the step that failed, before the clean-up can
// change errno.
SaveResult save(const std::string& path, std::string_view bytes, int& error) {
    const auto failed = [&error](SaveResult result) {
        error = errno;
        return result;
    };
    const std::string target = linkTarget(path);
    auto created = createTemporaryBeside(target);
    if (!created) return failed(SaveResult::CannotCreate);
    FileHandle file = std::move(created->first);
    TemporaryFile temporary(std::move(created->second));

    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // Owner first: a change of owner may clear mode bits that fchmod then restores.
        (void)::fchown(file.fd(), old.st_uid, old.st_gid);
        (void)::fchmod(file.fd(), old.st_mode & 07777);
    }

    if (!writeAll(file, bytes) || ::fsync(file.fd()) != 0 || !file.close()) {
        return failed(SaveResult::WriteFailed);
    }
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
        return failed(SaveResult::CannotCreate);
    }
    temporary.keep();
    // Makes the rename itself survive a crash.
    syncFolder(folderOf(target));
    return SaveResult::Saved;
}

}  // namespace

SaveResult writeFileAtomically(const std::string& path, std::string_view bytes) {
    int error = 0;
    const SaveResult result = save(path, bytes, error);
    if (result != SaveResult::Saved) errno = error;
    return result;
}

}  // namespace sieveworks
