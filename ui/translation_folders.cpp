/*
 * Works out the folders searched for translation files, then merges what they hold into one menu
 * list in which a later folder can replace the path behind a caption.
 */
#include "ui/translation_folders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace sieveworks::ui {

namespace {

std::string withSlash(std::string folder) {
    // An empty name becomes "/", so with HOME unset the user's data folder is "/.local/share/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string userDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return withSlash(dataHome);
    const char* home = std::getenv("HOME");
    return withSlash(home ? home : "") + ".local/share/";
}

}  // namespace

TranslationFolders translationFoldersOf(const std::string& programFolder) {
    TranslationFolders folders;
    const std::string program = withSlash(programFolder);
    folders.own = userDataFolder() + "Marrowgate/Sieveworks/translations/";
    // The program's folder is the running file's real folder (no links in
    // it), so ".." can be resolved by the text alone.
    const std::string data =
        std::filesystem::path(program + "../share/sieveworks/").lexically_normal().string();
    // For a program in "/usr/bin" the second folder comes out as "/usr/share/sieveworks/".
    folders.listed = {program, withSlash(data), folders.own};
    return folders;
}

std::vector<TranslationMenuItem> listTranslationMenu(const TranslationFolders& folders) {
    std::vector<TranslationMenuItem> items;
    for (const std::string& folder : folders.listed) {
        for (TranslationMenuItem& found : listTranslationFiles(folder)) {
            // Compares with everything gathered so far, so a caption repeated within one folder is
            // merged as well.
            auto same = std::find_if(items.begin(), items.end(), [&](const auto& item) {
                return item.caption == found.caption;
            });
            if (same == items.end()) {
                items.push_back(std::move(found));
            } else {
                // Only the path is replaced; the item keeps its position in the menu.
                same->path = std::move(found.path);
            }
        }
    }
    return items;
}

}  // namespace sieveworks::ui
