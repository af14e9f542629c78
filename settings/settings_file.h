// Reading and rewriting the settings file as a whole. Readers take no lock:
// a save replaces the file by renaming a complete new one over it, so a
// reader sees the old file or the new one, never a mixture. Writers serialise
// through StoreLock. A file that exists but cannot be read, or does not hold
// one JSON object, is left exactly as it is: it may be the user's half-done
// edit, and writing over it would lose every setting in it. The file is read
// as a document (platform/document_file.h): a FIFO, a device or a folder at
// its path, or a file of more than kMaxSettingsBytes, is unusable at once and
// never waited for.
#pragma once

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

namespace sieveworks {

// A settings file holds a few hundred short values.
inline constexpr std::size_t kMaxSettingsBytes = std::size_t{16} << 20;

enum class LoadStatus { Loaded, Missing, Unusable };

struct LoadedSettings {
    LoadStatus status = LoadStatus::Missing;
    nlohmann::json object;  // an object whenever status is Loaded
};

// An empty path, or one ending in a folder separator, names no file.
bool hasFileName(const std::filesystem::path& file);
std::filesystem::path lockFileOf(const std::filesystem::path& file);

LoadedSettings loadSettings(const std::filesystem::path& file);

// Applies `change` to the current object under the lock and saves the result
// (creating missing folders) unless `change` reports that nothing changed.
// False when the file is unusable or the save failed; the file on disk is
// then unchanged.
bool updateSettings(const std::filesystem::path& file,
                    const std::function<bool(nlohmann::json& object)>& change);

}  // namespace sieveworks
