#include "app/window_settings.h"

#include "filterlist/list_object.h"
#include "settings/std_registry.h"

namespace sieveworks {

std::string defaultFileSpec(std::string currentDirectory) {
    if (!currentDirectory.ends_with('/')) currentDirectory += '/';
    return currentDirectory + "*.*";
}

int clampSkipBinary(int stored) {
    if (stored < 0) return kNoChoice;
    if (stored > kPromptBinary) return kPromptBinary;
    return stored;
}

std::optional<WindowSettings> readWindowSettings(const SettingsStore& store,
                                                 const std::string& currentDirectory) {
    const std::string fileSpecDefault = defaultFileSpec(currentDirectory);
    if (!TListObject::start_reg(store)) return std::nullopt;
    const FileOptions defaults;
    WindowSettings read;
    read.options.testMode = regReadBool(store, "testMode", defaults.testMode);
    read.options.retainDate = regReadBool(store, "retainDate", defaults.retainDate);
    read.options.promptEachFile = regReadBool(store, "promptEachFile", defaults.promptEachFile);
    read.options.skipBinary =
        clampSkipBinary(regReadInteger(store, "skipBinary", defaults.skipBinary));
    read.fileSpec = regReadString(store, "fileSpec", fileSpecDefault);
    read.options.recursion = regReadBool(store, "recursion", defaults.recursion);
    return read;
}

void saveWindowSettings(const SettingsStore& store, const WindowSettings& settings) {
    if (!TListObject::start_reg(store)) return;
    regWriteString(store, "fileSpec", settings.fileSpec);
    regWriteBool(store, "recursion", settings.options.recursion);
    regWriteBool(store, "testMode", settings.options.testMode);
    regWriteBool(store, "retainDate", settings.options.retainDate);
    regWriteBool(store, "promptEachFile", settings.options.promptEachFile);
    regWriteInteger(store, "skipBinary", settings.options.skipBinary);
}

}  // namespace sieveworks
