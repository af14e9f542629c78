/*
 * Keeps the owned items, the view's lines and the selected index in step. An insert, remove or
 * move changes the vector first, then tells the view about the line, and corrects and announces
 * the selection last, so during lineInserted and lineRemoved selected() still gives the old index.
 * Editing follows the shownInPanel mark on an item, independently of the selection.
 */
#include "app/filter_list_model.h"

#include <stdexcept>

namespace sieveworks {

void FilterListModel::select(int index) {
    if (index < 0 || index >= count()) index = -1;
    if (index == selected_) return;
    selected_ = index;
    view_.selectionChanged(selected_);
}

void FilterListModel::insert(int index, std::unique_ptr<TListObject> item) {
    if (!item) throw std::invalid_argument("a filter list line needs an item");
    if (index < 0 || index > count()) throw std::out_of_range("filter list insert position");
    // Read while `item` still owns the object, which the next line moves into the list.
    std::string text = item->title();
    lines_.insert(lines_.begin() + index, Line{text, std::move(item)});
    view_.lineInserted(index, text);
    // Selection 2 with an insert at 2 becomes 3, still the same item. With nothing selected, -1 is
    // below every valid index and stays.
    if (selected_ >= index) {
        ++selected_;
        view_.selectionChanged(selected_);
    }
}

void FilterListModel::remove(int index) {
    if (index < 0 || index >= count()) throw std::out_of_range("filter list line");
    lines_.erase(lines_.begin() + index);
    view_.lineRemoved(index);
    if (selected_ == index) {
        selected_ = -1;
        view_.selectionChanged(selected_);
    } else if (selected_ > index) {
        --selected_;
        view_.selectionChanged(selected_);
    }
}

void FilterListModel::move(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count())
        throw std::out_of_range("filter list move");
    if (from == to) return;
    Line line = std::move(lines_[from]);
    lines_.erase(lines_.begin() + from);
    view_.lineRemoved(from);
    const std::string text = line.text;
    lines_.insert(lines_.begin() + to, std::move(line));
    view_.lineInserted(to, text);
    if (selected_ == from) {
        selected_ = -1;
    } else {
        // `to` counts positions in the finished list. Moving 3 to 1 with 2 selected gives 3;
        // moving 1 to 3 with 2 selected gives 1.
        if (selected_ > from) --selected_;
        if (selected_ >= to) ++selected_;
    }
    view_.selectionChanged(selected_);
}

void FilterListModel::clear() {
    while (!lines_.empty()) remove(count() - 1);
}

void FilterListModel::commitEditedEntry() {
    for (int index = 0; index < count(); ++index) {
        Line& line = lines_[index];
        // Found by its mark, so the edited item is committed even after the selection has moved
        // elsewhere.
        if (!line.item->shownInPanel) continue;
        line.item->shownInPanel = false;
        line.item->panelToObject(panels_, store());
        line.text = line.item->title();
        view_.lineTextChanged(index, line.text);
        return;
    }
}

void FilterListModel::showSelectedEntry() {
    // Must come first: objectToPanel below fills the same panels the pending edits are read from.
    commitEditedEntry();
    if (selected_ < 0 && count() >= 2) select(1);
    if (selected_ < 0) return;
    TListObject& shown = *lines_[selected_].item;
    shown.shownInPanel = true;
    shown.objectToPanel(panels_);
}

std::vector<const TListObject*> FilterListModel::entries() const {
    std::vector<const TListObject*> result;
    // count() is signed, so an empty list gives the bound -1 and no entries. The pointers stay
    // owned by the list.
    for (int index = 1; index < count() - 1; ++index) result.push_back(lines_[index].item.get());
    return result;
}

std::vector<std::string> FilterListModel::titles() const {
    std::vector<std::string> result;
    result.reserve(lines_.size());
    for (const Line& line : lines_) result.push_back(line.item->title());
    return result;
}

}  // namespace sieveworks
