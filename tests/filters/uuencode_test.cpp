/*
 * Checks the uuencoding stage by its exact output: a begin line, data lines of up to 45 bytes, a
 * line of length zero and an end line. Some tests build a chain for a single input, while others
 * keep one head and run several files through it, each of which must get its own header and end.
 */
#include <gtest/gtest.h>

#include "filters/uuencode.h"
#include "platform/clipboard.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

const std::string kHeader = "begin 0777 input.txt\r\n";
const std::string kTrailer = " \r\nend\r\n";

TEST(UUEncode, EncodesLines) {
    const auto uu = stage<TUUEncode>();
    // Each character carries six bits plus 32, zero bits becoming a backquote. "Cat" gives 16, 54,
    // 5, 52, hence "0V%T", after "#" for length 3.
    expectCases({
        {"empty file", uu, "", kHeader + kTrailer},
        {"three bytes", uu, "Cat", kHeader + "#0V%T\r\n" + kTrailer},
        {"zero bits as backquotes", uu, std::string(3, '\0'), kHeader + "#````\r\n" + kTrailer},
    });
    const std::string out45 = convert(uu, std::string(45, 'a'));
    const std::string body = out45.substr(kHeader.size());
    EXPECT_EQ(body.substr(0, 1), "M");
    EXPECT_EQ(body.find("\r\n"), 61u);
    EXPECT_EQ(body.substr(63), kTrailer);

    // The 46th byte starts a second line: "!" for one byte, "80" for its bits, backquotes as
    // padding.
    const std::string out46 = convert(uu, std::string(46, 'a'));
    const std::string last = out46.substr(kHeader.size() + 63, 7);
    EXPECT_EQ(last, "!80``\r\n");
    EXPECT_EQ(chunkingDifference(uu, std::string(100, 'q') + "\xFF\x80"), "");
}

TEST(UUEncode, ChunksGiveTheSameLines) {
    std::string input;
    for (int i = 0; i < 100; ++i) input += static_cast<char>(i * 7);
    auto head = stage<TUUEncode>()(nullptr);
    EXPECT_EQ(runFile(*head, input, {7, 50, 43}), convert(stage<TUUEncode>(), input));
}

TEST(UUEncode, NamesTheDataAfterTheSink) {
    auto head = stage<TUUEncode>()(nullptr);
    EXPECT_EQ(runFile(*head, "", {}, "/home/me/docs/report.bin").substr(0, 23),
              "begin 0777 report.bin\r\n");
    EXPECT_EQ(runFile(*head, "", {}, "plain").substr(0, 18), "begin 0777 plain\r\n");

    MemoryClipboard clipboard;
    // The file starts before any sink is attached, so its name must come from the sink that
    // follows.
    head->startFile();
    {
        TClipboardOutput sink(clipboard);
        SinkAttachment attached(*head, sink);
        head->processText("x");
        head->endFile();
        sink.commit();
    }
    EXPECT_EQ(clipboard.text().substr(0, 22), "begin 0777 clipboard\r\n");
}

TEST(UUEncode, EveryFileHasItsOwnHeaderAndEnd) {
    auto head = stage<TUUEncode>()(nullptr);
    EXPECT_EQ(runFile(*head, "Cat"), kHeader + "#0V%T\r\n" + kTrailer);
    EXPECT_EQ(runFile(*head, "Cat"), kHeader + "#0V%T\r\n" + kTrailer);
}

}  // namespace
}  // namespace sieveworks::test
