// The temporary an output is written to: locked from its creation until it is
// closed, which comes after the rename, so a reader that honours locks never
// takes it for finished before its owner has let it go.
#include "platform/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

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

TEST(OutputFile, StaysLockedAfterItsRenameUntilItIsClosed) {
    std::string folder = ::testing::TempDir() + "sieveworks-output-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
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

}  // namespace
}  // namespace sieveworks::test
