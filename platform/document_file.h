// Files the program reads as documents: the settings file, filter lists,
// translation tables and file lists. A user names them, or they sit at a
// fixed path where anyone may have put something, so whatever stands there
// that is not a regular file is refused at once: a FIFO would hold open() or
// read() until some writer came, a device could be read for ever.
//
// The recipe, kept here once: open with O_RDONLY | O_NONBLOCK | O_CLOEXEC |
// O_NOCTTY (O_NONBLOCK makes the open of a FIFO return at once, O_NOCTTY
// keeps a terminal from becoming ours), fstat the descriptor rather than the
// name, so what is checked is what is read; refuse anything but a regular
// file; clear O_NONBLOCK; take a shared flock without waiting, so a file that
// a run is rewriting under its exclusive lock is refused rather than read
// half done. A file system that cannot lock at all still lets its files be
// read. A link is followed to the file it names.
//
// Reading whole is capped by the reader, who knows how large a document of
// its kind can sanely be: a file larger than the cap by its size is refused
// before any byte is read, and one that grows past it while being read is
// refused when it does, so memory never goes beyond the cap.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace sieveworks {

enum class DocumentStatus {
    Ok,
    Missing,         // nothing of that name, or a folder on the way is missing
    NotRegularFile,  // a FIFO, a device, a socket or a folder
    Locked,          // another program holds an exclusive lock on it
    CannotOpen,      // any other reason the system gave (no permission, ...)
    TooLarge,        // larger than the reader's cap
    ReadFailed,      // a read error once open, or no memory to hold the bytes
};

// For the user, worded as the system words its errors, to go in parentheses
// after a reader's own message: "No such file or directory", "Is a
// directory", "Not a regular file", "File too large".
std::string documentFailureReason(DocumentStatus status, int error);

// A reader's or writer's message with the system's reason in parentheses
// after it: "Cannot open file a.fll (Permission denied)". An empty reason
// leaves the message as it is.
std::string withReason(const std::string& message, const std::string& reason);
// strerror's wording of `error`; empty for 0.
std::string systemReason(int error);

// One document opened by the recipe, read in pieces of the caller's choice.
class DocumentFile {
  public:
    explicit DocumentFile(const std::string& path);

    DocumentStatus status() const { return status_; }
    bool isOpen() const { return status_ == DocumentStatus::Ok; }
    // The errno of the call that failed, 0 when none did.
    int error() const { return error_; }
    std::string failureReason() const { return documentFailureReason(status_, error_); }
    // The size fstat gave at the open; 0 when the file is not open.
    std::uint64_t size() const { return size_; }

    // Fills `buffer` as far as the file goes; fewer than `size` bytes only at
    // its end. -1 on a read error, after which status() is ReadFailed.
    [[nodiscard]] long long read(char* buffer, std::size_t size);
    // Appends the rest of the file to `bytes`, which may hold at most
    // `maxBytes` in all; otherwise the file is TooLarge, with `bytes` as far
    // as it got. Returns status().
    [[nodiscard]] DocumentStatus readRest(std::string& bytes, std::size_t maxBytes);

  private:
    DocumentStatus fail(DocumentStatus status, int error);

    FileHandle file_;
    DocumentStatus status_ = DocumentStatus::Ok;
    int error_ = 0;
    std::uint64_t size_ = 0;
};

struct Document {
    DocumentStatus status = DocumentStatus::Ok;
    int error = 0;
    std::string bytes;  // the whole file when status is Ok, otherwise empty

    std::string failureReason() const { return documentFailureReason(status, error); }
};

// Opens `path` by the recipe and reads all of it, refusing (TooLarge) a file
// of more than `maxBytes`.
[[nodiscard]] Document readDocument(const std::string& path, std::size_t maxBytes);

}  // namespace sieveworks
