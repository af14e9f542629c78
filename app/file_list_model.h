// The file list, fileList, without its widget: text items (wildcards and
// paths, duplicates allowed) in the order added, and which of them are
// selected. The widget owns the selection and reports it; removing items
// removes their selection with them.
#pragma once

#include <string>
#include <vector>

#include "app/front_end.h"

namespace sieveworks {

class FileListModel {
  public:
    explicit FileListModel(FileListView& view) : view_(view) {}

    const std::vector<std::string>& items() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }

    void append(std::string item);
    // Appends all of `items` in their order and shows them in one go.
    void append(std::vector<std::string> items);
    void clear();

    // Indexes outside the list are ignored.
    void setSelection(const std::vector<int>& selected);
    std::vector<int> selection() const;
    int selectedCount() const;
    // The highest selected index, -1 when none is selected.
    int lastSelected() const;
    // Deletes the selected items from the last to the first; returns how many.
    int removeSelected();

  private:
    FileListView& view_;
    std::vector<std::string> items_;
    std::vector<bool> selected_;
};

}  // namespace sieveworks
