#include "settings/settings_store.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "settings/store_lock.h"

namespace sieveworks {
namespace {

std::filesystem::path absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

// HOME is normally set, but a service or a scrubbed environment may lack it.
std::filesystem::path homeFolder() {
    if (auto home = absoluteFromEnvironment("HOME"); !home.empty()) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

SettingsStore SettingsStore::standard() {
    std::filesystem::path config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (config.empty()) {
        const auto home = homeFolder();
        // With no home at all the store names no file: reads give defaults
        // and writes fail, rather than scattering files in the current folder.
        if (home.empty()) return SettingsStore({});
        config = home / ".config";
    }
    return SettingsStore(config / "Marrowgate" / "Sieveworks.json");
}

bool storeExists(const SettingsStore& store) {
    struct stat info {};
    return hasFileName(store.file()) && ::stat(store.file().c_str(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

bool removeStore(const SettingsStore& store) {
    const auto& file = store.file();
    if (!hasFileName(file)) return true;
    // Under the lock, so a writer that has read the old contents cannot put
    // them back after the file is gone.
    StoreLock lock(lockFileOf(file));
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) return false;
    if (lock.held()) lock.removeLockFile();
    return true;
}

}  // namespace sieveworks
