// The desktop program's side of its runs (RunWindow): the window thread's
// queue, a progress window per run over files, and the window system's
// clipboard. The main window model answers the runs' questions, status texts
// and problems itself (app/run_bridge.h), so those calls are not used here.
#pragma once

#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clipboard.h"
#include "platform/utf8.h"
#include "run/file_label.h"
#include "run/run_window.h"
#include "ui/design_scale.h"
#include "ui/window_thread_queue.h"

namespace sieveworks::ui {

// QClipboard's text, converted at this boundary by the program's text
// encoding as it is at each call; used on the window thread.
class QtClipboard final : public Clipboard {
  public:
    explicit QtClipboard(std::function<TextEncoding()> textEncoding)
        : textEncoding_(std::move(textEncoding)) {}

    void clear() override;
    std::string text() const override;
    void setText(std::string_view text) override;

  private:
    std::function<TextEncoding()> textEncoding_;
};

// The progress window of one run over files. Cancel (or Escape) asks the run
// to stop; once the run has ended the button is OK and only closes the
// window. Closing it, by the button or the close box, only hides it; the run
// goes on unseen.
class ProgressDialog final : public QDialog, public ProgressView {
    Q_OBJECT
  public:
    ProgressDialog(QWidget* parent, ProcessingThread& run);

    void showStatus(const std::string& text) override;
    void showFileProgress(int percent) override;
    void showProcessed(int count) override;
    void showSkipped(int count) override;
    void showCurrentFile(const FilePath& path, int taskPercent) override;
    void finishProgressWindow() override;

    bool finished() const { return run_ == nullptr; }
    // Asks the run to stop, as Cancel does; nothing once it has ended.
    void cancelRun();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void showPath();
    void placeOnScreen(const DesignScale& scale);

    ProcessingThread* run_;
    QLabel* fileName_;  // made before path_, which measures with its font
    TFileLabel path_;
    QLabel* processed_;
    QLabel* skipped_;
    QProgressBar* fileProgress_;
    QProgressBar* taskProgress_;
    QPushButton* button_;
    QLabel* status_;
};

class RunHost final : public RunWindow {
  public:
    // Progress windows open over `window`; the clipboard's text is in
    // `textEncoding` (UTF-8 when none is given).
    explicit RunHost(QWidget* window, std::function<TextEncoding()> textEncoding = {})
        : window_(window),
          clipboard_(textEncoding ? std::move(textEncoding) : [] { return TextEncoding::Utf8; }) {}

    void invoke(const std::function<void()>& call) override { queue_.invoke(call); }
    void post(std::function<void()> call) override { queue_.post(std::move(call)); }
    ProgressView& createProgressView(ProcessingThread& run) override;
    Answer askUser(const std::string&) override { return Answer::Cancel; }
    void statusBarText(const std::string&) override {}
    void beginClipboardRun() override {}
    void endClipboardRun() override {}
    void reportProblem(const Problem&) override {}
    void reduceThreadcount(ProcessingThread&) override { ++runsEnded_; }
    Clipboard& clipboard() override { return clipboard_; }

    int runsEnded() const { return runsEnded_; }
    // Asks every run over files that is still under way to stop.
    void cancelRuns();
    const std::vector<std::unique_ptr<ProgressDialog>>& progressWindows() const {
        return progress_;
    }

  private:
    QWidget* window_;
    WindowThreadQueue queue_;
    QtClipboard clipboard_;
    std::vector<std::unique_ptr<ProgressDialog>> progress_;
    int runsEnded_ = 0;
};

}  // namespace sieveworks::ui
