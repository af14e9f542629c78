// Where the program's settings live. A SettingsStore names one JSON file and
// the text encoding its strings are read and written in (std_registry.h),
// and holds nothing else: no handle, no cache, no lock between calls, so it
// is a cheap value to pass to whatever needs settings, and any number of
// threads and processes may use stores naming the same file at once. The
// operations on the values are in settings/std_registry.h.
#pragma once

#include <filesystem>
#include <utility>

#include "platform/utf8.h"

namespace sieveworks {

class SettingsStore {
  public:
    explicit SettingsStore(std::filesystem::path file,
                           TextEncoding textEncoding = TextEncoding::Utf8)
        : file_(std::move(file)), textEncoding_(textEncoding) {}

    // $XDG_CONFIG_HOME/Marrowgate/Sieveworks.json, with $HOME/.config standing
    // in when the variable is unset, empty or relative (a relative value is
    // invalid by the XDG rules). Read from the environment on every call, so
    // a changed environment takes effect on the next store made.
    static SettingsStore standard();

    const std::filesystem::path& file() const { return file_; }
    TextEncoding textEncoding() const { return textEncoding_; }
    // The same file, its strings in `encoding`.
    SettingsStore inEncoding(TextEncoding encoding) const { return SettingsStore(file_, encoding); }

  private:
    std::filesystem::path file_;
    TextEncoding textEncoding_;
};

// False until the first successful write; the program's first start is a
// start that finds no file.
bool storeExists(const SettingsStore& store);

// Deletes the file (and its lock file beside it), for uninstalling. True when
// no settings file is left.
bool removeStore(const SettingsStore& store);

}  // namespace sieveworks
