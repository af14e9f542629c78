// The main window of the desktop program: the menu bar, the three pages, the
// bottom buttons and the status bar, over the main window model of app/.
// The widgets show what the model holds (the model tells them through the
// views of app/front_end.h) and hand what the user does to the model's
// handlers; they keep no state of their own beside it.
//
// Hints are status tips: whatever raises one (a control or menu item under
// the mouse) goes to the model's ShowHint, which puts it in the status bar.
// No tooltips are shown. Enter in a control that does not take it itself
// reaches the window and the model's Enter rule.
//
// Files dropped from a file manager anywhere on the window go to the file
// list (ui/file_drops.h).
//
// Creating the window runs the model's FormCreate (settings read, a new
// filter list, the title, the welcome text); FormDestroy, which the
// destructor runs if nobody did before, stops the runs under way, waits for
// them and writes the settings, except after a confirmed uninstall.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/front_end.h"
#include "app/main_window_model.h"
#include "run/uninstall.h"
#include "settings/settings_store.h"
#include "ui/file_dialogs.h"
#include "ui/main_menus.h"
#include "ui/message_boxes.h"
#include "ui/pages.h"
#include "ui/preview_window.h"
#include "ui/report_printer.h"
#include "ui/run_host.h"
#include "ui/tools_and_help.h"

namespace sieveworks::ui {

struct MainWindowSetup {
    SettingsStore store;
    // The program's folder. The "&User defined" menu lists the translation
    // files in it, in ../share/sieveworks/ beside it and in the user's own
    // folder (ui/translation_folders.h).
    std::string translationFolder;
    // View: opens an item in its application; by default the desktop's.
    std::function<void(const std::string& item)> openFile = {};
    // Ends the program once control is back in the event loop; by default a
    // queued QCoreApplication::quit.
    std::function<void()> quit = {};
    // Where the "&Help" menu's documents are looked for (ending with "/").
    std::string documentFolder = programFolder();
};

class MainWindow final : public QMainWindow, public WindowView, public StatusLine {
    Q_OBJECT
  public:
    explicit MainWindow(MainWindowSetup setup);
    ~MainWindow() override;

    MainWindowModel& model() { return *model_; }
    QtMessageBoxes& boxes() { return boxes_; }
    QtFileDialogs& dialogs() { return dialogs_; }
    RunHost& runHost() { return runHost_; }
    ReportPrinter& reportPrinter() { return reportPrinter_; }
    MainMenus& menus() { return *menus_; }
    ToolsAndHelp& toolsAndHelp() { return *toolsAndHelp_; }
    // File > Preview: the preview window, made the first time and shown.
    PreviewWindow& openPreview();
    // The preview window, or null while it has never been opened.
    PreviewWindow* previewWindow() { return preview_.get(); }

    // After an uninstall that the user confirmed the settings are gone and
    // must not be written back.
    void setUninstalled() {
        uninstalled_ = true;
        model_->setUninstalled();
    }
    void FormDestroy();

    // WindowView
    void setTitle(const std::string& title) override;
    void showButtons(const ButtonStates& states) override;
    void showPage(Page page) override;
    void showWildcardText(const std::string& text) override;
    void showOptions(const FileOptions& options) override;
    void bringToUser() override;
    void rebuildUserDefinedMenu() override;
    void requestQuit() override;

    // StatusLine
    void setStatusText(const std::string& text) override;

    // The controls, for the window's own wiring and for tests.
    QTabWidget* tabs;
    FiltersPage* filtersPage;
    FilesPageWidget* filesPage;
    OptionsPage* optionsPage;
    QPushButton* removeButton;
    QPushButton* removeAllButton;
    QPushButton* prevButton;
    QPushButton* nextButton;
    QPushButton* beginButton;
    QPushButton* clipboardButton;
    QLabel* statusText;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* makeBottomPanel();
    void connectControls();
    void placeOnScreen();
    void menuItemChosen(const MenuItem& item);

    MainWindowSetup setup_;
    QtMessageBoxes boxes_;
    QtFileDialogs dialogs_;
    RunHost runHost_;
    ReportPrinter reportPrinter_{this, boxes_};
    std::unique_ptr<MainMenus> menus_;
    std::unique_ptr<MainWindowModel> model_;
    std::unique_ptr<ToolsAndHelp> toolsAndHelp_;
    std::unique_ptr<PreviewWindow> preview_;
    bool uninstalled_ = false;
    bool destroyed_ = false;
};

}  // namespace sieveworks::ui
