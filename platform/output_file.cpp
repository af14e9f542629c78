#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

namespace sieveworks {

namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";

std::string uniqueLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string letters(6, ' ');
    for (char& c : letters) c = kLetters[pick(random)];
    return letters;
}

// A file system without ACLs has none to remove.
bool noAcl(int error) { return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP; }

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

// One fdatasync after another, each asked for by request(). Requests that
// come while one runs are folded into the next; finish() waits until every
// request has been served. After a failure no more are made.
class OutputFile::BackgroundSync {
  public:
    explicit BackgroundSync(int fd) : fd_(fd), thread_([this] { run(); }) {}
    ~BackgroundSync() { (void)finish(); }
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    void request() {
        {
            std::lock_guard lock(mutex_);
            requested_ = true;
        }
        wake_.notify_one();
    }

    // Waits for the fdatasyncs asked for; the errno of the one that failed.
    int finish() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
        return error_;
    }

  private:
    void run() {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return requested_ || stop_; });
                if (!requested_) return;
                requested_ = false;
            }
            if (::fdatasync(fd_) != 0) {
                const int error = errno;
                std::lock_guard lock(mutex_);
                error_ = error;
                return;
            }
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stop_ = false;
    int error_ = 0;  // read by finish() once the thread has ended
    std::thread thread_;
};

OutputFile::OutputFile(FileHandle file, std::string temporary)
    : file_(std::move(file)), temporary_(std::move(temporary)) {}

FileResult<OutputFile> OutputFile::create(const std::string& owner) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryNameFor(owner, uniqueLetters());
        FileHandle file(::open(name.c_str(), kFlags, 0600));
        if (!file) {
            if (errno == EEXIST) continue;
            return FileStatus::fromErrno();
        }
        OutputFile output(std::move(file), std::move(name));
        // A default ACL of the folder has just been copied onto the new file;
        // the original's own ACL, if it has one, comes with takeAttributesOf.
        if (::fremovexattr(output.fd(), kAccessAcl) != 0 && !noAcl(errno))
            return FileStatus::fromErrno();
        if (::flock(output.fd(), LOCK_EX | LOCK_NB) != 0) return FileStatus::fromErrno();
        return output;
    }
    return FileStatus::failure(EEXIST);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::move(other.file_)),
      temporary_(std::move(other.temporary_)),
      syncing_(std::move(other.syncing_)) {
    other.temporary_.clear();
}

OutputFile::~OutputFile() {
    (void)endBackgroundSync();                                    // before the descriptor goes
    if (!temporary_.empty()) (void)::unlink(temporary_.c_str());  // nothing more can be done
}

int OutputFile::endBackgroundSync() {
    if (!syncing_) return 0;
    const int error = syncing_->finish();
    syncing_.reset();
    return error;
}

FileStatus OutputFile::takeAttributesOf(const FileHandle& original) {
    struct stat st {};
    if (::fstat(original.fd(), &st) != 0) return FileStatus::fromErrno();
    // Permitted to root, or for a group of our own; a change of owner may
    // clear mode bits, which fchmod below sets again.
    (void)::fchown(fd(), st.st_uid, st.st_gid);
    copyExtendedAttributes(original.fd(), fd());
    return FileStatus::check(::fchmod(fd(), st.st_mode & 07777) == 0);
}

FileStatus OutputFile::setModificationTime(const struct timespec& time) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, time};
    return FileStatus::check(::futimens(fd(), times) == 0);
}

void OutputFile::syncWritten() {
    if (!syncing_) {
        try {
            syncing_ = std::make_unique<BackgroundSync>(fd());
        } catch (const std::system_error&) {
            return;  // no thread to be had: sync() does it all
        }
    }
    syncing_->request();
}

FileStatus OutputFile::sync() {
    if (const int error = endBackgroundSync(); error != 0) return FileStatus::failure(error);
    return FileStatus::check(::fsync(fd()) == 0);
}

FileStatus OutputFile::renameTo(const std::string& name) {
    if (temporary_.empty()) return FileStatus::failure(ENOENT);
    if (const FileStatus place = checkReplaceable(name); !place) return place;
    if (::rename(temporary_.c_str(), name.c_str()) != 0) return FileStatus::fromErrno();
    temporary_.clear();
    return {};
}

void OutputFile::close() {
    (void)endBackgroundSync();
    (void)file_.close();
}

}  // namespace sieveworks
