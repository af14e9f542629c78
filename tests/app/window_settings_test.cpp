/*
 * Checks how the wildcard text and the file options travel between the window and a JSON settings
 * file. readWindowSettings fills gaps and wrong kinds with defaults, building the wildcard from
 * the directory it is given, and returns nothing if the file is unusable. saveWindowSettings
 * writes the values back, leaving an unusable file as it is. The last tests run the same path
 * through the model, starting a second one on the same store.
 */
#include "app/window_settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/text_encoding.h"
#include "settings/std_registry.h"
#include "tests/app/fakes.h"
#include "tests/settings/settings_file_events.h"

namespace sieveworks::test {
namespace {

TEST(DefaultFileSpec, AddsASeparatorOnlyWhereNeeded) {
    EXPECT_EQ(defaultFileSpec("/home/me"), "/home/me/*.*");
    EXPECT_EQ(defaultFileSpec("/home/me/"), "/home/me/*.*");
    EXPECT_EQ(defaultFileSpec("/"), "/*.*");
    EXPECT_EQ(defaultFileSpec(""), "/*.*");
}

// The group has choices 0 to 2, and -1 stands for none. Larger numbers become 2 and smaller ones
// -1.
TEST(ClampSkipBinary, KeepsTheChoiceInTheGroup) {
    const std::vector<std::pair<int, int>> rows = {
        {0, 0}, {1, 1}, {2, 2}, {3, 2}, {1 << 30, 2}, {-1, -1}, {-5, -1}, {INT32_MIN, -1}};
    for (const auto& [stored, shown] : rows) EXPECT_EQ(clampSkipBinary(stored), shown) << stored;
}

class WindowSettingsTest : public ::testing::Test {
  protected:
    // Declared before the store, whose path is built from it.
    TempDir folder;
    SettingsStore store{folder / "config/Sieveworks.json"};
};

TEST_F(WindowSettingsTest, AFreshStoreGivesTheDefaults) {
    // The directory is passed in, so the default wildcard does not depend on where the test runs.
    const auto read = readWindowSettings(store, "/work/here");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (WindowSettings{"/work/here/*.*", FileOptions{}}));
    EXPECT_TRUE(read->options.testMode);
    EXPECT_TRUE(read->options.retainDate);
    EXPECT_TRUE(read->options.recursion);
    EXPECT_FALSE(read->options.promptEachFile);
    EXPECT_EQ(read->options.skipBinary, kProcessBinary);
    EXPECT_FALSE(storeExists(store));  // reading creates nothing
}

TEST_F(WindowSettingsTest, SavedValuesReadBack) {
    // A lone E9 is not valid UTF-8, so the path must survive being kept in a JSON file. The
    // options all differ from their defaults, so a value that was not saved would show.
    const WindowSettings saved{"/data/\xE9t\xE9/*.log",
                               {false, true, false, false, kSkipBinary, TextEncoding::Windows1252}};
    saveWindowSettings(store, saved);
    EXPECT_EQ(readWindowSettings(store, "/elsewhere"), saved);
}

// The wildcard text is a path: its bytes come back whatever the text encoding
// was when it was saved and is when it is read.
TEST_F(WindowSettingsTest, TheWildcardTextKeepsItsBytesInEitherEncoding) {
    // The first path is valid UTF-8 and the second is not. Each is saved and read under all four
    // pairs of encodings.
    for (const std::string path : {"/data/\xC3\xA9t\xC3\xA9/*.log", "/data/\xE9t\xE9/*.log"}) {
        for (const TextEncoding saved : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
            saveWindowSettings(store.inEncoding(saved), WindowSettings{path, {}});
            for (const TextEncoding read : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
                EXPECT_EQ(readWindowSettings(store.inEncoding(read), "/")->fileSpec, path)
                    << textEncodingName(saved) << " then " << textEncodingName(read);
            }
        }
    }
}

// Just 1 selects Windows-1252. Other numbers, and text that spells the encoding's name, give
// UTF-8.
TEST_F(WindowSettingsTest, OnlyOneStoredNumberChoosesWindows1252) {
    const std::vector<std::pair<int, TextEncoding>> rows = {{0, TextEncoding::Utf8},
                                                            {1, TextEncoding::Windows1252},
                                                            {2, TextEncoding::Utf8},
                                                            {-1, TextEncoding::Utf8}};
    for (const auto& [stored, read] : rows) {
        regWriteInteger(store, "textEncoding", stored);
        EXPECT_EQ(readWindowSettings(store, "/")->options.textEncoding, read) << stored;
    }
    regWriteString(store, "textEncoding", "Windows-1252");
    EXPECT_EQ(readWindowSettings(store, "/")->options.textEncoding, TextEncoding::Utf8);
}

// Six values each way used to cost seven reads at the start, and six saves
// (and seven reads) at the end.
TEST_F(WindowSettingsTest, StartReadsTheFileOnceAndTheEndSavesItOnce) {
    saveWindowSettings(store, WindowSettings{"/a/*.*", {}});  // the file a first run leaves
    // Counting starts after the first save, which is therefore not included. The pairs below are
    // reads and then saves, and take() starts the count anew.
    SettingsFileEvents events(store.file());
    EXPECT_TRUE(readWindowSettings(store, "/cwd"));
    EXPECT_EQ(events.take(), (FileAccesses{1, 0}));
    const WindowSettings changed{"/b/*.txt", {false, false, true, true, kSkipBinary}};
    saveWindowSettings(store, changed);
    // Saving reads the file once and writes it once, however many values changed. That read is
    // also why saving the same settings again costs a read but no write.
    EXPECT_EQ(events.take(), (FileAccesses{1, 1}));
    saveWindowSettings(store, changed);
    EXPECT_EQ(events.take(), (FileAccesses{1, 0})) << "nothing changed, nothing to save";
    EXPECT_EQ(readWindowSettings(store, "/cwd"), changed);
}

// The clamping is done on reading, so a number put into the store by other means still gives a
// usable choice: 7 reads as 2 and -3 as -1.
TEST_F(WindowSettingsTest, StoredValuesOutsideTheGroupAreClamped) {
    for (const auto& [stored, shown] : std::vector<std::pair<int, int>>{{7, 2}, {-3, -1}}) {
        regWriteInteger(store, "skipBinary", stored);
        EXPECT_EQ(readWindowSettings(store, "/")->options.skipBinary, shown) << stored;
    }
}

// Nothing is converted between kinds: the text "1" does not become choice 1, and the number 5 does
// not become a wildcard.
TEST_F(WindowSettingsTest, AValueOfTheWrongKindReadsAsItsDefault) {
    regWriteString(store, "testMode", "no");
    regWriteString(store, "skipBinary", "1");
    regWriteInteger(store, "fileSpec", 5);
    const auto read = readWindowSettings(store, "/cwd");
    EXPECT_TRUE(read->options.testMode);
    EXPECT_EQ(read->options.skipBinary, 0);
    EXPECT_EQ(read->fileSpec, "/cwd/*.*");
}

TEST_F(WindowSettingsTest, AnUnusableStoreIsNeitherReadNorWritten) {
    const std::string file = folder.file("config/Sieveworks.json", "{ not json");
    EXPECT_FALSE(readWindowSettings(store, "/cwd"));
    saveWindowSettings(store, WindowSettings{"x", {}});
    // The bytes are unchanged, so a file that cannot be parsed is not replaced by a save.
    EXPECT_EQ(readFile(file), "{ not json");
}

// Numbers are stored XORed with kIntegerMask, and a second XOR on reading gives them back. The
// flags are stored as plain 1 and 0. The default encoding is number 0, so its stored value is the
// mask itself.
TEST_F(WindowSettingsTest, SavedIntegersAreMasked) {
    saveWindowSettings(store, WindowSettings{"x", {true, false, true, true, kPromptBinary}});
    const auto json = nlohmann::json::parse(readFile(store.file()));
    EXPECT_EQ(json.at("skipBinary").get<int>(), kPromptBinary ^ kIntegerMask);
    EXPECT_EQ(json.at("testMode").get<int>(), 1);
    EXPECT_EQ(json.at("promptEachFile").get<int>(), 0);
    EXPECT_EQ(json.at("textEncoding").get<int>(), 0 ^ kIntegerMask);
}

class WindowSettingsInTheModel : public ::testing::Test, public ModelFixture {};

TEST_F(WindowSettingsInTheModel, StartShowsTheStoredValuesAndEndSavesThem) {
    // The fixture's own model has already started on a fresh store, so its front end shows the
    // defaults.
    EXPECT_EQ(ui.options, FileOptions{});
    EXPECT_EQ(ui.wildcard, defaultFileSpec(currentDirectory()));

    model.options.skipBinary = kSkipBinary;
    model.options.testMode = false;
    model.filesPage().setNewFile("/srv/*.txt");
    model.saveRegistry();

    FakeFrontEnd again;
    FakePanelsView panelsAgain;
    MainWindowModel restarted(
        FrontEnd{again, again, again, panelsAgain, again, again, again, *runHost}, store());
    // Loads the store and passes the values to the new front end. The checks on it can only
    // succeed if they came through the file.
    restarted.FormCreate();
    EXPECT_EQ(again.options->skipBinary, kSkipBinary);
    EXPECT_FALSE(again.options->testMode);
    EXPECT_EQ(again.wildcard, "/srv/*.txt");
    EXPECT_EQ(restarted.options, model.options);
}

TEST_F(WindowSettingsInTheModel, AnUnusableStoreLeavesTheDesignValues) {
    // This is valid JSON but an array, while settings need an object with named values.
    folder.file("config/Sieveworks.json", "[]");
    FakeFrontEnd again;
    FakePanelsView panelsAgain;
    MainWindowModel restarted(
        FrontEnd{again, again, again, panelsAgain, again, again, again, *runHost}, store());
    restarted.FormCreate();
    EXPECT_EQ(restarted.options, FileOptions{});
    // The wildcard stays empty instead of becoming the current directory's default, because a
    // failed read supplies no settings at all.
    EXPECT_EQ(restarted.filesPage().newFile(), "");
}

}  // namespace
}  // namespace sieveworks::test
