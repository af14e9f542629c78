/*
 * Holds the items and a parallel vector of selection flags, and tells the view about each change
 * to the items. Both vectors must keep the same length, since an index into one is used on the
 * other. The view is told after the vectors have changed, so it finds the model up to date.
 * Selection changes are not sent to the view.
 */
#include "app/file_list_model.h"

namespace sieveworks {

void FileListModel::append(std::string item) {
    items_.push_back(std::move(item));
    selected_.push_back(false);
    view_.itemAppended(items_.back());
}

void FileListModel::append(std::vector<std::string> items) {
    const std::size_t first = items_.size();
    items_.reserve(first + items.size());
    for (std::string& item : items) items_.push_back(std::move(item));
    selected_.resize(items_.size(), false);
    // The span covers just the new items: 2 added to 3 gives indexes 3 and 4. It points into
    // items_, so it must not be kept past the next change to the list.
    view_.itemsAppended(std::span<const std::string>(items_).subspan(first));
}

void FileListModel::clear() {
    items_.clear();
    selected_.clear();
    view_.cleared();
}

void FileListModel::setSelection(const std::vector<int>& selected) {
    // Starts from nothing selected, so the given indexes replace the old selection instead of
    // adding to it.
    selected_.assign(items_.size(), false);
    for (const int index : selected) {
        if (index >= 0 && index < count()) selected_[index] = true;
    }
}

std::vector<int> FileListModel::selection() const {
    std::vector<int> result;
    for (int index = 0; index < count(); ++index) {
        if (selected_[index]) result.push_back(index);
    }
    return result;
}

int FileListModel::selectedCount() const {
    int selected = 0;
    for (const bool isSelected : selected_) selected += isSelected ? 1 : 0;
    return selected;
}

int FileListModel::lastSelected() const {
    for (int index = count() - 1; index >= 0; --index) {
        if (selected_[index]) return index;
    }
    return -1;
}

int FileListModel::removeSelected() {
    int removed = 0;
    // Going backwards keeps the indexes still to be visited valid. With 1 and 3 selected, 3 goes
    // first and 1 still names the same item; the view gets the same order and can delete row by
    // row.
    for (int index = count() - 1; index >= 0; --index) {
        if (!selected_[index]) continue;
        items_.erase(items_.begin() + index);
        selected_.erase(selected_.begin() + index);
        view_.itemRemoved(index);
        ++removed;
    }
    return removed;
}

}  // namespace sieveworks
