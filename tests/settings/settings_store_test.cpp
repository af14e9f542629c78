/*
 * Checks which file the standard store resolves to, and when a store's file and folders come into
 * being and go away, using real files below a temporary folder. Environment variables are changed
 * before a standard store is asked for and put back when the scope ends. The path cases write
 * through the standard store and read back through a store built from the expected path, so a
 * correct path that is not the one written to still fails.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "settings/std_registry.h"
#include "tests/settings/temp_folder.h"

namespace sieveworks {
namespace {

namespace fs = std::filesystem;

using test::TempFolder;

// Sets or clears an environment variable for one scope, so the user's own
// configuration is never touched and later tests see the real environment.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied before set() runs, since a later setenv may invalidate the pointer getenv
        // returned. An absent variable leaves old_ empty, which the destructor turns back into
        // unsetenv.
        if (const char* old = ::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A bare pointer: the name must outlive this object, as the string literals used here do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsStore, StandardFileFollowsXdgConfigHomeThenHome) {
    const TempFolder folder;
    const fs::path home = folder.path() / "home";
    const fs::path xdg = folder.path() / "xdg";
    const ScopedEnv homeEnv("HOME", home.string());
    const fs::path fromHome = home / ".config" / "Marrowgate" / "Sieveworks.json";
    const struct {
        std::optional<std::string> xdgConfigHome;
        fs::path expected;
    } cases[] = {
        {xdg.string(), xdg / "Marrowgate" / "Sieveworks.json"},
        {std::nullopt, fromHome},
        {"", fromHome},
        {"relative/config", fromHome},  // invalid by the XDG rules
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value.value_or("(unset)"));
        const ScopedEnv xdgEnv("XDG_CONFIG_HOME", value);
        const SettingsStore store = SettingsStore::standard();
        EXPECT_EQ(store.file(), expected);
        // The folders appear with the first write, and the value is where
        // the path says.
        ASSERT_TRUE(regWriteInteger(store, "width", 72));
        EXPECT_EQ(regReadInteger(SettingsStore(expected), "width", 0), 72);
        // Three cases share fromHome, so a file left by one could satisfy the read of the next.
        ASSERT_TRUE(removeStore(store));
    }
}

TEST(SettingsStore, ExistsFromTheFirstWriteUntilRemoved) {
    const TempFolder folder;
    const SettingsStore store(folder.path() / "Marrowgate" / "Sieveworks.json");
    EXPECT_FALSE(storeExists(store));
    // Removing a store that has no file counts as success.
    EXPECT_TRUE(removeStore(store));
    ASSERT_TRUE(regWriteBool(store, "testMode", false));
    EXPECT_TRUE(storeExists(store));

    ASSERT_TRUE(removeStore(store));
    EXPECT_FALSE(storeExists(store));
    EXPECT_TRUE(fs::is_empty(folder.path() / "Marrowgate")) << "the lock file is left behind";
    // The stored value was false, so getting the default true shows that it went with the file.
    EXPECT_TRUE(regReadBool(store, "testMode", true));

    // A later write starts a new file with a new lock file.
    ASSERT_TRUE(regWriteBool(store, "testMode", false));
    EXPECT_FALSE(regReadBool(store, "testMode", true));
}

TEST(SettingsStore, AStoreNamingNoFileReadsDefaultsAndRefusesWrites) {
    const TempFolder folder;
    // Appending "" leaves a trailing separator, so both paths lack a file name.
    for (const fs::path& file : {fs::path(), folder.path() / ""}) {
        SCOPED_TRACE(file.string());
        const SettingsStore store(file);
        EXPECT_EQ(regReadInteger(store, "width", 80), 80);
        EXPECT_FALSE(regWriteInteger(store, "width", 1));
        EXPECT_FALSE(storeExists(store));
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace sieveworks
