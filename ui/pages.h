// The three pages of the main window as widgets: what is on them and how it
// is laid out. The main window connects them to the model.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>
#include <array>

#include "app/file_options.h"
#include "ui/editor_area.h"
#include "ui/file_list_box.h"
#include "ui/filter_list_box.h"

namespace sieveworks::ui {

// "&Filter list": the list box on the left, the editor area on the right.
class FiltersPage final : public QWidget {
    Q_OBJECT
  public:
    explicit FiltersPage(QWidget* parent);

    FilterListBox* listBox;
    EditorArea* editorArea;
    QPlainTextEdit* generalPanel;  // pnOtherPanel's help text
};

// "Files to &Process": the wildcard edit above the file list, the buttons in
// a column on the right.
class FilesPageWidget final : public QWidget {
    Q_OBJECT
  public:
    explicit FilesPageWidget(QWidget* parent);

    QLineEdit* newFile;
    FileListBox* fileList;
    QPushButton* addButton;
    QPushButton* browseButton;
    QPushButton* viewButton;
    QToolButton* loadFromFileButton;
    QToolButton* saveToFileButton;
};

// "File &Options": the four check boxes, the binary files group and the
// text encoding group.
class OptionsPage final : public QWidget {
    Q_OBJECT
  public:
    explicit OptionsPage(QWidget* parent);

    // Shows `options` without reporting it back.
    void showOptions(const FileOptions& options);
    // What the controls show.
    FileOptions shown() const;

    QCheckBox* testMode;
    QCheckBox* promptEachFile;
    QCheckBox* retainDateTime;
    QCheckBox* recurseSubs;
    QGroupBox* skipBinary;
    std::array<QRadioButton*, 3> skipBinaryChoices;
    QButtonGroup* skipBinaryGroup;
    QGroupBox* textEncoding;
    std::array<QRadioButton*, kTextEncodingChoices.size()> textEncodingChoices;
    QButtonGroup* textEncodingGroup;

  signals:
    // The user changed a choice.
    void changed();
};

}  // namespace sieveworks::ui
