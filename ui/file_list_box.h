// fileList: the file list's widget, with extended selection. It shows the
// model's items (FileListView, under a signal blocker) and reports the
// user's selection, clicks and the Delete key. The selection is the
// widget's; the model hears of every change the user makes.
#pragma once

#include <QListWidget>

#include "app/front_end.h"

namespace sieveworks {
class MainWindowModel;
}

namespace sieveworks::ui {

class FileListBox final : public QListWidget, public FileListView {
    Q_OBJECT
  public:
    explicit FileListBox(QWidget* parent);

    void setModel(MainWindowModel* model) { model_ = model; }

    void itemAppended(const std::string& text) override;
    void itemRemoved(int index) override;
    void cleared() override;

    // The selected rows, in increasing order.
    std::vector<int> selectedRows() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    MainWindowModel* model_ = nullptr;
};

}  // namespace sieveworks::ui
