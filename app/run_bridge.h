// The RunWindow that the main window hands to its runs. The host (the front
// end's RunWindow) carries calls over to the window thread, makes progress
// windows and gives the clipboard; the main window answers the rest itself:
// questions go to its message boxes, status texts and errors to its status
// bar and logError, clipboard runs to its Clipboard button, and a run's
// end to its reduceThreadcount. The host then hears of that end too, through
// its own reduceThreadcount, once the model has counted it (a console program
// waits for its runs that way); the host's statusBarText, reportProblem,
// beginClipboardRun, endClipboardRun and askUser are not used.
#pragma once

#include "run/run_window.h"

namespace sieveworks {

class MainWindowModel;

class RunBridge final : public RunWindow {
  public:
    RunBridge(RunWindow& host, MainWindowModel& window) : host_(host), window_(window) {}

    void invoke(const std::function<void()>& call) override { host_.invoke(call); }
    void post(std::function<void()> call) override { host_.post(std::move(call)); }
    ProgressView& createProgressView(ProcessingThread& run) override {
        return host_.createProgressView(run);
    }
    Clipboard& clipboard() override { return host_.clipboard(); }

    Answer askUser(const std::string& question) override;
    void statusBarText(const std::string& text) override;
    void beginClipboardRun() override;
    void endClipboardRun() override;
    void reportProblem(const Problem& problem) override;
    void reduceThreadcount(ProcessingThread& run) override;

  private:
    RunWindow& host_;
    MainWindowModel& window_;
};

}  // namespace sieveworks
