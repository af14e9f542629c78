// For readers that must refuse a FIFO without waiting on it: the call runs on
// a thread of its own, and if it has not returned within a few seconds the
// test fails and the FIFO is opened for writing and closed again, which
// releases a reader blocked in open() or read(), so a fault fails the test
// instead of hanging the suite.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace sieveworks::test {

// Makes a FIFO at `path` (in the test's own folder).
inline void makeFifo(const std::string& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

template <class Call>
auto returnsWithoutWaitingOn(const std::string& fifo, Call call) -> decltype(call()) {
    auto result = std::async(std::launch::async, std::move(call));
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked on the FIFO " << fifo;
        for (;;) {
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) ::close(writer);
            if (result.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) break;
        }
    }
    return result.get();
}

}  // namespace sieveworks::test
