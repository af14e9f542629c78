/*
 * Shows one row per byte value, with two fixed columns and one editable cell for the replacement.
 * Text typed into a cell is written through on each keystroke, which raises itemChanged and from
 * there `touched`. Cells set by setCell() also keep their exact bytes beside the displayed text,
 * and cell() returns those bytes for as long as the display is unchanged. Cursor moves are steered
 * to the editable column, so a row's number serves as its byte value throughout.
 */
#include "ui/translation_grid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "ui/design_scale.h"
#include "ui/panel_text.h"
#include "ui/panel_texts.h"
#include "ui/qt_text.h"

namespace sieveworks::ui {

namespace {

// The bytes a cell was set to, and the text shown for them.
constexpr int kBytesRole = Qt::UserRole;
// Compared with the cell's text to tell whether it still shows what setCell() put there.
constexpr int kShownRole = Qt::UserRole + 1;

// The cell editor: frameless, to fit the grid's rows, and writing every
// keystroke through to its cell.
class CellEditorDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setFrame(false);
            edit->setAcceptDrops(false);
            // commitData is a non-const signal and createEditor() is const, hence the cast.
            // textEdited comes from the user's edits and not from setText(), so filling the editor
            // does not commit anything.
            auto* self = const_cast<CellEditorDelegate*>(this);
            connect(edit, &QLineEdit::textEdited, self,
                    [self, edit] { emit self->commitData(edit); });
        }
        return editor;
    }
};

// Leaves out the editable flag, so none of the grid's edit triggers opens an editor on these
// cells.
QTableWidgetItem* fixedItem(const QString& text, const QPalette& palette) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setBackground(palette.button());
    item->setForeground(palette.buttonText());
    return item;
}

}  // namespace

TranslationGridWidget::TranslationGridWidget(QWidget* parent)
    : QTableWidget(kGridCells, 3, parent) {
    QStringList headers;
    for (const std::string_view header : kGridHeaders) headers.push_back(toQt(header));
    setHorizontalHeaderLabels(headers);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // CurrentChanged opens the editor as soon as the current cell moves, so Tab and the arrow keys
    // lead straight into typing.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setAcceptDrops(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegateForColumn(kCellColumn, new CellEditorDelegate(this));

    // The design's 16-pixel rows and 32, 33 and 129-pixel columns, scaled,
    // and never narrower than what they hold.
    const DesignScale scale(fontMetrics());
    const QFontMetrics& metrics = fontMetrics();
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Takes the larger of the scaled design height and the font's height plus 4: with 18 and a
    // font 17 high, rows are 21.
    verticalHeader()->setDefaultSectionSize(std::max(scale.height(16), metrics.height() + 4));
    setColumnWidth(kValueColumn,
                   std::max({scale.width(32), metrics.horizontalAdvance(headers[0]) + padding,
                             metrics.horizontalAdvance(QStringLiteral("255")) + padding}));
    setColumnWidth(kCharacterColumn,
                   std::max({scale.width(33), metrics.horizontalAdvance(headers[1]) + padding,
                             metrics.horizontalAdvance(QStringLiteral("\\255")) + padding}));
    setColumnWidth(kCellColumn,
                   std::max(scale.width(129), metrics.horizontalAdvance(headers[2]) + padding));

    const QPalette shown = palette();
    for (int b = 0; b < kGridCells; ++b) {
        QTableWidgetItem* value = fixedItem(QString::number(b), shown);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(b, kValueColumn, value);
        setItem(b, kCharacterColumn, fixedItem(byteCharacter(b), shown));
        setItem(b, kCellColumn, new QTableWidgetItem);
    }

    connect(this, &QTableWidget::cellClicked, this, &TranslationGridWidget::touched);
    connect(this, &QTableWidget::itemChanged, this, &TranslationGridWidget::touched);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // The fixed columns take no edits: a click there lands in the cell
        // of its row, keeping the selection the click made.
        if (row >= 0 && column != kCellColumn) {
            // This raises currentCellChanged again with the editable column, and that inner call
            // emits `touched`. Returning here keeps it from being emitted twice.
            setCurrentCell(row, kCellColumn, QItemSelectionModel::NoUpdate);
            return;
        }
        emit touched();
    });
}

// Converting bytes to display text may lose some of them, so untouched text gives back the stored
// bytes and only changed text is converted. A cell that was never set has empty text and no stored
// data, which compare equal and give an empty string.
std::string TranslationGridWidget::cell(int byteValue) const {
    const QTableWidgetItem* shown = item(byteValue, kCellColumn);
    const QString text = shown->text();
    if (text == shown->data(kShownRole).toString()) {
        return shown->data(kBytesRole).toByteArray().toStdString();
    }
    return fromQt(text);
}

void TranslationGridWidget::setCell(int byteValue, std::string_view text) {
    // Keeps the three changes below from raising itemChanged, so `touched` is not emitted for text
    // set by the program.
    const QSignalBlocker blocker(this);
    QTableWidgetItem* shown = item(byteValue, kCellColumn);
    const QString display = bytesToQt(text);
    shown->setData(kBytesRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    shown->setData(kShownRole, display);
    shown->setText(display);
}

bool TranslationGridWidget::isSelected(int byteValue) const {
    // A selection, when there is one, decides alone, even if the current row lies outside it. The
    // current row counts only when nothing is selected.
    if (selectionModel()->hasSelection()) {
        return selectionModel()->rowIntersectsSelection(byteValue, QModelIndex());
    }
    return currentRow() == byteValue;
}

// Makes Tab and Shift+Tab go row by row instead of cell by cell. With no current row, row is -1:
// Tab then goes to row 0, and Shift+Tab gets an invalid index.
QModelIndex TranslationGridWidget::moveCursor(CursorAction action,
                                              Qt::KeyboardModifiers modifiers) {
    const int row = currentRow();
    switch (action) {
        case MoveNext:
            // At either end Tab leaves the grid.
            return row + 1 < rowCount() ? model()->index(row + 1, kCellColumn) : QModelIndex();
        case MovePrevious:
            return row > 0 ? model()->index(row - 1, kCellColumn) : QModelIndex();
        default: {
            // Other moves keep the row Qt picks but land in the editable column, so Left and Right
            // stay where they are.
            const QModelIndex moved = QTableWidget::moveCursor(action, modifiers);
            return moved.isValid() ? model()->index(moved.row(), kCellColumn) : moved;
        }
    }
}

}  // namespace sieveworks::ui
