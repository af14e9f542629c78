// The window's side of the "&Tools" and "&Help" commands (app/help_commands.h):
// the shell, the clipboard viewer window and the About box.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "app/help_commands.h"
#include "app/shell_execute.h"
#include "ui/clipboard_viewer.h"
#include "ui/message_boxes.h"

namespace sieveworks::ui {

class ToolsAndHelp final : public HelpHost {
  public:
    // Documents are looked for beside the program in `programFolder` (ending
    // with "/"), or where an installed program keeps them.
    ToolsAndHelp(QWidget* window, Reporting& reporting, QtMessageBoxes& boxes,
                 std::string programFolder);

    HelpCommands& commands() { return commands_; }
    ShellExecute& shell() { return shell_; }
    // The viewer once it has been opened, otherwise null.
    ClipboardViewer* clipboardViewer() const { return viewer_; }

    void showClipboardViewer() override;
    void showInformation(const std::string& text) override { boxes_.inform(text); }

  private:
    QWidget* window_;
    QtMessageBoxes& boxes_;
    DetachedProcessStarter starter_;
    ShellExecute shell_;
    HelpCommands commands_;
    QPointer<ClipboardViewer> viewer_;
};

}  // namespace sieveworks::ui
