// Files and folders dropped on the main window from a file manager (file
// URLs, text/uri-list). A filter on the application takes every drag that
// carries local files over any widget of the window, edits and memos
// included, so a dropped file never becomes text in a control: the paths
// go to the model's filesDropped in their order, whole.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace sieveworks::ui {

class FileDropFilter final : public QObject {
    Q_OBJECT
  public:
    using Dropped = std::function<void(const std::vector<std::string>& paths)>;

    // Installs itself on the application for the life of `window`.
    FileDropFilter(QWidget* window, Dropped dropped);
    ~FileDropFilter() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    Dropped dropped_;
};

}  // namespace sieveworks::ui
