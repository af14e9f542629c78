// The choices of the "File &Options" page, as plain values. The defaults are
// the ones the window is designed with; the settings store overrides them at
// start (window_settings.h).
#pragma once

#include <array>

#include "platform/utf8.h"

namespace sieveworks {

// Index of the " &Binary Files " choice; -1 when no button is chosen, which
// only a stored value below 0 produces.
enum SkipBinaryChoice { kNoChoice = -1, kProcessBinary = 0, kSkipBinary = 1, kPromptBinary = 2 };

// The buttons of the " Text &encoding " choice, in order; each is captioned
// with its encoding's name (platform/text_encoding.h).
inline constexpr std::array<TextEncoding, 2> kTextEncodingChoices = {TextEncoding::Utf8,
                                                                     TextEncoding::Windows1252};

struct FileOptions {
    bool testMode = true;         // "&Test mode (add .sWk to output filename)"
    bool promptEachFile = false;  // "&Prompt for each file"
    bool retainDate = true;       // "&Retain original file date/time"
    bool recursion = true;        // "Recurse into &subdirectories"
    int skipBinary = kProcessBinary;
    // " Text &encoding ": how files, the clipboard and entry texts are read.
    TextEncoding textEncoding = TextEncoding::Utf8;

    bool operator==(const FileOptions&) const = default;
};

}  // namespace sieveworks
