// The commands of the "&Filter list" page: entries added from the menus,
// the list's selection, Remove and Remove All, reordering by dragging, and the
// editor panel's change events that mark the list as changed.
//
// A new entry goes in before the selected line ("<input>" selected counts as
// line 1, no selection appends) and is neither selected nor shown. Entries
// that are added, removed or moved, panel values that differ from their
// entry, and user edits of the search texts mark the list changed; a reset
// clears the mark. Every handler runs on the window thread.
#pragma once

#include <memory>
#include <string>

#include "app/filter_list_model.h"
#include "app/page_host.h"
#include "app/reporting.h"
#include "app/window_state.h"
#include "filterlist/translation_menu.h"

namespace sieveworks {

class FilterListPage {
  public:
    FilterListPage(FilterListModel& list, WindowState& state, Reporting& reporting,
                   MessageBoxes& boxes, PageHost& host)
        : list_(list), state_(state), reporting_(reporting), boxes_(boxes), host_(host) {}

    void addFilter(std::unique_ptr<TListObject> entry);
    // The two fixed lines with "<output>" selected, the filter list page in
    // front, the list unchanged.
    void resetFilterList();

    // Menu commands; the tag is the entry's kind.
    void EndofLine1Click();
    void addDescriptionFilter(int tag);
    void Tabstospaces1Click(int tag);
    void Searchandreplace1Click();
    void AddLinenumbers1Click();
    void Lineprefix1Click(int tag);
    void Userdefinedtranslation1Click();
    // A translation file's item of the "&User defined" menu. A file that
    // stops with a message adds nothing and reports it through logError.
    void translationMenuItemClick(const TranslationMenuItem& item);

    // The user selected `index` (-1 for none).
    void ListBox1Click(int index);
    // Only an entry can be removed; the line that follows it is selected.
    void removeButtonClick();
    void removeAllButtonClick();

    void ListBox1StartDrag();
    // Whether a drop on the line `targetIndex` (-1 over no line) is taken:
    // only an entry dragged from this list onto an entry.
    bool ListBox1DragOver(bool fromListBox1, int targetIndex) const;
    // Moves the dragged (selected) entry to `targetIndex`. A drop that
    // ListBox1DragOver would refuse, or onto the dragged line itself, does
    // nothing.
    void ListBox1DragDrop(bool fromListBox1, int targetIndex);
    // After a drop selects the moved entry and marks the list; after a
    // cancelled drag changes nothing.
    void ListBox1EndDrag();

    // A user edit of a panel control other than the search texts.
    void fieldChanged();
    void convertFromClick();
    void EOLdimming();
    // Either search text changed; `editedByUser` when the user has edited
    // either of them since the program last set its text.
    void searchStringChange(bool editedByUser);

  private:
    FilterListModel& list_;
    WindowState& state_;
    Reporting& reporting_;
    MessageBoxes& boxes_;
    PageHost& host_;
    int droppedAt_ = -1;
};

}  // namespace sieveworks
