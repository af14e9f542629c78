/*
 * Checks what readDocument() and an open DocumentFile do with good and bad paths: which status and
 * reason a refusal carries, where the size cap falls, and that bytes read first stay in front of
 * the rest. Each test writes its files into a temporary folder that the fixture makes and removes
 * again. A refusal must also leave the document's bytes empty, so no caller can take part of a
 * file for the whole.
 */
#include "platform/document_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/platform/fifo_watchdog.h"

namespace sieveworks::test {
namespace {

namespace fs = std::filesystem;

class DocumentFileTest : public ::testing::Test {
  protected:
    DocumentFileTest() {
        // mkdtemp() overwrites the six X's in place, so it needs a writable buffer, and `name`
        // holds the real folder only after the call.
        std::string name = ::testing::TempDir() + "sieveworks-document-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder_ = name;
    }
    ~DocumentFileTest() override {
        // The overload with an error_code reports failure there instead of throwing, which a
        // destructor must not do.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed
        // and the file closed before a test opens it.
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    std::string folder_;
};

// Each of these once blocked a reader or was read as if it were a document.
TEST_F(DocumentFileTest, WhatIsNoReadableRegularFileIsRefusedAtOnceWithItsReason) {
    fs::create_directory(path("folder"));
    makeFifo(path("fifo"));
    const std::string locked = write("locked", "being rewritten");
    const int writer = ::open(locked.c_str(), O_RDWR | O_CLOEXEC);
    // flock() locks belong to the open file, not to the process, so a second open() of the same
    // path in this process still meets the lock.
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    const std::string hidden = write("hidden", "private");
    ::chmod(hidden.c_str(), 0);
    const struct {
        std::string path;
        DocumentStatus status;
        std::string reason;
    } rows[] = {
        {path("missing"), DocumentStatus::Missing, "No such file or directory"},
        {path("missing/below"), DocumentStatus::Missing, "No such file or directory"},
        {path("folder"), DocumentStatus::NotRegularFile, "Is a directory"},
        {path("fifo"), DocumentStatus::NotRegularFile, "Not a regular file"},
        {"/dev/null", DocumentStatus::NotRegularFile, "Not a regular file"},
        {locked, DocumentStatus::Locked, "Locked by another program"},
        {hidden, DocumentStatus::CannotOpen, "Permission denied"},
    };
    for (const auto& row : rows) {
        if (row.path == hidden && ::geteuid() == 0) continue;  // root reads it all the same
        const Document document =
            returnsWithoutWaitingOn(path("fifo"), [&] { return readDocument(row.path, 100); });
        EXPECT_EQ(document.status, row.status) << row.path;
        EXPECT_EQ(document.failureReason(), row.reason) << row.path;
        EXPECT_EQ(document.bytes, "") << row.path;
    }
    ::close(writer);
    // Closing the last descriptor of the locked open file released the lock, so the same path now
    // reads normally.
    EXPECT_EQ(readDocument(locked, 100).bytes, "being rewritten") << "once the lock is gone";
}

TEST_F(DocumentFileTest, AFileIsReadWholeUpToItsCap) {
    const std::string exact = write("exact", std::string(200000, 'x'));
    // The cap is inclusive: 200000 bytes pass a cap of 200000, and an empty file passes a cap of
    // 0.
    const Document whole = readDocument(exact, 200000);
    EXPECT_EQ(whole.status, DocumentStatus::Ok);
    EXPECT_EQ(whole.bytes, std::string(200000, 'x'));
    EXPECT_EQ(readDocument(write("empty", ""), 0).status, DocumentStatus::Ok);

    // One byte over the cap refuses the whole file; it is not cut to 199999 bytes.
    const Document over = readDocument(exact, 199999);
    EXPECT_EQ(over.status, DocumentStatus::TooLarge);
    EXPECT_EQ(over.failureReason(), "File too large");
    EXPECT_EQ(over.bytes, "");

    // A link is followed to the file it names.
    fs::create_symlink(exact, path("link"));
    EXPECT_EQ(readDocument(path("link"), 200000).bytes, whole.bytes);
}

// A file refused by its size is never read: a sparse gigabyte costs nothing.
TEST_F(DocumentFileTest, AFileOverTheCapIsRefusedBeforeItIsRead) {
    const std::string huge = write("huge", "head");
    fs::resize_file(huge, std::uintmax_t{1} << 30);
    DocumentFile file(huge);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.size(), std::uint64_t{1} << 30);
    std::string bytes;
    EXPECT_EQ(file.readRest(bytes, 1 << 20), DocumentStatus::TooLarge);
    // Capacity is compared, not size, because a buffer reserved and then left unused would not
    // show in the size.
    EXPECT_LT(bytes.capacity(), std::size_t{1} << 20) << "nothing was held for it";
}

TEST_F(DocumentFileTest, TheFirstBytesCanBeLookedAtBeforeTheRestIsRead) {
    DocumentFile file(write("list", "TPF0 and the rest"));
    ASSERT_TRUE(file.isOpen());
    std::string bytes(4, '\0');
    // The four bytes read here move the file position on, and readRest() appends after them. Were
    // it to replace the string, "TPF0" would be missing below.
    ASSERT_EQ(file.read(bytes.data(), bytes.size()), 4);
    EXPECT_EQ(bytes, "TPF0");
    EXPECT_EQ(file.readRest(bytes, 100), DocumentStatus::Ok);
    EXPECT_EQ(bytes, "TPF0 and the rest");
}

}  // namespace
}  // namespace sieveworks::test
