// The main window's values in the settings store: the wildcard text and the
// choices of the "File &Options" page. Read once at start and written once
// at the end; an option changed meanwhile reaches the store only when the
// program ends normally.
//
// | value            | kind    | default                      |
// | "fileSpec"       | string  | the current directory, "/" and "*.*" |
// | "recursion"      | Boolean | true                         |
// | "testMode"       | Boolean | true                         |
// | "retainDate"     | Boolean | true                         |
// | "promptEachFile" | Boolean | false                        |
// | "skipBinary"     | integer | 0                            |
// | "textEncoding"   | integer | 0: UTF-8 (1 Windows-1252)    |
//
// "fileSpec" is a path, so it is stored as bytes (the UTF-8 rule of
// std_registry.h) whatever the text encoding.
//
// A store that cannot be used reads as nothing at all (the window keeps the
// values it was designed with) and takes no writes, without a message.
#pragma once

#include <optional>
#include <string>

#include "app/file_options.h"
#include "settings/settings_store.h"

namespace sieveworks {

struct WindowSettings {
    std::string fileSpec;  // the wildcard edit newFile
    FileOptions options;

    bool operator==(const WindowSettings&) const = default;
};

// `currentDirectory` with a "/" added unless it ends in one (an empty text
// becomes "/"), then "*.*".
std::string defaultFileSpec(std::string currentDirectory);

// The radio group's index for a stored value: below 0 chooses no button
// (-1), above 2 "Prompt before processing", so a value written with another
// mask still gives a choice the run knows.
int clampSkipBinary(int stored);

// The text encoding for a stored "textEncoding": 1 is Windows-1252, anything
// else (another mask's number included) the default UTF-8; and back.
TextEncoding textEncodingOfStored(int stored);
int storedTextEncoding(TextEncoding encoding);

// getRegistry: the seven values with their defaults, or nothing when the store
// cannot be used.
std::optional<WindowSettings> readWindowSettings(const SettingsStore& store,
                                                 const std::string& currentDirectory);

// saveRegistry: the seven values, unless the store cannot be used.
void saveWindowSettings(const SettingsStore& store, const WindowSettings& settings);

}  // namespace sieveworks
