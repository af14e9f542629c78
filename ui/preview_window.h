// The preview window, "Sieveworks: Preview": a window of its own beside the
// main window that shows what app/preview_model.h computes and nothing else.
//
// At the top the sample's source (the selected file, the first file of a
// run, the clipboard, a typed text; the text box shows only for the last) and
// what the model says about the sample; then two tabs: "Text" with the
// "Before" and "After" panes, one row per line pair, changed rows marked, and
// "Bytes" with both sides in hex, one above the other, since a hex line is
// as wide as a pane. The panes of either tab scroll together.
// Under them the model's summary line.
//
// Live: while the window is shown a timer asks the model to refresh every
// kRefreshInterval; the model starts a new preview only when what it would
// show has changed, and the newer supersedes the older on the worker. Since
// the comparison reads the entries and the panel as they are, every kind of
// change is caught (a menu command, a drag, a panel edit, an option, a file
// list loaded) without the other widgets telling the preview anything.
//
// The place, size and source are kept in the settings: read when the window
// is made, written when it is hidden or closed.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "app/preview_model.h"
#include "app/preview_settings.h"

namespace sieveworks::ui {

class PreviewWindow final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kRefreshInterval = 50;  // ms

    PreviewWindow(MainWindowModel& model, RunWindow& windowThread, SettingsStore store,
                  QWidget* parent);
    ~PreviewWindow() override;

    PreviewModel& preview() { return *preview_; }

    // The controls, for tests and the screenshots.
    std::array<QRadioButton*, 4> sourceButtons;
    QPlainTextEdit* typedText;
    QLabel* notice;
    QTabWidget* views;
    QPlainTextEdit* before;
    QPlainTextEdit* after;
    QPlainTextEdit* beforeBytes;
    QPlainTextEdit* afterBytes;
    QLabel* summary;

  protected:
    // Hints are status tips, shown in the main window's status bar.
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void showResult(const PreviewResult& result);
    void showBytes();
    // Shows `text` in a pane, the blocks of changed rows marked full width.
    void showRows(QPlainTextEdit* edit, const QString& text, const std::vector<bool>& changed);
    void saveSettings();

    MainWindowModel& model_;
    SettingsStore store_;
    std::unique_ptr<PreviewModel> preview_;
    QTimer refreshTimer_;
    bool bytesShown_ = false;  // the Bytes tab shows the current result
    // What each pane shows now, so that a side that did not change is not
    // set again.
    struct Shown {
        bool valid = false;
        QString text;
        std::vector<bool> changed;
    };
    std::map<QPlainTextEdit*, Shown> shown_;
};

}  // namespace sieveworks::ui
