/*
 * Carries out the translation panel's commands on the grid, the selected entry and the translation
 * files. Reset and clear rewrite grid cells only, leaving the entry to a later commit. Reverse and
 * open change the selected entry and then have it shown, while save writes what the grid holds.
 * Changes are signalled to the host through its filter-list flag.
 */
#include "filterlist/translation_table.h"

#include "filterlist/translation_menu.h"
#include "filters/printable.h"

namespace sieveworks {
namespace {

// Built with a count of one, so byte 0 gives a one-byte string and not an empty one.
std::string byteText(int byteValue) { return std::string(1, static_cast<char>(byteValue)); }

std::string identityCell(int byteValue) { return toPrintable(byteText(byteValue)); }

// `cell` is called with the row's byte value and returns its new text; rows outside the selection
// are not touched when `selectedOnly` is set.
template <typename Cell>
void setRows(TranslationGrid& grid, bool selectedOnly, Cell cell) {
    for (int b = 0; b < kGridCells; ++b) {
        if (!selectedOnly || grid.isSelected(b)) grid.setCell(b, cell(b));
    }
}

// Cell writes may raise the grid's change events; while the entry's own
// cells are being shown they are no user edit.
class FillingGrid {
  public:
    // Remembers the earlier flag instead of assuming false, so a guard inside another one does not
    // end the outer one early. The destructor restores it on an exception too.
    explicit FillingGrid(TUserObject& entry) : entry_(entry), was_(entry.updatingPanel) {
        entry_.updatingPanel = true;
    }
    ~FillingGrid() { entry_.updatingPanel = was_; }
    FillingGrid(const FillingGrid&) = delete;
    FillingGrid& operator=(const FillingGrid&) = delete;

  private:
    TUserObject& entry_;
    bool was_;
};

TranslationCells gridCells(const TranslationGrid& grid) {
    TranslationCells cells;
    for (int b = 0; b < kGridCells; ++b) cells[static_cast<std::size_t>(b)] = grid.cell(b);
    return cells;
}

}  // namespace

TranslationCells identityTranslation() {
    TranslationCells cells;
    for (int b = 0; b < kGridCells; ++b) cells[static_cast<std::size_t>(b)] = identityCell(b);
    return cells;
}

std::string translationTitle(std::string_view fileName) {
    static constexpr std::string_view kTitle = "User defined translation";
    if (fileName.empty()) return std::string(kTitle);
    const std::size_t slash = fileName.rfind('/');
    // The folder is removed before the extension is looked for, so a ".udt" in a folder name does
    // not matter: "/x.udt/Rot13.udt" gives "Rot13 - User defined translation".
    std::string name(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
    const std::size_t extension = findTranslationExtension(name);
    // Removes just the four characters of the extension and keeps what follows: "a.udt.bak"
    // becomes "a.bak".
    if (extension != std::string::npos) name.erase(extension, 4);
    return name + " - " + std::string(kTitle);
}

bool loadFromTextFile(TUserObject& entry, const std::string& path, TranslationStatusLine& status) {
    return loadFromTextFile(entry.replacements, entry.fileName, path, status);
}

bool saveToTextFile(TUserObject& entry, const std::string& path, TranslationStatusLine& status) {
    return saveToTextFile(entry.replacements, entry.fileName, path, status);
}

TUserObject::TableLoader translationFileLoader(TranslationStatusLine& status) {
    // Holds `status` by reference, so the status line must outlive the returned loader. A
    // TranslationFileError passes through to whoever calls it.
    return [&status](TUserObject& entry, const std::string& path) {
        loadFromTextFile(entry, path, status);
    };
}

void resetSelectedTranslations(TranslationGrid& grid, TranslationPanelHost& host) {
    setRows(grid, true, identityCell);
    host.setFilterListChanged(true);
}

void resetAllTranslations(TranslationGrid& grid, TranslationPanelHost& host) {
    // Refusing leaves both the grid and the changed flag as they were.
    if (!host.confirmWarning("Reset all translations - are you sure?")) return;
    host.setFilterListChanged(true);
    setRows(grid, false, identityCell);
}

void clearSelectedTranslations(TranslationGrid& grid, TranslationPanelHost& host) {
    host.setFilterListChanged(true);
    setRows(grid, true, [](int) { return std::string(); });
}

void clearAllTranslations(TranslationGrid& grid, TranslationPanelHost& host) {
    if (!host.confirmWarning("Clear all translations - are you sure?")) return;
    host.setFilterListChanged(true);
    setRows(grid, false, [](int) { return std::string(); });
}

// Turns the table round: if cell 65 gives "B", cell 66 of the result gives "A". The grid is
// checked in full before the commit, so a cell that does not decode to exactly one byte stops the
// command with the entry untouched.
void reverseTranslation(TranslationGrid& grid, TranslationPanelHost& host) {
    std::array<unsigned char, 256> gives{};
    for (int n = 0; n < kGridCells; ++n) {
        const std::string bytes = fromPrintable(grid.cell(n));
        if (bytes.size() != 1) {
            host.statusBarProblem({Severity::Error, "Replacement for cell " + std::to_string(n) +
                                                        " must be a single character"});
            return;
        }
        gives[static_cast<std::size_t>(n)] = static_cast<unsigned char>(bytes[0]);
    }
    // Taken before the commit, so that grid edits the commit brings in count
    // as a change too.
    const TUserObject* before = host.selectedUserObject();
    const TranslationCells previous = before ? before->replacements : TranslationCells();
    host.commitEditedEntry();

    std::array<std::string, 256> inverse;
    // Runs upwards, so the highest cell wins when several give the same byte: if 65 and 66 both
    // give 66, the result for 66 is byte 66. A byte that no cell gives keeps an empty string.
    for (int n = 0; n < kGridCells; ++n) inverse[gives[static_cast<std::size_t>(n)]] = byteText(n);
    // Asked for again because the commit may have changed which entry is selected. The old pointer
    // is from here on only compared, not followed.
    TUserObject* entry = host.selectedUserObject();
    if (!entry) return;
    for (std::size_t m = 0; m < inverse.size(); ++m)
        entry->replacements[m] = toPrintable(inverse[m]);
    const bool changed = before != entry || entry->replacements != previous;
    host.showSelectedEntry();
    if (changed) host.setFilterListChanged(true);
}

void openTranslation(const std::string& path, TranslationGrid& grid, TranslationPanelHost& host) {
    TUserObject* entry = host.selectedUserObject();
    if (!entry) return;
    host.statusBarText("Opening " + path);
    // A copy, since the load writes into the entry's own table and the comparison below needs the
    // old cells.
    const TranslationCells previous = entry->replacements;
    // A load that stops with a message leaves the grid as it was; the next
    // commit puts it back into the table, so only a complete load counts as
    // a change.
    loadFromTextFile(*entry, path, host);
    {
        // Keeps the cell writes from counting as user edits. After a file that could not be
        // opened, this puts the entry's unchanged cells back into the grid.
        const FillingGrid filling(*entry);
        for (int b = 0; b < kGridCells; ++b)
            grid.setCell(b, entry->replacements[static_cast<std::size_t>(b)]);
    }
    if (entry->replacements != previous) host.setFilterListChanged(true);
}

void saveTranslation(const std::string& path, const TranslationGrid& grid,
                     TranslationPanelHost& host) {
    TUserObject* entry = host.selectedUserObject();
    if (!entry) return;
    host.statusBarText("Saving to " + path);
    // Takes the cells from the grid, so edits not yet committed are saved too; of the entry itself
    // only the file name changes.
    saveToTextFile(gridCells(grid), entry->fileName, path, host);
    // Lets a newly saved file appear in the menu. It also runs when the file could not be created,
    // but not when the save throws.
    host.rebuildUserDefinedMenu();
}

}  // namespace sieveworks
