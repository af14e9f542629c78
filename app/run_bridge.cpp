/*
 * Passes a run's questions, texts, problems and clipboard phases straight to the main window,
 * keeping no state of its own.
 */
#include "app/run_bridge.h"

#include "app/main_window_model.h"

namespace sieveworks {

Answer RunBridge::askUser(const std::string& question) {
    return window_.frontEnd_.boxes.ask(BoxKind::Confirmation, question);
}

void RunBridge::statusBarText(const std::string& text) { window_.reporting_.statusBarText(text); }

void RunBridge::beginClipboardRun() { window_.beginClipboardRun(); }

void RunBridge::endClipboardRun() { window_.endClipboardRun(); }

void RunBridge::reportProblem(const Problem& problem) { window_.reporting_.report(problem); }

void RunBridge::reduceThreadcount(ProcessingThread& run) {
    // The window goes first, so its own handling is done before the host can react.
    window_.runEnded(run);
    host_.reduceThreadcount(run);
}

}  // namespace sieveworks
