// userReplacement, the translation grid of the user-defined panel: a header
// row "Num", "Char", "Replacement Text" and one row per byte value 0 to 255
// with the value, the byte as its character and the editable cell in
// printable form. Only the third column can be edited, and its editor opens
// on the current cell (Tab and Backtab move it a row down or up); several
// rows can be selected. Cells keep their bytes until the user edits them
// (panel_text.h), and an edit reaches the cell with every keystroke, so a
// commit never misses what the editor shows.
//
// Setting a cell reports nothing. What the user does in the grid (a click, a
// move to another cell, an edit) raises touched(), the grid's change event.
#pragma once

#include <QTableWidget>

#include "filterlist/translation_table.h"

namespace sieveworks::ui {

class TranslationGridWidget final : public QTableWidget, public TranslationGrid {
    Q_OBJECT
  public:
    static constexpr int kValueColumn = 0;
    static constexpr int kCharacterColumn = 1;
    static constexpr int kCellColumn = 2;

    explicit TranslationGridWidget(QWidget* parent);

    std::string cell(int byteValue) const override;
    void setCell(int byteValue, std::string_view text) override;
    // A row that is selected; with no row selected, the current row.
    bool isSelected(int byteValue) const override;

  signals:
    void touched();

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

}  // namespace sieveworks::ui
