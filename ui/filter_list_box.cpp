/*
 * Keeps a list widget and the model's filter list in step. Changes from the model come in through
 * the FilterListView methods with the widget's signals blocked; row changes, the Delete key and
 * drags go out to the model, which decides what becomes of them. A drag begins in startDrag,
 * passes through the enter, move and drop events while exec runs, and is closed by dragEnded once
 * exec returns.
 */
#include "ui/filter_list_box.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalBlocker>

#include "app/main_window_model.h"
#include "ui/qt_text.h"

namespace sieveworks::ui {

namespace {
// The drag carries nothing another program could use: the model knows which
// line is dragged (the selected one).
const QString kDragFormat = QStringLiteral("application/x-sieveworks-filter-line");
}  // namespace

QString FilterListBox::shown(const std::string& title) const {
    // Titles hold entry texts, which are in the program's text encoding.
    return textToQt(title, model_ ? model_->options.textEncoding : TextEncoding::Utf8);
}

FilterListBox::FilterListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // This follows the current row, so arrow keys report as clicks do, while a click on the line
    // already current reports nothing. The row is -1 when no line is current.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (model_) model_->filterPage().ListBox1Click(row);
    });
}

void FilterListBox::lineInserted(int index, const std::string& text) {
    const QSignalBlocker blocker(this);
    insertItem(index, shown(text));
}

void FilterListBox::lineRemoved(int index) {
    const QSignalBlocker blocker(this);
    // takeItem hands the item over to the caller, so it must be deleted here; for an index out of
    // range it gives null, which delete ignores.
    delete takeItem(index);
}

void FilterListBox::lineTextChanged(int index, const std::string& text) {
    const QSignalBlocker blocker(this);
    if (QListWidgetItem* line = item(index)) line->setText(shown(text));
}

void FilterListBox::selectionChanged(int index) {
    const QSignalBlocker blocker(this);
    // An index outside the list, such as -1 or 3 in a list of three lines, means no selection.
    if (index < 0 || index >= count()) {
        setCurrentRow(-1);
        clearSelection();
    } else {
        setCurrentRow(index);
    }
}

void FilterListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && model_) {
        model_->removeButtonClick();
        return;
    }
    QListWidget::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags FilterListBox::selectionCommand(const QModelIndex& index,
                                                                    const QEvent*) const {
    return index.isValid() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate;
}

// Gives -1 for a point beside the lines; the drag methods pass that on to the model as it is.
int FilterListBox::lineAt(const QPoint& position) const {
    const QModelIndex index = indexAt(position);
    return index.isValid() ? index.row() : -1;
}

void FilterListBox::dragStarted() {
    if (model_) model_->filterPage().ListBox1StartDrag();
}

bool FilterListBox::acceptsDrop(const QPoint& position, bool fromThisList) const {
    return model_ && model_->filterPage().ListBox1DragOver(fromThisList, lineAt(position));
}

void FilterListBox::dropAt(const QPoint& position, bool fromThisList) {
    if (model_) model_->filterPage().ListBox1DragDrop(fromThisList, lineAt(position));
}

void FilterListBox::dragEnded() {
    if (model_) model_->filterPage().ListBox1EndDrag();
}

void FilterListBox::startDrag(Qt::DropActions) {
    if (!model_ || currentRow() < 0) return;
    dragStarted();
    auto* data = new QMimeData;
    data->setData(kDragFormat, QByteArray::number(currentRow()));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // exec returns when the drag is over, whether dropped or cancelled, so dragEnded follows in
    // both cases.
    drag->exec(Qt::MoveAction);
    dragEnded();
}

void FilterListBox::dragEnterEvent(QDragEnterEvent* event) {
    // Entering checks only that the drag is this list's own; whether a given line takes it is
    // asked anew at each move.
    if (event->source() == this && event->mimeData()->hasFormat(kDragFormat)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void FilterListBox::dragMoveEvent(QDragMoveEvent* event) {
    if (acceptsDrop(event->position().toPoint(), event->source() == this)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void FilterListBox::dropEvent(QDropEvent* event) {
    dropAt(event->position().toPoint(), event->source() == this);
    // The model has moved the line; the drag must not remove anything.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

}  // namespace sieveworks::ui
