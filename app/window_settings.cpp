/*
 * Converts between the main window's values and their stored form, with one SettingsBatch per
 * call. Reading passes the two integer choices through clampSkipBinary and textEncodingOfStored,
 * so an unexpected number is brought back into range; saving writes skipBinary unchanged and maps
 * the encoding with storedTextEncoding. The value names must agree in both functions, or a saved
 * choice is not found again.
 */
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
    // A stored -5 becomes -1 and a stored 7 becomes 2, while 0 to 2 pass unchanged.
    if (stored < 0) return kNoChoice;
    if (stored > kPromptBinary) return kPromptBinary;
    return stored;
}

TextEncoding textEncodingOfStored(int stored) {
    return stored == 1 ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

int storedTextEncoding(TextEncoding encoding) {
    return encoding == TextEncoding::Windows1252 ? 1 : 0;
}

std::optional<WindowSettings> readWindowSettings(const SettingsStore& store,
                                                 const std::string& currentDirectory) {
    const std::string fileSpecDefault = defaultFileSpec(currentDirectory);
    SettingsBatch batch(store);
    // Leaving here keeps an unusable store distinct from a usable one without values, which yields
    // the defaults.
    if (!TListObject::start_reg(batch)) return std::nullopt;
    // Supplies the fallback for each option, so the defaults are kept in FileOptions alone.
    const FileOptions defaults;
    WindowSettings read;
    read.options.testMode = regReadBool(batch, "testMode", defaults.testMode);
    read.options.retainDate = regReadBool(batch, "retainDate", defaults.retainDate);
    read.options.promptEachFile = regReadBool(batch, "promptEachFile", defaults.promptEachFile);
    read.options.skipBinary =
        clampSkipBinary(regReadInteger(batch, "skipBinary", defaults.skipBinary));
    read.fileSpec = regReadString(batch, "fileSpec", fileSpecDefault, TextEncoding::Utf8);
    read.options.recursion = regReadBool(batch, "recursion", defaults.recursion);
    // The default is turned into its stored number first, so an absent value takes the same way
    // back as a stored one.
    read.options.textEncoding = textEncodingOfStored(
        regReadInteger(batch, "textEncoding", storedTextEncoding(defaults.textEncoding)));
    return read;
}

void saveWindowSettings(const SettingsStore& store, const WindowSettings& settings) {
    SettingsBatch batch(store);
    regWriteString(batch, "fileSpec", settings.fileSpec, TextEncoding::Utf8);
    regWriteBool(batch, "recursion", settings.options.recursion);
    regWriteBool(batch, "testMode", settings.options.testMode);
    regWriteBool(batch, "retainDate", settings.options.retainDate);
    regWriteBool(batch, "promptEachFile", settings.options.promptEachFile);
    regWriteInteger(batch, "skipBinary", settings.options.skipBinary);
    regWriteInteger(batch, "textEncoding", storedTextEncoding(settings.options.textEncoding));
    batch.commit();  // one save; an unusable store takes none
}

}  // namespace sieveworks
