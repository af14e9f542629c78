// What a file operation that can fail gives back: success, or the errno value
// it failed with, so that the message about it can give the system's reason
// ("Cannot open file a.txt (Permission denied)"). Both types are
// [[nodiscard]]: a failure is either handled or dropped in so many words.
#pragma once

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

namespace sieveworks {

class [[nodiscard]] FileStatus {
  public:
    FileStatus() = default;  // success

    // A failure; a code of 0 (a call that failed without saying why) counts
    // as EIO, so that a failure never reads as success.
    static FileStatus failure(int code) {
        FileStatus status;
        status.code_ = code != 0 ? code : EIO;
        return status;
    }
    // The failure that errno holds now.
    static FileStatus fromErrno() { return failure(errno); }
    // Success when `ok`, otherwise the failure that errno holds now.
    static FileStatus check(bool ok) { return ok ? FileStatus() : fromErrno(); }

    explicit operator bool() const { return code_ == 0; }
    int code() const { return code_; }
    // The system's words for the failure, as strerror gives them; a lock held
    // by another process, which the system calls "Resource temporarily
    // unavailable", is "locked by another program". Empty on success.
    std::string reason() const;

  private:
    int code_ = 0;
};

// A value, or the failure that kept it from being had.
template <class T>
class [[nodiscard]] FileResult {
  public:
    FileResult(T value) : value_(std::move(value)) {}
    FileResult(FileStatus failure) : status_(failure ? FileStatus::failure(EIO) : failure) {}

    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // Success when there is a value.
    FileStatus status() const { return status_; }

  private:
    std::optional<T> value_;
    FileStatus status_;
};

}  // namespace sieveworks
