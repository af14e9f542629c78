// pnUserPanel: the translation grid with its buttons beside it, Open and
// Save (picture buttons), Reset and All, Clear and All, and Reverse. The
// buttons run the commands of filterlist/translation_table.h over the grid
// and the main window. Open and Save ask for a file in the window's dialogs,
// set to translation files; a file that stops loading or saving with a
// message shows it in an error box, as does a malformed escape that stops
// Reverse.
//
// The Save dialog proposes the entry's file when its folder can be written
// to, and otherwise the user's own translation folder (made when missing):
// an installed table lies in a folder the user cannot write.
#pragma once

#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <string>

#include "app/front_end.h"
#include "filterlist/translation_table.h"
#include "ui/translation_grid.h"

namespace sieveworks::ui {

class TranslationPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit TranslationPanel(QWidget* parent);

    // `saveFolder` is where a table without a writable folder is saved.
    void connectCommands(TranslationPanelHost& host, MessageBoxes& boxes, FileDialogs& dialogs,
                         std::string saveFolder);

    TranslationGridWidget* userReplacement;
    QToolButton* loadUserDefined;
    QToolButton* saveUserDefined;
    QPushButton* resetTranslationButton;
    QPushButton* resetAllTranslationsButton;
    QPushButton* clearTranslationButton;
    QPushButton* clearAllTranslationsButton;
    QPushButton* invertTranslationButton;

  private:
    void openClicked();
    void saveClicked();
    void reverseClicked();

    TranslationPanelHost* host_ = nullptr;
    MessageBoxes* boxes_ = nullptr;
    FileDialogs* dialogs_ = nullptr;
    std::string saveFolder_;
};

// The name the Save dialog starts with for a table last loaded from or saved
// to `fileName`: that file when its folder can be written to, otherwise its
// name in `saveFolder`, or `saveFolder` itself (ending in "/") for a table
// from no file.
std::string proposedTranslationName(const std::string& fileName, const std::string& saveFolder);

}  // namespace sieveworks::ui
