#include "app/window_settings.h"

#include "filterlist/list_object.h"
#include "settings/settings_batch.h"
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
    SettingsBatch batch(store);
    if (!TListObject::start_reg(batch)) return std::nullopt;
    const FileOptions defaults;
    WindowSettings read;
    read.options.testMode = regReadBool(batch, "testMode", defaults.testMode);
    read.options.retainDate = regReadBool(batch, "retainDate", defaults.retainDate);
    read.options.promptEachFile = regReadBool(batch, "promptEachFile", defaults.promptEachFile);
    read.options.skipBinary =
        clampSkipBinary(regReadInteger(batch, "skipBinary", defaults.skipBinary));
    read.fileSpec = regReadString(batch, "fileSpec", fileSpecDefault);
    read.options.recursion = regReadBool(batch, "recursion", defaults.recursion);
    return read;
}

void saveWindowSettings(const SettingsStore& store, const WindowSettings& settings) {
    SettingsBatch batch(store);
    regWriteString(batch, "fileSpec", settings.fileSpec);
    regWriteBool(batch, "recursion", settings.options.recursion);
    regWriteBool(batch, "testMode", settings.options.testMode);
    regWriteBool(batch, "retainDate", settings.options.retainDate);
    regWriteBool(batch, "promptEachFile", settings.options.promptEachFile);
    regWriteInteger(batch, "skipBinary", settings.options.skipBinary);
    batch.commit();  // one save; an unusable store takes none
}

}  // namespace sieveworks
