// The filter list box, ListBox1, without its widget: one line per item, each
// with its text and the item it owns, and a single selection (-1 for none).
// Line 0 is "<input>" and the last line "<output>" once the list has been
// reset; the lines between them are the entries, top first in processing
// order.
//
// It also keeps the editor panel protocol. At most one item is being edited,
// the one whose shownInPanel is set: commitEditedEntry writes the panel back
// into it and refreshes its line's text, showSelectedEntry commits and then
// shows the selected item (line 1 when nothing is selected).
//
// Every change is passed on to the view as it happens. The changed flag, the
// buttons and the page are the callers' business (filter_list_page.h).
//
// The entries' remembered texts are read and written in the program's text
// encoding as it is at that moment: the model follows the encoding it is
// given by reference (the main window's option).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "filterlist/list_object.h"
#include "settings/settings_store.h"

namespace sieveworks {

inline constexpr const char* kInputCaption = "<input>";
inline constexpr const char* kOutputCaption = "<output>";

class FilterListModel {
  public:
    FilterListModel(FilterListView& view, EditorPanels& panels, SettingsStore store,
                    const TextEncoding& textEncoding)
        : view_(view), panels_(panels), store_(std::move(store)), textEncoding_(textEncoding) {}

    int count() const { return static_cast<int>(lines_.size()); }
    int selected() const { return selected_; }
    // An entry: neither a fixed line nor out of range.
    bool isEntry(int index) const { return index >= 1 && index < count() - 1; }
    int entryCount() const { return count() > 2 ? count() - 2 : 0; }

    const TListObject& item(int index) const { return *lines_.at(index).item; }
    TListObject& item(int index) { return *lines_.at(index).item; }
    const std::string& lineText(int index) const { return lines_.at(index).text; }
    TListObject* selectedItem() { return selected_ >= 0 ? lines_[selected_].item.get() : nullptr; }

    // -1, or an index outside the list, selects no line.
    void select(int index);
    // A new line titled after `item`, at `index` (0 to count()); the selection
    // stays on the line it was on.
    void insert(int index, std::unique_ptr<TListObject> item);
    void append(std::unique_ptr<TListObject> item) { insert(count(), std::move(item)); }
    // Deletes the line and its item. Removing the selected line leaves none
    // selected.
    void remove(int index);
    // Takes the line out and puts it back at `to`. Moving the selected line
    // leaves none selected.
    void move(int from, int to);
    void clear();

    void commitEditedEntry();
    void showSelectedEntry();

    // The entries, top first, for building a chain or writing a file.
    std::vector<const TListObject*> entries() const;
    // Every line's item title, "<input>" and "<output>" included.
    std::vector<std::string> titles() const;

    // The settings store, its strings in the current text encoding.
    SettingsStore store() const { return store_.inEncoding(textEncoding_); }
    EditorPanels& panels() { return panels_; }

  private:
    struct Line {
        std::string text;
        std::unique_ptr<TListObject> item;
    };

    FilterListView& view_;
    EditorPanels& panels_;
    SettingsStore store_;
    const TextEncoding& textEncoding_;
    std::vector<Line> lines_;
    int selected_ = -1;
};

}  // namespace sieveworks
