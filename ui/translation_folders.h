// Where translation files are found on Linux, standing for the design's
// "program's folder": the folder of the program itself, the installed data
// folder beside it (../share/sieveworks/), and the user's own folder
// $XDG_DATA_HOME/Marrowgate/Sieveworks/translations/ ($HOME/.local/share/...
// when the variable is unset, empty or relative), where the translation panel
// saves, since an installed program's folders are not the user's to write.
#pragma once

#include <string>
#include <vector>

#include "filterlist/translation_menu.h"

namespace sieveworks::ui {

struct TranslationFolders {
    // In the order the menu lists them; each ends in "/".
    std::vector<std::string> listed;
    // The user's own, the last of `listed`.
    std::string own;
};

// The folders for a program in `programFolder`, with the user's own folder
// read from the environment now.
TranslationFolders translationFoldersOf(const std::string& programFolder);

// The "&User defined" menu's file items: every translation file of the
// folders, folder by folder, each folder in its listing order. A caption
// that an earlier folder already gave keeps its place and takes the later
// file, so the user's own table of a name stands in for an installed one and
// no caption is listed twice.
std::vector<TranslationMenuItem> listTranslationMenu(const TranslationFolders& folders);

}  // namespace sieveworks::ui
