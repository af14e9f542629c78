// The conversion temporaries in a test's folder and its subfolders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/run/temp_dir.h"

namespace sieveworks::test {

inline std::vector<std::string> temporariesIn(const TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (isConversionTemporary(entry.path().filename().string()))
            found.push_back(entry.path().string());
    }
    return found;
}

}  // namespace sieveworks::test
