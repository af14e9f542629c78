// A place where a fault in choosing files cannot reach real files: the whole
// file system seen read-only, except one folder of the test's own, through
// bubblewrap (bwrap). Tests that probe which files a run selects run there.
//
// Either run a program there (runInReadOnlyRoot), or begin a test body with
// RUN_IN_READ_ONLY_ROOT(): outside, the test is run again by itself in a
// read-only root, with its temporary folders inside the writable one, and
// passes when that run passes; inside, the body goes on. Both skip the test
// when bwrap is missing or cannot make its namespaces here.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace sieveworks::test {

// Why no read-only root can be made on this machine; empty when one can.
const std::optional<std::string>& readOnlyRootUnavailable();

struct Confined {
    int exitStatus = -1;  // -1 when it did not exit by itself
    bool timedOut = false;
    std::string output;  // standard output and standard error, interleaved
};

// Runs `command` with `writable` as the only folder it may change, as its
// current directory and as its TMPDIR. It is killed after `limit`.
Confined runInReadOnlyRoot(const std::string& writable, const std::vector<std::string>& command,
                           std::chrono::seconds limit = std::chrono::seconds(120));

bool insideReadOnlyRoot();
// Runs the current test again, alone, in a read-only root, and records a
// failure unless it passed there.
void rerunInReadOnlyRoot();

}  // namespace sieveworks::test

#define RUN_IN_READ_ONLY_ROOT()                                                  \
    do {                                                                         \
        if (!::sieveworks::test::insideReadOnlyRoot()) {                         \
            if (const auto& why = ::sieveworks::test::readOnlyRootUnavailable()) \
                GTEST_SKIP() << *why;                                            \
            ::sieveworks::test::rerunInReadOnlyRoot();                           \
            return;                                                              \
        }                                                                        \
    } while (false)
