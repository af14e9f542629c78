// The commands of the "&Tools" and "&Help" menus: documents shipped with the
// program, small desktop applications, the web and mail entries, and the
// About box. Each reports in the status bar as SpawnApp does: the command's
// text and its target, then, when the desktop could not do it, "Error: ",
// the target, " - " and the shell's text for the failure. No box is shown
// for a failure.
//
// Linux has no standard clipboard viewer, so "&Clipboard viewer" opens the
// program's own window. The other three tools start the first program of
// their list that is found on PATH; with none found the target named in the
// error is the list's first.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/reporting.h"
#include "app/shell_execute.h"

namespace sieveworks {

struct MenuItem;

// What the commands need of the front end besides the shell.
class HelpHost {
  public:
    virtual ~HelpHost() = default;
    // Shows the clipboard viewer window (made on first use, raised later).
    virtual void showClipboardViewer() = 0;
    // An information box with OK; returns once it is closed.
    virtual void showInformation(const std::string& text) = 0;
};

// The programs a tool's tag starts, in the order they are tried; empty for a
// tag that names no program (the clipboard viewer among them).
std::span<const ProgramCommand> toolPrograms(int tag);

// The document a help tag opens ("ReadMe.Txt" for the user manual), empty
// for a tag that names none.
std::string_view helpDocument(int tag);

// The address a web or mail tag opens, as the build sets it: the web page,
// or "mailto:" and the support address. Empty when the build gives none.
std::string helpAddress(int tag);

// A file shipped with the program: beside the program when it is there,
// otherwise in "../share/sieveworks/" beside the program's folder when it
// is there (an installed program), otherwise the path beside the program.
// `programFolder` ends with "/".
std::string shippedFilePath(const std::string& programFolder, std::string_view name);

// The folder of the files shipped with the program: "../share/sieveworks/"
// beside the program's folder when it exists (an installed program),
// otherwise the program's folder itself (a build, which copies them there).
std::string shippedFolder(const std::string& programFolder);

class HelpCommands {
  public:
    HelpCommands(Reporting& reporting, ShellExecute& shell, HelpHost& host,
                 std::string programFolder)
        : reporting_(reporting),
          shell_(shell),
          host_(host),
          programFolder_(std::move(programFolder)) {}

    // By the item's tag: open a document, a web page or a mail message, or
    // start an application. Any other tag does nothing.
    void Usermanual1Click(int tag);
    // Status "message + target", then the target opened through the shell.
    void SpawnApp(const std::string& message, const std::string& target);
    // The information box "Sieveworks v3.2".
    void About1Click();

  private:
    template <typename Action>
    void spawn(const std::string& message, const std::string& target, Action action);
    void startTool(int tag);

    Reporting& reporting_;
    ShellExecute& shell_;
    HelpHost& host_;
    std::string programFolder_;
};

// Carries out a "&Tools" or "&Help" item; false for any other item.
bool runHelpMenuCommand(HelpCommands& commands, const MenuItem& item);

}  // namespace sieveworks
