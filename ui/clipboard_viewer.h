// The "&Clipboard viewer" of the "&Tools" menu: a small window of its own
// showing the clipboard's text, read-only, kept current as the clipboard
// changes, with its length in characters below it.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

namespace sieveworks::ui {

class ClipboardViewer final : public QWidget {
    Q_OBJECT
  public:
    // A window of its own that closes with `owner`.
    explicit ClipboardViewer(QWidget* owner);

    QPlainTextEdit* text;
    QLabel* length;

  private:
    void showClipboard();
};

}  // namespace sieveworks::ui
