// Seven of the eight panels of the editor area as widgets: what is on each
// and how it is laid out (the translation panel is translation_panel.h).
// Each control is named after the control of the design it stands for. The
// panels report nothing themselves; EditorArea fills them for the entries and
// connects the user's edits to the model.
//
// Memos are read-only, take no focus (Tab passes them by) and take no drops.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

#include "ui/choice_group.h"
#include "ui/entry_text_box.h"
#include "ui/number_field.h"

namespace sieveworks::ui {

// A read-only memo with word-wrapped text; CR LF shows as a line break.
class PanelMemo final : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit PanelMemo(QWidget* parent);
    void setMemoText(std::string_view text);
};

// pnOtherPanel: the general help text.
class GeneralPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit GeneralPanel(QWidget* parent);
    PanelMemo* Memo1;
};

// pnDescPanel: the description of an entry without parameters.
class DescriptionPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit DescriptionPanel(QWidget* parent);
    PanelMemo* filterDescription;
};

// pnNumberPanel: one number with the caption, hint and description that the
// entry sets.
class NumberPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit NumberPanel(QWidget* parent);
    QLabel* numberLabel;
    NumberField* numberField;
    PanelMemo* numberPanelDescription;
};

// pnStringPanel: one text with the caption, hint and description that the
// entry sets.
class StringPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit StringPanel(QWidget* parent);
    QLabel* stringLabel;
    EntryTextBox* stringField;
    PanelMemo* stringPanelDescription;
};

// pnLineNumberPanel.
class LineNumberPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit LineNumberPanel(QWidget* parent);
    QLabel* Label2;
    NumberField* firstLineNumber;
    QLabel* Label3;
    NumberField* lineNumberIncrement;
};

// pnSearchPanel: the two texts with their decoded lengths beside them, the
// two flags, and the red warning when the lengths differ.
class SearchPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit SearchPanel(QWidget* parent);
    QLabel* searchStringLabel;
    EntryTextBox* searchString;
    QLabel* lengthLabel;
    QLabel* searchStringLength;
    QLabel* replaceStringLabel;
    EntryTextBox* replaceString;
    QLabel* Label1;
    QLabel* replaceStringLength;
    QCheckBox* caseSensitiveMatch;
    QCheckBox* wholeWord;
    QLabel* mismatchWarning;
};

// pnEOLPanel: the input and output line feeds, the fixed record length on
// the "Fixed length" line, and "&Remove bad EOLs".
class EOLPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit EOLPanel(QWidget* parent);
    ChoiceGroup* convertFrom;
    NumberField* fixedLineLength;
    ChoiceGroup* convertTo;
    QCheckBox* removeExtraneous;
};

// The general panel's help text as it is shown: the design's lines joined,
// each line that ends in a space running on into the next, an empty line
// parting paragraphs.
QString generalPanelText();

}  // namespace sieveworks::ui
