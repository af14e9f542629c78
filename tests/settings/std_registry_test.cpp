/*
 * Checks the typed read, write and delete functions against real JSON files: how values look on
 * disk, what hand-made content reads as, and what happens when a file cannot be used or a save
 * fails. The fixture gives each test a new folder with one store in it. A test either writes
 * through the store and inspects the raw file, or plants raw text and reads it through the store,
 * so errors that cancel out in a round trip still show. The concurrency tests let threads, then
 * two processes, write to one file and afterwards look up each name.
 */
#include "settings/std_registry.h"
#include "tests/platform/fifo_watchdog.h"
#include "tests/settings/temp_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/settings_file.h"

namespace sieveworks {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Limits = std::numeric_limits<std::int32_t>;

using test::TempFolder;

// Bypasses the store to plant arbitrary bytes. The unnamed stream closes at the end of the
// statement, so a read right after it sees the whole text.
void writeRaw(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string; onDisk() then throws, because empty text
// is not JSON.
std::string readRaw(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> folderNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class StdRegistryTest : public ::testing::Test {
  protected:
    fs::path file() const { return folder_.path() / "Sieveworks.json"; }
    Json onDisk() const { return Json::parse(readRaw(file())); }
    // Only the settings file and its lock file: no temporary left behind.
    void expectNoStrayFiles() const {
        for (const auto& name : folderNames(folder_.path())) {
            EXPECT_TRUE(name == "Sieveworks.json" || name == "Sieveworks.json.lock") << name;
        }
    }

    TempFolder folder_;
    // Must stay below folder_: members are initialised in declaration order, and file() reads
    // folder_.
    SettingsStore store_{file()};
};

// The 255 byte values other than NUL, in order. From 0x80 on, the sequence is not valid UTF-8.
std::string allBytesFrom1() {
    std::string bytes;
    for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST_F(StdRegistryTest, MissingFileGivesEveryDefaultAndReadsCreateNothing) {
    const SettingsStore nested(folder_.path() / "Marrowgate" / "Sieveworks.json");
    // The folder of the first store exists, that of the second does not; reads must behave the
    // same for both.
    for (const SettingsStore& store : {store_, nested}) {
        EXPECT_EQ(regReadInteger(store, "width", 80), 80);
        EXPECT_EQ(regReadInteger(store, "width", Limits::min()), Limits::min());
        EXPECT_TRUE(regReadBool(store, "testMode", true));
        EXPECT_FALSE(regReadBool(store, "testMode", false));
        EXPECT_EQ(regReadString(store, "mask", "*.t\xE9xt"), "*.t\xE9xt");
        EXPECT_FALSE(storeExists(store));
    }
    // Deleting from a missing file succeeds, and must not create the Marrowgate folder on the way.
    EXPECT_TRUE(deleteValue(nested, "width"));
    EXPECT_TRUE(folderNames(folder_.path()).empty());
}

TEST_F(StdRegistryTest, EveryKindRoundTrips) {
    // Covers both ends of the range and the mask itself, which is stored as 0 because a number
    // XORed with itself vanishes.
    for (const std::int32_t value : {0, 1, -1, 42, -42, kIntegerMask, -kIntegerMask, Limits::min(),
                                     Limits::max(), Limits::min() + 1}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(regWriteInteger(store_, "n", value));
        // The default 7 is not among the values, so a read that falls back cannot pass. The
        // booleans below use the opposite value as default for the same reason.
        EXPECT_EQ(regReadInteger(store_, "n", 7), value);
    }
    for (const bool value : {true, false, true}) {
        ASSERT_TRUE(regWriteBool(store_, "b", value));
        EXPECT_EQ(regReadBool(store_, "b", !value), value);
    }
    const std::string strings[] = {
        "",
        "plain text",
        "\x81\x8D\x8F\x90\x9D",  // no character of their own in the code page
        "\x80\x9F\xA0\xFF caf\xE9",
        "caf\xC3\xA9 \xD0\x96",  // well-formed UTF-8
        allBytesFrom1(),
    };
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
        const SettingsStore store = store_.inEncoding(encoding);
        for (const auto& value : strings) {
            ASSERT_TRUE(regWriteString(store, "s", value));
            EXPECT_EQ(regReadString(store, "s", "default"), value);
        }
    }
    // Names are program text as well.
    ASSERT_TRUE(regWriteInteger(store_, "L\xE4nge", 3));
    EXPECT_EQ(regReadInteger(store_, "L\xE4nge", 0), 3);
    // The name must match exactly: a plain "a" does not find the entry stored with an accented
    // one.
    EXPECT_EQ(regReadInteger(store_, "Lange", 0), 0);
    expectNoStrayFiles();
}

TEST_F(StdRegistryTest, FileHoldsMaskedNumbersOneOrZeroAndUtf8) {
    ASSERT_TRUE(regWriteInteger(store_, "n", 42));
    ASSERT_TRUE(regWriteInteger(store_, "negative", -1));
    ASSERT_TRUE(regWriteBool(store_, "on", true));
    ASSERT_TRUE(regWriteBool(store_, "off", false));
    ASSERT_TRUE(regWriteString(store_, "s", "caf\xE9 \x80 \x81"));
    ASSERT_TRUE(regWriteString(store_, "L\xE4nge", ""));
    const Json raw = onDisk();
    // The mask is 0x5A3C9 for good: files already saved depend on it.
    EXPECT_EQ(raw["n"], 0x5A3C9 ^ 42);
    // Minus one has every bit set, so XOR with the mask inverts the mask, giving -369610.
    EXPECT_EQ(raw["negative"], ~0x5A3C9);
    EXPECT_EQ(raw["on"], 1);
    EXPECT_EQ(raw["off"], 0);
    // The three high bytes take different ways: E9 becomes U+00E9, 80 becomes the euro sign
    // U+20AC, and 81, which has no character in the code page, becomes the control character
    // U+0081.
    EXPECT_EQ(raw["s"], "caf\xC3\xA9 \xE2\x82\xAC \xC2\x81");
    EXPECT_TRUE(raw.contains("L\xC3\xA4nge"));
    // One member per write. The string is not valid UTF-8, so no "s:utf8" mark is added to the
    // count.
    EXPECT_EQ(raw.size(), 6u);
}

// A string written in one encoding, as the file holds it and as either
// encoding reads it back: exactly in its own, as the same text in the other.
TEST_F(StdRegistryTest, StringsAreStoredAsTheirBytesOnlyWhenTheyAreUTF8Text) {
    constexpr TextEncoding U = TextEncoding::Utf8;
    constexpr TextEncoding W = TextEncoding::Windows1252;
    const struct {
        const char* name;
        std::string value;
        TextEncoding written;
        std::string json;
        // Whether a member "s:utf8" must stand beside the string. It separates values whose JSON
        // is equal: C3 A9 and E9, both written in UTF-8 mode, are stored as the same accented
        // letter, and the mark tells the reader which bytes to give back.
        bool marked;
        std::string readInUtf8, readInWindows1252;
    } rows[] = {
        {"ascii", "a\\b", U, "a\\b", false, "a\\b", "a\\b"},
        {"utf-8 text", "caf\xC3\xA9", U, "caf\xC3\xA9", true, "caf\xC3\xA9", "caf\xE9"},
        {"beyond the code page", "\xD0\x96", U, "\xD0\x96", true, "\xD0\x96", "?"},
        // Not UTF-8: kept as the code page reads it, which gives its bytes back.
        {"lone bytes in utf-8", "caf\xE9", U, "caf\xC3\xA9", false, "caf\xE9", "caf\xE9"},
        {"windows-1252 text", "caf\xE9", W, "caf\xC3\xA9", false, "caf\xE9", "caf\xE9"},
        {"windows-1252 bytes that form utf-8", "\xC3\xA9", W, "\xC3\x83\xC2\xA9", false, "\xC3\xA9",
         "\xC3\xA9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(regWriteString(store_.inEncoding(row.written), "s", row.value));
        const Json raw = onDisk();
        EXPECT_EQ(raw["s"], row.json);
        // The rows share one file, so an unmarked row after a marked one also proves that a write
        // clears the old mark.
        EXPECT_EQ(raw.contains("s:utf8"), row.marked);
        if (row.marked) {
            EXPECT_EQ(raw["s:utf8"], 1);
        }
        EXPECT_EQ(regReadString(store_.inEncoding(U), "s", ""), row.readInUtf8);
        EXPECT_EQ(regReadString(store_.inEncoding(W), "s", ""), row.readInWindows1252);
    }
    // The mark goes with its value.
    ASSERT_TRUE(regWriteString(store_, "s", "\xC3\xA9"));
    ASSERT_TRUE(deleteValue(store_, "s"));
    // An empty object, not a missing file: deleting the last member leaves the file in place.
    EXPECT_EQ(onDisk(), Json::object());
}

// Every string stored before the mark existed is the code page's reading of
// the value's bytes, and those bytes were mostly UTF-8 text already: read in
// UTF-8 they come back as they were.
TEST_F(StdRegistryTest, StoresWrittenBeforeTheMarkReadAsTheBytesTheyWereWrittenFrom) {
    writeRaw(
        file(),
        R"({"search": "caf\u00c3\u00a9", "prefix": "\u00e9> ", "path": "/home/\u00c3\u00a9"})");
    // Each character returns to its code page byte: U+00C3 and U+00A9 become C3 A9, the UTF-8 form
    // of one accented letter.
    EXPECT_EQ(regReadString(store_, "search", ""), "caf\xC3\xA9");
    EXPECT_EQ(regReadString(store_, "prefix", ""), "\xE9> ");
    EXPECT_EQ(regReadString(store_, "path", ""), "/home/\xC3\xA9");
    // Without a mark the stored bytes come back unchanged in this encoding too; they are not
    // converted to the single byte E9.
    EXPECT_EQ(regReadString(store_.inEncoding(TextEncoding::Windows1252), "search", ""),
              "caf\xC3\xA9");
}

// What a file edited by hand, or by another version, reads as. An empty
// expectation means the member is of the wrong kind and the default applies.
TEST_F(StdRegistryTest, HandWrittenMembersReadAsTheirKindAllows) {
    struct IntegerCase {
        const char* json;
        std::optional<std::int32_t> expected;
    };
    // Numbers are judged by value, not spelling: 369635.0 and 3.69635e5 are whole and in range, so
    // they are accepted. A fraction, or a value one step outside 32 bits such as 2147483648, gives
    // the default instead of being rounded or wrapped.
    const IntegerCase integers[] = {
        {"369635", 42},  // 42 under the mask
        {"0", kIntegerMask},
        // Written under another mask: unmasked all the same, taken as read.
        {"-1", ~kIntegerMask},
        {"2147483647", Limits::max() ^ kIntegerMask},
        {"-2147483648", Limits::min() ^ kIntegerMask},
        {"369635.0", 42},
        {"3.69635e5", 42},
        {"369635.5", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"1e300", std::nullopt},
        {"\"369635\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[369635]", std::nullopt},
    };
    for (const auto& [json, expected] : integers) {
        SCOPED_TRACE(json);
        writeRaw(file(), std::string("{\"v\": ") + json + "}");
        // No row expects 1234567 as a real value, so a default can be told from a successful read.
        EXPECT_EQ(regReadInteger(store_, "v", 1234567), expected.value_or(1234567));
    }

    struct BoolCase {
        const char* json;
        std::optional<bool> expected;
    };
    // A number is true when it is not zero, with no rounding first: 0.25 is true, and so is
    // 18446744073709551615, which exceeds a signed 64-bit integer. JSON's own false is not a
    // number, so the default applies.
    const BoolCase bools[] = {
        {"1", true},
        {"0", false},
        {"2", true},
        {"-7", true},
        {"0.0", false},
        {"0.25", true},
        {"18446744073709551615", true},
        {"\"0\"", std::nullopt},
        {"\"no\"", std::nullopt},
        {"false", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const auto& [json, expected] : bools) {
        SCOPED_TRACE(json);
        writeRaw(file(), std::string("{\"testMode\": ") + json + "}");
        // Two reads with opposite defaults: a usable member must ignore both, an unusable one must
        // return each in turn.
        EXPECT_EQ(regReadBool(store_, "testMode", true), expected.value_or(true));
        EXPECT_EQ(regReadBool(store_, "testMode", false), expected.value_or(false));
    }

    struct StringCase {
        const char* json;
        std::optional<std::string> expected;
    };
    // Replacement is counted per character, not per escape or byte: two ideographs give two
    // question marks, while a surrogate pair is one character and gives one.
    const StringCase strings[] = {
        {"\"caf\\u00e9\"", "caf\xE9"},
        {"\"\\u20ac\\u0178\"", "\x80\x9F"},
        // Characters with no byte in the code page.
        {"\"\\u65e5\\u672c x\"", "?? x"},
        {"\"\\ud83d\\ude00\"", "?"},
        {"42", std::nullopt},
        {"null", std::nullopt},
        {"[\"text\"]", std::nullopt},
    };
    for (const auto& [json, expected] : strings) {
        SCOPED_TRACE(json);
        writeRaw(file(), std::string("{\"s\": ") + json + "}");
        EXPECT_EQ(regReadString(store_, "s", "def"), expected.value_or("def"));
    }
}

TEST_F(StdRegistryTest, UnusableFileGivesDefaultsAndIsNeverWritten) {
    // An existing file that is empty or broken is not treated like a missing one, which a write
    // may create. The last three texts are valid JSON but have no object at the top, so there is
    // nowhere to put a member.
    const std::string contents[] = {
        "",
        "{",
        "not json",
        "{\"n\": 369635,}",
        "{\"n\": 369635} {}",
        "{\"s\": \"\xFF\"}",  // not UTF-8
        "[{\"n\": 369635}]",
        "369635",
        "\"text\"",
    };
    for (const auto& text : contents) {
        SCOPED_TRACE(text);
        writeRaw(file(), text);
        // In several of these texts 369635 is legible and would unmask to 42. Getting 5 shows that
        // nothing is salvaged from a file that is unusable as a whole.
        EXPECT_EQ(regReadInteger(store_, "n", 5), 5);
        EXPECT_FALSE(regWriteInteger(store_, "n", 1));
        EXPECT_FALSE(regWriteBool(store_, "b", true));
        EXPECT_FALSE(regWriteString(store_, "s", "x"));
        EXPECT_FALSE(deleteValue(store_, "n"));
        EXPECT_EQ(readRaw(file()), text);
        expectNoStrayFiles();
    }
    fs::remove(file());
    // A folder in the file's place is unusable as well, and the refused write must leave nothing
    // inside it.
    fs::create_directory(file());
    EXPECT_EQ(regReadInteger(store_, "n", 5), 5);
    EXPECT_FALSE(regWriteInteger(store_, "n", 1));
    EXPECT_TRUE(fs::is_empty(file()));
}

// A FIFO at the settings path used to hang the program's start in open().
TEST_F(StdRegistryTest, NoRegularFileAtTheSettingsPathGivesDefaultsWithoutWaiting) {
    const fs::path large = folder_.path() / "large.json";
    writeRaw(large, "{\"n\": 369635}");
    // Growing the file pads it with zero bytes, one byte past the accepted size, without the test
    // having to build a text that long.
    fs::resize_file(large, kMaxSettingsBytes + 1);
    const fs::path fifo = folder_.path() / "fifo.json";
    test::makeFifo(fifo);
    for (const fs::path& path : {fifo, large}) {
        SCOPED_TRACE(path);
        const SettingsStore store(path);
        test::returnsWithoutWaitingOn(fifo.string(), [&] {
            EXPECT_EQ(loadSettings(path).status, LoadStatus::Unusable);
            EXPECT_EQ(regReadInteger(store, "n", 5), 5);
            EXPECT_EQ(regReadString(store, "s", "def"), "def");
            EXPECT_FALSE(regWriteInteger(store, "n", 1)) << "never written over";
            EXPECT_FALSE(deleteValue(store, "n"));
        });
    }
    // A save that renamed a new file over the path would have turned the FIFO into a regular file.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(fs::file_size(large), kMaxSettingsBytes + 1);
}

TEST_F(StdRegistryTest, WritesKeepEveryOtherMember) {
    // The numbers here are raw and unmasked; members that are not touched must keep them as they
    // stand, including the nested null.
    writeRaw(file(), R"({"foreign": [1, {"x": null}], "n": 5, "name": "text", "on": 1})");
    ASSERT_TRUE(regWriteInteger(store_, "added", 9));
    ASSERT_TRUE(regWriteInteger(store_, "n", 6));
    ASSERT_TRUE(deleteValue(store_, "name"));
    // Deleting a name that is not there succeeds and changes nothing.
    ASSERT_TRUE(deleteValue(store_, "never there"));
    const Json expected =
        Json::parse(R"({"foreign": [1, {"x": null}], "n": )" + std::to_string(6 ^ kIntegerMask) +
                    R"(, "on": 1, "added": )" + std::to_string(9 ^ kIntegerMask) + "}");
    // Compared as parsed JSON, so the order of members and the spacing do not matter.
    EXPECT_EQ(onDisk(), expected);
}

// A save that cannot be completed (here: the file size limit stops the
// temporary file half-way) must leave the old file whole and no debris.
TEST_F(StdRegistryTest, FailedSaveKeepsThePreviousFile) {
    ASSERT_TRUE(regWriteString(store_, "s", "short"));
    const std::string before = readRaw(file());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The size limit holds for a whole process, and a lowered hard limit cannot be raised again
    // without privilege, so a child takes it. Ignoring SIGXFSZ makes the oversized write fail with
    // an error instead of killing the child. The child leaves through _exit, which runs no
    // destructors; otherwise it would remove the folder the parent still uses.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Little more than the old file needs, and far less than the 4096 characters to be
        // written.
        const rlimit limit{before.size() + 16, before.size() + 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(regWriteString(store_, "s", std::string(4096, 'x')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The child's code is inverted: it exits with 1 if the write returned true and with 0 if it
    // reported failure.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write claimed success";
    EXPECT_EQ(readRaw(file()), before);
    expectNoStrayFiles();
}

TEST_F(StdRegistryTest, SavesKeepThePermissionsOfTheFile) {
    ASSERT_TRUE(regWriteInteger(store_, "n", 1));
    EXPECT_EQ(fs::status(file()).permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << "a new settings file is private";
    // Group read is not among a new file's permissions, so it survives only if the save carries
    // the old mode over.
    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file(), shared);
    ASSERT_TRUE(regWriteInteger(store_, "n", 2));
    EXPECT_EQ(fs::status(file()).permissions(), shared);
}

// The dot keeps names distinct: writer 1 with 12 gives w1.12, writer 11 with 2 gives w11.2.
std::string nameOf(int writer, int i) {
    return "w" + std::to_string(writer) + "." + std::to_string(i);
}

// Each writer uses its own names and all three kinds, so a lost update shows
// as a missing value.
bool writeMany(const SettingsStore& store, int writer, int count) {
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        const auto name = nameOf(writer, i);
        switch (i % 3) {
            case 0:
                // The write stands left of && so that it still runs after an earlier failure.
                // Values differ between writers while count stays below 1000: writer 2 at index 5
                // stores 2005.
                ok = regWriteInteger(store, name, writer * 1000 + i) && ok;
                break;
            case 1:
                ok = regWriteString(store, name, name + "\xE9") && ok;
                break;
            default:
                ok = regWriteBool(store, name, true) && ok;
                break;
        }
    }
    return ok;
}

// Repeats the i % 3 choice of writeMany, and the two must change together. The defaults -1, "" and
// false are never written, so a lost entry cannot pass as present.
void expectAllWritten(const SettingsStore& store, int writer, int count) {
    for (int i = 0; i < count; ++i) {
        const auto name = nameOf(writer, i);
        SCOPED_TRACE(name);
        switch (i % 3) {
            case 0:
                EXPECT_EQ(regReadInteger(store, name, -1), writer * 1000 + i);
                break;
            case 1:
                EXPECT_EQ(regReadString(store, name, ""), name + "\xE9");
                break;
            default:
                EXPECT_TRUE(regReadBool(store, name, false));
                break;
        }
    }
}

TEST_F(StdRegistryTest, ConcurrentThreadsLoseNoWriteAndReadersNeverSeeAPartialFile) {
    constexpr int kWriters = 8;
    constexpr int kEach = 24;
    ASSERT_TRUE(regWriteInteger(store_, "stable", 77));
    std::atomic<bool> done{false};
    std::atomic<int> badReads{0};
    // "stable" is stored before this thread starts and not changed again, so any answer but 77,
    // including the default -1, means a read met a missing or partial file.
    std::thread reader([&] {
        while (!done) {
            if (regReadInteger(store_, "stable", -1) != 77) ++badReads;
        }
    });
    std::vector<std::thread> writers;
    std::atomic<int> failedWriters{0};
    for (int w = 0; w < kWriters; ++w) {
        // The writer number is captured by value, since the loop changes w while the threads run.
        // Failures are counted in an atomic and checked after the joins.
        writers.emplace_back([&, w] {
            if (!writeMany(store_, w, kEach)) ++failedWriters;
        });
    }
    for (auto& t : writers) t.join();
    // Set after the writers are joined, so the reader keeps reading through all their saves.
    done = true;
    reader.join();
    EXPECT_EQ(failedWriters, 0);
    EXPECT_EQ(badReads, 0);
    for (int w = 0; w < kWriters; ++w) expectAllWritten(store_, w, kEach);
    // One "stable" plus 8 times 24 entries makes 193. The strings end in a lone E9 and are not
    // UTF-8, so no marks add to the count.
    EXPECT_EQ(onDisk().size(), 1u + kWriters * kEach);
    expectNoStrayFiles();
}

TEST_F(StdRegistryTest, ConcurrentProcessesLoseNoWrite) {
    constexpr int kEach = 30;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Leaves through _exit so that the child does not run the fixture's cleanup on the shared
    // folder.
    if (child == 0) ::_exit(writeMany(store_, 1, kEach) ? 0 : 1);
    // A non-fatal check, so that the child is still waited for if a write here fails. The wait
    // must come before the values are read, or the child might still be writing.
    EXPECT_TRUE(writeMany(store_, 0, kEach));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expectAllWritten(store_, 0, kEach);
    expectAllWritten(store_, 1, kEach);
}

}  // namespace
}  // namespace sieveworks
