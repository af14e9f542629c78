/*
 * Checks the contract between a chain of stages and the sink at its end. For each file the head
 * gets startFile, a sink is attached, chunks go through processText and endFile closes the file; a
 * false result from the sink travels back to the caller. File, descriptor and clipboard sinks are
 * tested for full disks, late commits and NULs, and the last tests cover who owns the next stage
 * and when a sink is detached.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "filters/file_text.h"
#include "filters/sinks.h"
#include "filters/stages.h"
#include "platform/clipboard.h"
#include "tests/support/chain_harness.h"
#include "tests/support/stage_catalog.h"

namespace sieveworks::test {
namespace {

TEST(ChainProtocol, EmptyFilePassesOneEmptyChunkThroughEveryStage) {
    for (const auto& [name, make] : catalog::everyStage()) {
        SCOPED_TRACE(name);
        RecordingSink sink;
        auto head = make(nullptr);
        // startFile comes before the attachment, so the call cannot reach the sink.
        head->startFile();
        SinkAttachment attached(*head, sink);
        EXPECT_TRUE(head->processText(std::string_view{}));  // no data pointer at all
        head->endFile();
        ASSERT_FALSE(sink.chunks.empty());
        EXPECT_EQ(sink.startCalls, 0) << "sinks never receive startFile";
        EXPECT_EQ(sink.endCalls, 1);
    }
    // Start and end text are written even when the file has no content.
    EXPECT_EQ(convert(stage<TAddAtStartOfFile>(std::string("S")), ""), "S");
    EXPECT_EQ(convert(stage<TAddAtEndOfFile>(std::string("E")), ""), "E");
}

TEST(ChainProtocol, StartTextOncePerFileAheadOfEveryChunk) {
    auto head = stage<TAddAtStartOfFile>(std::string("S"))(nullptr);
    RecordingSink sink;
    // The second round reuses the head, so it fails unless startFile arms the start text again.
    for (int file = 0; file < 2; ++file) {
        sink.chunks.clear();
        head->startFile();
        SinkAttachment attached(*head, sink);
        for (const char* chunk : {"a", "b", "c"}) head->processText(chunk);
        head->endFile();
        EXPECT_EQ(sink.chunks, (std::vector<std::string>{"S", "a", "b", "c"}));
    }
}

// A refused chunk does not cancel the end of the file: endFile still sends the end text, once, and
// reaches the sink.
TEST(ChainProtocol, EndTextOnceAfterAFailedWrite) {
    auto head = stage<TAddAtEndOfFile>(std::string("E"))(nullptr);
    RecordingSink sink;
    sink.result = false;
    head->startFile();
    SinkAttachment attached(*head, sink);
    EXPECT_FALSE(head->processText("abc"));
    head->endFile();
    EXPECT_EQ(sink.chunks, (std::vector<std::string>{"abc", "E"}));
    EXPECT_EQ(sink.endCalls, 1);
}

TEST(ChainProtocol, FalseTravelsBackFromAShortWrite) {
    // Room for five of the six bytes of header. The chunk is empty, which a file sink accepts even
    // after a short write, so the false has to come from the start text.
    MemoryStream disk(5);
    auto head = stage<TAddAtStartOfFile>(std::string("header"))(nullptr);
    head->startFile();
    TFileOutput sink(disk, "in", "in.sWk");
    SinkAttachment attached(*head, sink);
    // The start text did not fit: the file must not look complete even though
    // the chunk itself was refused too.
    EXPECT_FALSE(head->processText(""));
    EXPECT_EQ(disk.bytes(), "heade");
}

TEST(ChainProtocol, FileSinkReportsShortWritesOnly) {
    // With room for four bytes, abc fits and de leaves only its d, which makes that call return
    // false. The empty write after it succeeds, yet writeFailed stays true.
    MemoryStream disk(4);
    TFileOutput sink(disk, "/a/in.txt", "/a/in.txt.sWk");
    EXPECT_TRUE(sink.processText(""));
    EXPECT_TRUE(sink.processText("abc"));
    EXPECT_FALSE(sink.writeFailed());
    EXPECT_FALSE(sink.processText("de"));
    EXPECT_TRUE(sink.processText(""));
    EXPECT_TRUE(sink.writeFailed()) << "a short write is remembered";
    EXPECT_TRUE(sink.endFile());
    EXPECT_EQ(disk.bytes(), "abcd");
    EXPECT_EQ(sink.inputFileName(), "/a/in.txt");
    EXPECT_EQ(sink.outputFileName(), "/a/in.txt.sWk");
}

TEST(ChainProtocol, DescriptorStreamSeesAFullDisk) {
    // On Linux this device opens normally but refuses writes with a disk-full error.
    const int fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    FdOutputStream stream(fd);
    TFileOutput sink(stream, "in", "out");
    EXPECT_FALSE(sink.processText("data"));
    ::close(fd);
}

TEST(ChainProtocol, ClipboardHoldsExactlyTheOutputOnceCommitted) {
    MemoryClipboard clipboard;
    clipboard.setText("old text");
    auto head = stage<TConvertToUpperCase>()(nullptr);
    head->startFile();
    TClipboardOutput sink(clipboard);
    {
        SinkAttachment attached(*head, sink);
        const std::string big(70000, 'x');  // longer than any fixed read-back buffer
        EXPECT_TRUE(head->processText(big));
        EXPECT_TRUE(head->processText("y"));
        head->endFile();
    }
    EXPECT_EQ(clipboard.text(), "old text") << "untouched until the whole chain has run";
    // Committing is a separate step after endFile, so a chain that stops halfway leaves the old
    // clipboard text in place.
    sink.commit();
    EXPECT_EQ(clipboard.text(), std::string(70000, 'X') + "Y");
}

TEST(ChainProtocol, ClipboardTextEndsAtTheFirstNul) {
    MemoryClipboard clipboard;
    TClipboardOutput sink(clipboard);
    // The length 5 keeps the bytes after the NUL in the chunk. They and the later ef are dropped
    // at commit.
    sink.processText(std::string("ab\0cd", 5));
    sink.processText("ef");
    sink.commit();
    EXPECT_EQ(clipboard.text(), "ab");
}

TEST(ChainProtocol, OwnershipOfStagesAndSink) {
    // The sink is declared outside the chain's scope and read after the chain is gone, which shows
    // that the chain does not delete it.
    auto sink = std::make_unique<RecordingSink>();
    {
        auto head =
            std::make_unique<TConvertToUpperCase>(std::make_unique<TConvertToLowerCase>(nullptr));
        EXPECT_THROW(head->setNext(sink.get()), std::logic_error) << "the head owns its next stage";
        TFilter& tail = lastStage(*head);
        EXPECT_NE(&tail, head.get());
        {
            SinkAttachment attached(*head, *sink);
            EXPECT_EQ(tail.getNext(), sink.get());
            // Upper runs first and lower second, so Ab passes as AB and arrives as ab.
            head->processText("Ab");
        }
        EXPECT_EQ(tail.getNext(), nullptr);
    }
    EXPECT_EQ(sink->chunks, (std::vector<std::string>{"ab"}));
}

TEST(ChainProtocol, AttachmentDetachesWhenAStepThrows) {
    RecordingSink sink;
    auto head = stage<TConvertToUpperCase>()(nullptr);
    try {
        // Unwinding runs the attachment's destructor, so the head keeps no pointer to a sink that
        // may be destroyed before it.
        SinkAttachment attached(*head, sink);
        throw std::runtime_error("read failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(head->getNext(), nullptr);
}

}  // namespace
}  // namespace sieveworks::test
