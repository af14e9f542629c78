/*
 * Lists the translation files in a folder as menu items and makes a filter entry from a chosen
 * one. The extension search decides where a caption ends, and the path stored with the item is
 * what is later loaded.
 */
#include "filterlist/translation_menu.h"

#include "platform/files.h"

namespace sieveworks {
namespace {

// Changes A to Z only, independent of the locale.
char lowerAscii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

}  // namespace

std::size_t findTranslationExtension(std::string_view name) {
    static constexpr std::string_view kExtension = ".udt";
    // Adding on the left avoids an unsigned wrap for names shorter than the extension. The scan
    // runs from the left, so "a.udt.udt" gives 1.
    for (std::size_t at = 0; at + kExtension.size() <= name.size(); ++at) {
        bool match = true;
        for (std::size_t i = 0; i < kExtension.size() && match; ++i)
            match = lowerAscii(name[at + i]) == kExtension[i];
        if (match) return at;
    }
    return std::string_view::npos;
}

std::string translationCaption(std::string_view fileName) {
    // With no match, npos as the length makes substr return the whole name.
    return std::string(fileName.substr(0, findTranslationExtension(fileName)));
}

std::vector<TranslationMenuItem> listTranslationFiles(const std::string& programFolder) {
    std::string folder = programFolder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::vector<DirEntry> entries;
    std::vector<TranslationMenuItem> items;
    if (listDirectory(folder, entries) != ListResult::Listed) return items;
    for (const DirEntry& entry : entries) {
        // The name is tested first, so the file system is asked only about names that match.
        if (!matchesWildcard("*.udt", entry.name)) continue;
        const std::string path = folder + entry.name;
        if (!isRegularFile(path)) continue;
        items.push_back({translationCaption(entry.name), path});
    }
    return items;
}

std::unique_ptr<TUserObject> translationFromMenuItem(const TranslationMenuItem& item,
                                                     const SettingsStore& store,
                                                     TranslationStatusLine& status) {
    auto entry = std::make_unique<TUserObject>(store);
    // A file that cannot be opened has said so in the status bar, and the
    // entry is added all the same, with the defaults.
    (void)loadFromTextFile(entry->replacements, entry->fileName, item.path, status);
    return entry;
}

}  // namespace sieveworks
