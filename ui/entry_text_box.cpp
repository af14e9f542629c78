#include "ui/entry_text_box.h"

#include <QSignalBlocker>

namespace sieveworks::ui {

EntryTextBox::EntryTextBox(QWidget* parent) : QLineEdit(parent) {
    // Dropped files go to the file list, never into an entry's text.
    setAcceptDrops(false);
}

void EntryTextBox::setBytes(std::string_view bytes) {
    const QSignalBlocker blocker(this);
    setText(kept_.show(bytes));
}

}  // namespace sieveworks::ui
