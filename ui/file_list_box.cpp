#include "ui/file_list_box.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>

#include "app/main_window_model.h"
#include "ui/qt_text.h"

namespace sieveworks::ui {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every change of the selection counts as a click in the list, as a
    // click or an arrow key would: the model copies the last selected item
    // into the wildcard edit.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!model_) return;
        model_->filesPage().setFileSelection(selectedRows());
        model_->filesPage().fileListClick();
    });
}

void FileListBox::itemAppended(const std::string& text) {
    const QSignalBlocker blocker(this);
    addItem(pathToQt(text));
}

void FileListBox::itemRemoved(int index) {
    const QSignalBlocker blocker(this);
    delete takeItem(index);
}

void FileListBox::cleared() {
    const QSignalBlocker blocker(this);
    clear();
}

std::vector<int> FileListBox::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && model_) {
        model_->removeButtonClick();
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace sieveworks::ui
