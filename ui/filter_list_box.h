// ListBox1: the filter list's widget. It shows what the model's filter list
// holds (FilterListView, updated under a signal blocker so that nothing is
// reported back) and reports what the user does: a line clicked, the Delete
// key, a line dragged onto another.
//
// Dragging goes through the model's drag protocol: ListBox1StartDrag when the
// drag starts, ListBox1DragOver while it hovers, ListBox1DragDrop on a drop
// and ListBox1EndDrag when it ends, dropped or not. The widget never moves a
// line itself.
#pragma once

#include <QListWidget>
#include <functional>

#include "app/front_end.h"

namespace sieveworks {
class MainWindowModel;
}

namespace sieveworks::ui {

class FilterListBox final : public QListWidget, public FilterListView {
    Q_OBJECT
  public:
    explicit FilterListBox(QWidget* parent);

    // Set once the model exists; until then the widget reports nothing.
    void setModel(MainWindowModel* model) { model_ = model; }

    void lineInserted(int index, const std::string& text) override;
    void lineRemoved(int index) override;
    void lineTextChanged(int index, const std::string& text) override;
    void selectionChanged(int index) override;

    // The steps of a drag of the selected line, as the drag events take them;
    // public so that tests can drive a drag where the platform has no drag
    // and drop (a synthetic drop names no source).
    void dragStarted();
    bool acceptsDrop(const QPoint& position, bool fromThisList) const;
    void dropAt(const QPoint& position, bool fromThisList);
    void dragEnded();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A line stays selected until another is: a click beside the lines or a
    // Ctrl+click on the selected line changes nothing, as the model holds.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    int lineAt(const QPoint& position) const;
    QString shown(const std::string& title) const;

    MainWindowModel* model_ = nullptr;
};

}  // namespace sieveworks::ui
