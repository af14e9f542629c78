// The temporary an output is written to: locked from its creation until it is
// closed, which comes after the rename, so a reader that honours locks never
// takes it for finished before its owner has let it go; and made durable as
// it is written without losing a byte or a failure.
#include "platform/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tests/platform/failing_syscall.h"

namespace sieveworks::test {
namespace {

// Whether another process could take a shared lock on the file now.
bool lockable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

std::string newFolder() {
    std::string folder = ::testing::TempDir() + "sieveworks-output-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return folder;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool writeAll(int fd, const std::string& text) {
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

TEST(OutputFile, StaysLockedAfterItsRenameUntilItIsClosed) {
    const std::string folder = newFolder();
    const std::string owner = folder + "/a.txt";
    {
        auto created = OutputFile::create(owner);
        ASSERT_TRUE(created);
        ASSERT_EQ(::write(created->fd(), "text", 4), 4);
        EXPECT_FALSE(lockable(created->temporaryName()));
        ASSERT_TRUE(created->renameTo(owner + ".sWk"));
        EXPECT_TRUE(created->temporaryName().empty());
        EXPECT_FALSE(lockable(owner + ".sWk")) << "in place, and still locked";
        created->close();
        EXPECT_TRUE(lockable(owner + ".sWk"));
    }
    EXPECT_TRUE(std::filesystem::exists(owner + ".sWk")) << "a renamed output stays";
    std::filesystem::remove_all(folder);
}

TEST(OutputFile, SyncedAsItIsWrittenEndsWholeOrNotAtAll) {
    const std::string folder = newFolder();
    const std::string owner = folder + "/a.txt";
    std::string text;
    {
        auto created = OutputFile::create(owner);
        ASSERT_TRUE(created);
        // Syncs asked for between writes, several while one is under way.
        for (int i = 0; i < 64; ++i) {
            const std::string piece(1 << 16, static_cast<char>('a' + i % 26));
            ASSERT_TRUE(writeAll(created->fd(), piece));
            text += piece;
            created->syncWritten();
            if (i % 8 == 0) created->syncWritten();
        }
        ASSERT_TRUE(writeAll(created->fd(), "tail"));
        text += "tail";
        ASSERT_TRUE(created->sync());
        ASSERT_TRUE(created->renameTo(owner));
        created->close();
    }
    EXPECT_TRUE(readFile(owner) == text);
    {
        auto discarded = OutputFile::create(owner);
        ASSERT_TRUE(discarded);
        ASSERT_TRUE(writeAll(discarded->fd(), text));
        discarded->syncWritten();
    }  // dropped with a sync under way
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
        << "the discarded temporary is gone";
    std::filesystem::remove_all(folder);
}

// The fault pinned: the error of a background fdatasync is reported on that
// call alone, so an output whose fsync then succeeds would pass for durable.
TEST(OutputFile, AFailedBackgroundSyncFailsTheSync) {
    const std::string folder = newFolder();
    EXPECT_EXIT(
        {
            if (!failSystemCall(SYS_fdatasync, EIO)) ::_exit(2);
            auto created = OutputFile::create(folder + "/a.txt");
            if (!created || !writeAll(created->fd(), "text")) ::_exit(3);
            created->syncWritten();
            const FileStatus synced = created->sync();
            ::_exit(!synced && synced.code() == EIO ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace sieveworks::test
