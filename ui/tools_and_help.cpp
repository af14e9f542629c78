/*
 * Connects the help commands to the shell, and creates the clipboard viewer at its first showing,
 * reusing it until its QPointer goes null.
 */
#include "ui/tools_and_help.h"

namespace sieveworks::ui {

ToolsAndHelp::ToolsAndHelp(QWidget* window, Reporting& reporting, QtMessageBoxes& boxes,
                           std::string programFolder)
    : window_(window),
      boxes_(boxes),
      shell_(starter_),
      commands_(reporting, shell_, *this, std::move(programFolder)) {}

void ToolsAndHelp::showClipboardViewer() {
    if (!viewer_) viewer_ = new ClipboardViewer(window_);
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
}

}  // namespace sieveworks::ui
