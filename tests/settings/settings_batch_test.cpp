#include "settings/settings_batch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/std_registry.h"
#include "tests/settings/settings_file_events.h"
#include "tests/settings/temp_folder.h"

namespace sieveworks {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

void writeRaw(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string readRaw(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `write` in a child process and waits for it, as another copy of the
// program writing the same file would.
void inAnotherProcess(const std::function<bool()>& write) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(write() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other process's write failed";
}

class SettingsBatchTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    // "a" 1 and "b" 2, and nothing else.
    void reset() const {
        writeRaw(file(), Json{{"a", 1 ^ kIntegerMask}, {"b", 2 ^ kIntegerMask}}.dump());
    }

    fs::path file() const { return folder_.path() / "Sieveworks.json"; }
    Json onDisk() const { return Json::parse(readRaw(file())); }

    test::TempFolder folder_;
    SettingsStore store_{file()};
};

TEST_F(SettingsBatchTest, ABatchReadsTheFileOnceAndSavesItAtMostOnce) {
    struct Row {
        const char* name;
        std::function<void(SettingsBatch&)> action;
        test::FileAccesses whileOpen;
        test::FileAccesses atClose;
    };
    const auto readThree = [](SettingsBatch& batch) {
        EXPECT_EQ(regReadInteger(batch, "a", 0), 1);
        EXPECT_EQ(regReadInteger(batch, "b", 0), 2);
        EXPECT_EQ(regReadString(batch, "missing", "d"), "d");
    };
    const auto writeThree = [](SettingsBatch& batch) {
        regWriteInteger(batch, "a", 10);
        regWriteBool(batch, "on", true);
        regWriteString(batch, "s", "text");
    };
    const Row rows[] = {
        {"nothing", [](SettingsBatch&) {}, {0, 0}, {0, 0}},
        {"reads only", readThree, {1, 0}, {0, 0}},
        // The save reads the file under the lock; nothing reads ahead of it.
        {"writes only", writeThree, {0, 0}, {1, 1}},
        {"reads, then writes",
         [&](SettingsBatch& batch) {
             readThree(batch);
             writeThree(batch);
         },
         {1, 0},
         {1, 1}},
        {"writes of the values stored",
         [](SettingsBatch& batch) {
             regWriteInteger(batch, "a", 1);
             regWriteInteger(batch, "b", 2);
         },
         {0, 0},
         {1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        test::SettingsFileEvents events(file());
        {
            SettingsBatch batch(store_);
            row.action(batch);
            EXPECT_EQ(events.take(), row.whileOpen);
        }
        EXPECT_EQ(events.take(), row.atClose);
    }
}

// Without a batch each call stays an access of its own.
TEST_F(SettingsBatchTest, CallsOnTheStoreEachReadOrSaveTheFile) {
    test::SettingsFileEvents events(file());
    EXPECT_EQ(regReadInteger(store_, "a", 0), 1);
    EXPECT_EQ(regReadInteger(store_, "b", 0), 2);
    EXPECT_TRUE(regWriteInteger(store_, "a", 3));
    EXPECT_TRUE(regWriteInteger(store_, "b", 4));
    EXPECT_EQ(events.take(), (test::FileAccesses{4, 2}));
}

TEST_F(SettingsBatchTest, WritesAreSeenInsideTheBatchAndReachTheFileWhenItCloses) {
    {
        SettingsBatch batch(store_);
        // Written before the batch has read anything: the snapshot read
        // later must not hide it.
        EXPECT_TRUE(regWriteInteger(batch, "a", 7));
        EXPECT_EQ(regReadInteger(batch, "b", 0), 2);
        EXPECT_EQ(regReadInteger(batch, "a", 0), 7);
        EXPECT_TRUE(regWriteString(batch, "s", "caf\xE9"));
        EXPECT_TRUE(regWriteString(batch, "s", "second"));
        EXPECT_EQ(regReadString(batch, "s", ""), "second");
        EXPECT_EQ(regReadInteger(store_, "a", 0), 1) << "saved before the batch closed";
        EXPECT_FALSE(onDisk().contains("s"));

        // A commit saves now and leaves the batch open, reading what it saved.
        EXPECT_TRUE(batch.commit());
        EXPECT_EQ(regReadInteger(store_, "a", 0), 7);
        EXPECT_EQ(regReadInteger(batch, "a", 0), 7);
        EXPECT_TRUE(regWriteBool(batch, "on", true));
    }
    EXPECT_EQ(regReadString(store_, "s", ""), "second");
    EXPECT_TRUE(regReadBool(store_, "on", false));
    EXPECT_EQ(onDisk().size(), 4u);
}

TEST_F(SettingsBatchTest, ARemovalIsAWriteThatLeavesNothing) {
    const std::string before = readRaw(file());
    {
        SettingsBatch batch(store_);
        EXPECT_TRUE(batch.eraseMember("never there"));
    }
    EXPECT_EQ(readRaw(file()), before) << "nothing removed, nothing saved";
    {
        SettingsBatch batch(store_);
        EXPECT_TRUE(regWriteInteger(batch, "c", 3));
        EXPECT_TRUE(batch.eraseMember("a"));
        EXPECT_TRUE(batch.eraseMember("c"));  // the later write of a name wins
        EXPECT_EQ(regReadInteger(batch, "a", -1), -1);
        EXPECT_EQ(regReadInteger(batch, "c", -1), -1);
        EXPECT_TRUE(batch.commit());
        EXPECT_EQ(regReadInteger(batch, "a", -1), -1) << "after the save too";
        EXPECT_TRUE(regWriteInteger(batch, "a", 4));
    }
    EXPECT_EQ(onDisk(), (Json{{"a", 4 ^ kIntegerMask}, {"b", 2 ^ kIntegerMask}}));
}

// The batch's save re-reads the file under the lock and sets only its own
// names: a batch that wrote back its whole snapshot would undo what another
// program saved meanwhile, even of a name the batch had only read.
TEST_F(SettingsBatchTest, AConcurrentWriteOfAnotherNameSurvivesTheBatch) {
    {
        SettingsBatch batch(store_);
        EXPECT_EQ(regReadInteger(batch, "a", 0), 1);
        EXPECT_EQ(regReadInteger(batch, "b", 0), 2);
        regWriteInteger(batch, "a", 5);
        regWriteString(batch, "mine", "x");
        inAnotherProcess([&] {
            return regWriteInteger(store_, "b", 20) && regWriteString(store_, "theirs", "y") &&
                   regWriteInteger(store_, "a", 99);
        });
        // The snapshot is the batch's view until it closes.
        EXPECT_EQ(regReadInteger(batch, "b", 0), 2);
    }
    EXPECT_EQ(regReadInteger(store_, "a", 0), 5) << "the later write is the batch's";
    EXPECT_EQ(regReadInteger(store_, "b", 0), 20);
    EXPECT_EQ(regReadString(store_, "theirs", ""), "y");
    EXPECT_EQ(regReadString(store_, "mine", ""), "x");
}

TEST_F(SettingsBatchTest, AnUnusableFileIsNeverWritten) {
    const std::string broken = "{\"a\": 369635,";
    const std::string fixed = "{\"a\": 369635}";
    struct Row {
        const char* name;
        std::string atOpen;
        bool readFirst;
        std::string beforeSave;  // what the file holds when the batch saves
    };
    const Row rows[] = {
        {"unusable, read first", broken, true, broken},
        {"unusable, only written", broken, false, broken},
        {"usable when read, unusable at the save", fixed, true, broken},
        // The batch was told the store is unusable; its writes were refused.
        {"unusable when read, repaired before the save", broken, true, fixed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeRaw(file(), row.atOpen);
        test::SettingsFileEvents events(file());
        {
            SettingsBatch batch(store_);
            if (row.readFirst) {
                const bool usable = row.atOpen == fixed;
                EXPECT_EQ(batch.usable(), usable);
                EXPECT_EQ(regReadInteger(batch, "a", 5), usable ? 42 : 5);
                EXPECT_EQ(regWriteInteger(batch, "a", 1), usable);
            } else {
                EXPECT_TRUE(regWriteInteger(batch, "a", 1)) << "refused before the file was read";
            }
            regWriteString(batch, "s", "x");
            writeRaw(file(), row.beforeSave);
            events.take();
            EXPECT_FALSE(batch.commit());
        }
        EXPECT_EQ(events.take().saves, 0);
        EXPECT_EQ(readRaw(file()), row.beforeSave);
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "Sieveworks.json" || name == "Sieveworks.json.lock") << name;
        }
    }

    // Written before the batch found the file unusable: dropped, so its reads
    // give the default like every read of an unusable file.
    writeRaw(file(), broken);
    SettingsBatch batch(store_);
    EXPECT_TRUE(regWriteInteger(batch, "a", 1));
    EXPECT_EQ(regReadInteger(batch, "a", 5), 5);
    EXPECT_FALSE(batch.commit());
    EXPECT_EQ(readRaw(file()), broken);
}

// Half an action is not remembered: the values written before the failure
// would not belong together.
TEST_F(SettingsBatchTest, AScopeLeftByAnExceptionSavesNothing) {
    const std::string before = readRaw(file());
    EXPECT_THROW(
        {
            SettingsBatch batch(store_);
            regWriteInteger(batch, "a", 3);
            throw std::runtime_error("the action failed");
        },
        std::runtime_error);
    EXPECT_EQ(readRaw(file()), before);

    // A batch opened while an exception is already on its way out is an
    // action of its own, and saves.
    struct SavesWhileUnwinding {
        SettingsStore store;
        ~SavesWhileUnwinding() {
            SettingsBatch batch(store);
            regWriteInteger(batch, "b", 30);
        }
    };
    try {
        SavesWhileUnwinding saving{store_};
        throw std::runtime_error("unwinding");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(regReadInteger(store_, "b", 0), 30);
}

TEST(SettingsBatch, AFirstSaveCreatesTheFileAndItsFolders) {
    const test::TempFolder folder;
    const SettingsStore store(folder.path() / "Marrowgate" / "Sieveworks.json");
    {
        SettingsBatch batch(store);
        EXPECT_TRUE(batch.usable());
        EXPECT_EQ(regReadInteger(batch, "a", 8), 8);
        regWriteInteger(batch, "a", 9);
        EXPECT_FALSE(storeExists(store));
    }
    EXPECT_EQ(regReadInteger(store, "a", 0), 9);
}

}  // namespace
}  // namespace sieveworks
