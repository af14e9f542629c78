// The "&User defined" menu as data: its fixed items, and one item per
// translation file in the program's folder. The menu widget puts the file
// items between "&New translation" and the separator, in the order given
// here, and rebuilds them at start-up, after a translation is saved and on
// "&Refresh list".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filterlist/translation_file.h"
#include "filterlist/user_object.h"
#include "settings/settings_store.h"

namespace sieveworks {

inline constexpr std::string_view kUserDefinedMenuCaption = "&User defined";
inline constexpr std::string_view kNewTranslationCaption = "&New translation";  // Ctrl+U
inline constexpr std::string_view kRefreshListCaption = "&Refresh list";        // F5
inline constexpr std::string_view kRefreshListHint = "Re-read the list of available translations";

struct TranslationMenuItem {
    // Shown as it is: a menu widget that reads "&" as a mnemonic must double
    // it, or "R&D.udt" shows as "RD".
    std::string caption;
    // The file the item loads: the very file that was listed.
    std::string path;
};

// Where the first ".udt" in any letter case begins in `name`, or npos.
std::size_t findTranslationExtension(std::string_view name);

// The file name up to its first ".udt" in any letter case, the whole name
// when it holds none: "Rot13.UDT.udt" gives "Rot13".
std::string translationCaption(std::string_view fileName);

// Every regular file (or link to one) matching "*.udt" in `programFolder`,
// in the order the folder is listed (byte order of the names). A folder that
// cannot be listed gives no items.
std::vector<TranslationMenuItem> listTranslationFiles(const std::string& programFolder);

// The entry a file item adds to the filter list: made with the defaults
// constructor, then the item's file loaded into it, so the cells the file
// leaves out keep the defaults. A file that cannot be opened gives the
// defaults with `fileName` set to it (and "Couldn't open" in the status bar);
// a bad line throws TranslationFileError, and no entry is made.
std::unique_ptr<TUserObject> translationFromMenuItem(const TranslationMenuItem& item,
                                                     const SettingsStore& store,
                                                     TranslationStatusLine& status);

}  // namespace sieveworks
