// The user-defined translation table without its widgets: the default cells,
// the entry's title, and the commands of the translation panel (Reset, Reset
// all, Clear, Clear all, Reverse, Open, Save) over a grid and the main window
// as interfaces.
//
// Reset, Reset all, Clear and Clear all change only the grid; the entry takes
// the grid at the next commit. Reverse commits first and then rewrites the
// selected entry's table, so the grid is refilled from it. Every command runs
// on the window thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "filterlist/editor_panels.h"
#include "filterlist/translation_file.h"
#include "filterlist/user_object.h"

namespace sieveworks {

// Each cell the printable form of its own byte: a table that changes nothing.
TranslationCells identityTranslation();

// "User defined translation" for a table from no file; otherwise the file name
// without its folder, less its first ".udt" in any letter case, and
// " - User defined translation".
std::string translationTitle(std::string_view fileName);

// TUserObject's side of translation files, as translation_file.h describes
// them: the entry's cells and its fileName.
bool loadFromTextFile(TUserObject& entry, const std::string& path, TranslationStatusLine& status);
bool saveToTextFile(TUserObject& entry, const std::string& path, TranslationStatusLine& status);

// What TUserObject's value constructor (the command line's "/U=") loads with:
// a file that cannot be opened leaves the blank table and says so in the
// status bar; a bad line throws TranslationFileError.
TUserObject::TableLoader translationFileLoader(TranslationStatusLine& status);

// The translation grid on the user-defined panel as its buttons see it: the
// editable third column by byte value 0 to 255, in printable form, and which
// rows are selected.
class TranslationGrid {
  public:
    virtual ~TranslationGrid() = default;
    virtual std::string cell(int byteValue) const = 0;
    virtual void setCell(int byteValue, std::string_view text) = 0;
    virtual bool isSelected(int byteValue) const = 0;
};

// The grid of the editor panels, with the selection that EditorPanels does
// not carry supplied by the widget.
class PanelTranslationGrid final : public TranslationGrid {
  public:
    PanelTranslationGrid(EditorPanels& panels, std::function<bool(int)> isSelected)
        : panels_(panels), isSelected_(std::move(isSelected)) {}
    std::string cell(int byteValue) const override { return panels_.gridCell(byteValue); }
    void setCell(int byteValue, std::string_view text) override {
        panels_.setGridCell(byteValue, text);
    }
    bool isSelected(int byteValue) const override { return isSelected_(byteValue); }

  private:
    EditorPanels& panels_;
    std::function<bool(int)> isSelected_;
};

// The main window, as the translation panel's commands need it.
class TranslationPanelHost : public TranslationStatusLine {
  public:
    // A warning box with Yes, No and Cancel; true only for Yes.
    virtual bool confirmWarning(const std::string& question) = 0;
    virtual void setFilterListChanged(bool changed) = 0;
    virtual void commitEditedEntry() = 0;
    virtual void showSelectedEntry() = 0;
    // The selected line's entry when it is a user-defined translation.
    virtual TUserObject* selectedUserObject() = 0;
    virtual void rebuildUserDefinedMenu() = 0;
};

void resetSelectedTranslations(TranslationGrid& grid, TranslationPanelHost& host);
void resetAllTranslations(TranslationGrid& grid, TranslationPanelHost& host);
void clearSelectedTranslations(TranslationGrid& grid, TranslationPanelHost& host);
void clearAllTranslations(TranslationGrid& grid, TranslationPanelHost& host);

// Swaps bytes and replacements: where row n of the grid gives byte c, the
// table afterwards turns c into n, the highest n winning for a c that several
// rows give; a byte that no row gives is deleted. Every row must give exactly
// one byte: the first that does not stops Reverse with "Replacement for cell
// <n> must be a single character" in the status bar, and a malformed group
// throws ConversionError, both before anything changes. The filter list is
// marked changed when the table comes out different, so that the reversed
// table is not lost on closing.
void reverseTranslation(TranslationGrid& grid, TranslationPanelHost& host);

// The panel's open button, once the user has chosen `path`: shows "Opening "
// + path, loads the file into the selected entry and refills the grid from
// it (edits pending in the grid give way to the file). A load that stops with
// a message throws TranslationFileError and leaves the grid as it was. The
// filter list is marked changed when the entry's cells changed.
void openTranslation(const std::string& path, TranslationGrid& grid, TranslationPanelHost& host);

// The panel's save button, once the user has chosen `path`: shows "Saving to
// " + path, writes the grid as shown (edits not yet committed included) for
// the selected entry, and rebuilds the "&User defined" menu.
void saveTranslation(const std::string& path, const TranslationGrid& grid,
                     TranslationPanelHost& host);

}  // namespace sieveworks
