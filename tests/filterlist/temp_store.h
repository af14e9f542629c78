// A settings store in a fresh folder of its own, removed afterwards, so tests
// never read or write the user's configuration.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "settings/settings_store.h"

namespace sieveworks::test {

class TempStore {
  public:
    TempStore() {
        std::string name = ::testing::TempDir() + "sieveworks-entries-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder_ = name;
    }
    ~TempStore() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    SettingsStore store() const { return SettingsStore(folder_ / "Sieveworks.json"); }

  private:
    std::filesystem::path folder_;
};

}  // namespace sieveworks::test
