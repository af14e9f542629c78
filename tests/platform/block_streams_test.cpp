// Reading and writing in large blocks, on the caller's thread or on one of
// their own: every byte arrives, in order, and a write that falls short is
// reported with its reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/io_block.h"
#include "platform/output_stream.h"
#include "platform/read_ahead.h"
#include "platform/write_behind.h"

namespace sieveworks::test {
namespace {

constexpr std::size_t kBlock = 8192;

class BlockStreamsTest : public ::testing::Test {
  protected:
    BlockStreamsTest() {
        // mkdtemp overwrites the six X's in place, so it needs a writable string. If it fails, the
        // constructor throws and the destructor never runs, leaving no folder to remove.
        std::string name = ::testing::TempDir() + "sieveworks-blocks-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder_ = name;
    }
    ~BlockStreamsTest() override { std::filesystem::remove_all(folder_); }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    // A file that can't be opened reads as empty text.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string folder_;
};

// Letters step by 7 and shift by one more every 251 bytes, so that a lost, repeated or swapped
// block changes the text. Byte 251 is 'q', where the step alone would give 'p'.
std::string pattern(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return text;
}

TEST_F(BlockStreamsTest, EveryByteArrivesInOrderWhateverThePieces) {
    const std::string text = pattern(5 * kBlock + 123);
    // Pieces smaller than a block, one that fills it exactly, and ones longer.
    const std::vector<std::size_t> pieces = {1, 100, kBlock - 101, kBlock, 3 * kBlock + 7, 15};
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "written on a thread of its own" : "written in place");
        const std::string out = path(behind ? "behind" : "direct");
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        {
            // The block comes before the stream that borrows its span, so it is destroyed after
            // it. The inner scope ends both before the descriptor is closed, while a writing
            // thread may still need it.
            const IoBlock block(kBlock);
            std::unique_ptr<BlockStream> stream;
            if (behind) {
                stream = std::make_unique<WriteBehind>(fd, kBlock, 2, kBlock);
            } else {
                stream = std::make_unique<BlockOutputStream>(fd, block.span());
            }
            std::size_t at = 0;
            for (std::size_t piece : pieces) {
                piece = std::min(piece, text.size() - at);
                EXPECT_EQ(stream->write(text.data() + at, piece), piece);
                at += piece;
            }
            // The six pieces come to 40982 of the 41083 bytes. This write passes the remaining 101
            // and ends inside a block, so the tail depends on flush.
            EXPECT_EQ(stream->write(text.data() + at, text.size() - at), text.size() - at);
            EXPECT_TRUE(stream->flush());
            // The error is read after flush, because until then some bytes may be waiting in
            // memory with their write not yet tried.
            EXPECT_EQ(stream->error(), 0);
        }
        ::close(fd);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both 41083-byte texts.
        EXPECT_TRUE(read(out) == text);
    }
}

TEST_F(BlockStreamsTest, AFullDiskIsAShortWriteWithItsReason) {
    // On Linux every write to this device fails with ENOSPC, which gives a full disk without
    // filling one.
    const int fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0) GTEST_SKIP() << "no /dev/full here";
    const std::string text = pattern(3 * kBlock);
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "written on a thread of its own" : "written in place");
        const IoBlock block(kBlock);
        std::unique_ptr<BlockStream> stream;
        if (behind) {
            stream = std::make_unique<WriteBehind>(fd, kBlock, 2);
        } else {
            stream = std::make_unique<BlockOutputStream>(fd, block.span());
        }
        // With a thread of its own, the stream may accept data before the failed write is known.
        // The loop therefore offers three blocks up to ten times and stops at the first short
        // write.
        bool shortWrite = false;
        for (int i = 0; i < 10 && !shortWrite; ++i)
            shortWrite = stream->write(text.data(), text.size()) < text.size();
        EXPECT_FALSE(stream->flush());
        EXPECT_EQ(stream->error(), ENOSPC);
        EXPECT_EQ(stream->write("x", 1), 0u) << "nothing is taken once a write has failed";
    }
    ::close(fd);
}

TEST_F(BlockStreamsTest, ReadAheadGivesFullBlocksAndAShortLastOne) {
    // The sizes sit on both sides of a block boundary, with an empty file and an exact multiple of
    // the block among them.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock}) {
        SCOPED_TRACE(size);
        const std::string text = pattern(size);
        const std::string in = path("in");
        // The temporary stream closes at the end of this statement, so the whole file is written
        // before it is opened for reading.
        std::ofstream(in, std::ios::binary) << text;
        const int fd = ::open(in.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        std::string got;
        std::vector<long long> sizes;
        {
            ReadAhead ahead(fd, kBlock, 2);
            for (;;) {
                const ReadAhead::Block block = ahead.next();
                // A failed read has size -1, which would turn into a huge length in the append
                // below, so the test stops here first.
                ASSERT_GE(block.size, 0);
                sizes.push_back(block.size);
                got.append(block.data, static_cast<std::size_t>(block.size));
                if (block.size < static_cast<long long>(kBlock)) break;
            }
        }
        ::close(fd);
        EXPECT_TRUE(got == text);
        // The short block marks the end, even when it is empty: 8192 bytes arrive as 8192 and 0,
        // 8193 as 8192 and 1, and an empty file as a single 0.
        std::vector<long long> expected(size / kBlock, static_cast<long long>(kBlock));
        expected.push_back(static_cast<long long>(size % kBlock));
        EXPECT_EQ(sizes, expected);
    }
}

TEST_F(BlockStreamsTest, ReadAheadReportsAFailedRead) {
    // A directory opens for reading but refuses read with EISDIR, so the failure comes from the
    // read and not from the open.
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    {
        ReadAhead ahead(fd, kBlock, 2);
        const ReadAhead::Block block = ahead.next();
        EXPECT_EQ(block.size, -1);
        EXPECT_EQ(block.error, EISDIR);
    }
    ::close(fd);
}

TEST_F(BlockStreamsTest, IoBlocksArePageAligned) {
    // Neither 1 nor 300000 is a multiple of 4096, so a block may be larger than asked for, but
    // never smaller.
    for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{300000}}) {
        const IoBlock block(size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % 4096, 0u);
        EXPECT_GE(block.size(), size);
    }
}

}  // namespace
}  // namespace sieveworks::test
