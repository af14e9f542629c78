/*
 * Opens a path, checks what it got and reads it under a shared lock, turning failures into a
 * status and an errno instead of exceptions. Failures while opening or reading go through fail(),
 * which gives up the handle, so a later read or readRest stops at its first check. readDocument
 * runs the whole sequence for callers who want all the bytes at once.
 */
#include "platform/document_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace sieveworks {

std::string documentFailureReason(DocumentStatus status, int error) {
    switch (status) {
        case DocumentStatus::Ok:
            return {};
        case DocumentStatus::NotRegularFile:
            return error == EISDIR ? std::strerror(EISDIR) : "Not a regular file";
        case DocumentStatus::Locked:
            return "Locked by another program";
        case DocumentStatus::TooLarge:
            return std::strerror(EFBIG);
        case DocumentStatus::Missing:
        case DocumentStatus::CannotOpen:
        case DocumentStatus::ReadFailed:
            break;
    }
    // An error of 0 would be worded as success, so it is reported as a general input/output error.
    return std::strerror(error != 0 ? error : EIO);
}

std::string withReason(const std::string& message, const std::string& reason) {
    return reason.empty() ? message : message + " (" + reason + ")";
}

std::string systemReason(int error) { return error == 0 ? std::string() : std::strerror(error); }

DocumentFile::DocumentFile(const std::string& path) {
    file_ = FileHandle(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file_) {
        const int error = errno;
        fail(error == ENOENT || error == ENOTDIR ? DocumentStatus::Missing
                                                 : DocumentStatus::CannotOpen,
             error);
        return;
    }
    struct stat st {};
    if (::fstat(file_.fd(), &st) != 0) {
        fail(DocumentStatus::CannotOpen, errno);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        fail(DocumentStatus::NotRegularFile, S_ISDIR(st.st_mode) ? EISDIR : 0);
        return;
    }
    const int flags = ::fcntl(file_.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(file_.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        fail(DocumentStatus::CannotOpen, errno);
        return;
    }
    // Only a lock that someone else holds refuses the file; on a file system
    // without locks (ENOLCK, EOPNOTSUPP) it is read unlocked.
    if (::flock(file_.fd(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        fail(DocumentStatus::Locked, errno);
        return;
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

// The error comes in by value, so replacing the handle cannot disturb the errno being recorded,
// whatever system calls that makes.
DocumentStatus DocumentFile::fail(DocumentStatus status, int error) {
    status_ = status;
    error_ = error;
    file_ = FileHandle();
    size_ = 0;
    return status_;
}

long long DocumentFile::read(char* buffer, std::size_t size) {
    if (!isOpen()) return -1;
    const long long got = readFull(file_, buffer, size);
    if (got < 0) fail(DocumentStatus::ReadFailed, errno);
    return got;
}

DocumentStatus DocumentFile::readRest(std::string& bytes, std::size_t maxBytes) {
    if (!isOpen()) return status_;
    // The first test also keeps the subtraction in the loop from wrapping below zero. The second
    // is only an early refusal: the file may grow after fstat, so the loop counts what really
    // arrives.
    if (bytes.size() > maxBytes || size_ > maxBytes) return fail(DocumentStatus::TooLarge, 0);
    constexpr std::size_t kPiece = 1 << 16;
    try {
        bytes.reserve(static_cast<std::size_t>(size_));
        // With a cap of 100000, the first round asks for 65536 bytes and the second for 34465. A
        // file of exactly 100000 bytes yields 34464 there, a short read that ends in Ok; one byte
        // more fills the request and gives TooLarge.
        for (;;) {
            // One byte past the cap is enough to know that the file is too large.
            const std::size_t want = std::min(kPiece, maxBytes - bytes.size() + 1);
            const std::size_t at = bytes.size();
            bytes.resize(at + want);
            const long long got = read(bytes.data() + at, want);
            // Cuts the string back to what arrived; a failed read counts as 0, leaving the bytes
            // of earlier rounds.
            bytes.resize(at + static_cast<std::size_t>(std::max(got, 0LL)));
            if (got < 0) return status_;
            if (bytes.size() > maxBytes) return fail(DocumentStatus::TooLarge, 0);
            if (static_cast<std::size_t>(got) < want) return status_;
        }
    } catch (const std::bad_alloc&) {
        // A file too large to hold is a file that cannot be read, not a
        // reason to end the program.
        return fail(DocumentStatus::ReadFailed, ENOMEM);
    }
}

Document readDocument(const std::string& path, std::size_t maxBytes) {
    DocumentFile file(path);
    Document document;
    // The error is copied after this call because reading can fail too, even when the open
    // succeeded.
    document.status = file.readRest(document.bytes, maxBytes);
    document.error = file.error();
    if (document.status != DocumentStatus::Ok) document.bytes = std::string();
    return document;
}

}  // namespace sieveworks
