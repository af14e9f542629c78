// A one-line text box of the editor panels: it shows an entry's text and
// gives it back byte for byte until the user edits it (panel_text.h). Setting
// the text raises no textChanged, so only the user's edits are reported, and
// it clears isModified(), which then tells whether the user has edited the
// box since the program last set it.
#pragma once

#include <QLineEdit>
#include <string>
#include <string_view>

#include "ui/panel_text.h"

namespace sieveworks::ui {

class EntryTextBox final : public QLineEdit {
    Q_OBJECT
  public:
    explicit EntryTextBox(QWidget* parent);

    void setBytes(std::string_view bytes);
    std::string bytes() const { return kept_.read(text()); }

  private:
    KeptText kept_;
};

}  // namespace sieveworks::ui
