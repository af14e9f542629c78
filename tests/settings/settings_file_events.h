// Counts the reads and saves of one settings file as the kernel reports them
// (inotify on its folder), so a test sees what the program really did to
// the file without any hook in the program. A read is an open of the file:
// the program never opens the settings file for writing, a save writes a
// temporary file and renames it onto the name, which is the save counted.
// The lock file and the temporaries have names of their own and do not
// count. An open that fails (a missing file) is no event.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>

namespace sieveworks::test {

struct FileAccesses {
    int reads = 0;
    int saves = 0;

    bool operator==(const FileAccesses&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const FileAccesses& accesses) {
        return out << accesses.reads << " reads, " << accesses.saves << " saves";
    }
};

class SettingsFileEvents {
  public:
    // The file's folder must exist.
    explicit SettingsFileEvents(const std::filesystem::path& file)
        : name_(file.filename().string()), fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0) throw std::runtime_error("inotify_init1 failed");
        // The closes are watched only to part the opens: the kernel merges an
        // event into the one before it when the two are the same, and two
        // reads in a row would count as one.
        constexpr std::uint32_t kEvents = IN_OPEN | IN_CLOSE | IN_MOVED_TO;
        if (::inotify_add_watch(fd_, file.parent_path().c_str(), kEvents) < 0) {
            ::close(fd_);
            throw std::runtime_error("inotify_add_watch failed: " + file.parent_path().string());
        }
    }
    ~SettingsFileEvents() { ::close(fd_); }
    SettingsFileEvents(const SettingsFileEvents&) = delete;
    SettingsFileEvents& operator=(const SettingsFileEvents&) = delete;

    // The accesses since the last call (or since the watch began). Events are
    // queued by the system calls themselves, so everything the code under
    // test did before this call is counted.
    FileAccesses take() {
        FileAccesses counted;
        alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) return counted;
            if (n <= 0) throw std::runtime_error(std::string("inotify read: ") + strerror(errno));
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) ADD_FAILURE() << "inotify queue overflowed";
                if (event->len == 0 || name_ != event->name) continue;
                if (event->mask & IN_OPEN) ++counted.reads;
                if (event->mask & IN_MOVED_TO) ++counted.saves;
            }
        }
    }

  private:
    std::string name_;
    int fd_;
};

}  // namespace sieveworks::test
