// The main window without widgets, driven by a front end through the
// interfaces of front_end.h. It is composed of the filter list (its model,
// its page's commands and its document commands), the file list (its model
// and its page's commands), the file options, the window's state and
// settings and the report, and it keeps what lies between them: the pages
// and the bottom buttons, the runs started by Go and Clipboard, and closing.
//
// Everything here runs on the window thread, the thread that the run host
// carries the runs' calls over to. A run started here builds its chains at
// its start and copies the file list and the options, so the lists may change
// while it goes on. Runs report back to the model until they end, so the
// model must outlive them: closing the window does not wait for runs, and a
// front end that destroys the model first has to wait for them itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/button_rules.h"
#include "app/file_list_model.h"
#include "app/file_options.h"
#include "app/files_page.h"
#include "app/filter_list_document.h"
#include "app/filter_list_model.h"
#include "app/filter_list_page.h"
#include "app/front_end.h"
#include "app/page_host.h"
#include "app/reporting.h"
#include "app/run_bridge.h"
#include "app/window_state.h"
#include "filterlist/build_context.h"
#include "filterlist/translation_table.h"
#include "run/run_options.h"
#include "settings/settings_store.h"

namespace sieveworks {

enum class RunButton { beginButton, clipboardButton };

enum class CloseAction { closeAndFree, doNotClose };

// What the front end does with its window after closeRequested.
enum class CloseStep {
    stay,              // the user kept the window
    destroyNow,        // settings written; no run is under way
    destroyWhenEnded,  // the runs were cancelled; wait for whenRunsEnded
};

class MainWindowModel final : private PageHost {
  public:
    MainWindowModel(const FrontEnd& frontEnd, SettingsStore store);
    MainWindowModel(const MainWindowModel&) = delete;
    MainWindowModel& operator=(const MainWindowModel&) = delete;

    // What window creation does here: the state reset, the settings read,
    // the title, the standard status text, a new filter list (so the model
    // never runs without its two fixed lines), the buttons and the "&User
    // defined" menu. The uninstall entry, the desktop shortcut and accepting
    // dropped files are the front end's.
    void FormCreate();
    // Whether the window may close; asks to save a changed list unless the
    // command line asked to quit when done. Runs under way are not waited for.
    CloseAction FormClose();

    // The one way to close the window: asks the close question (FormClose),
    // and when the window goes, cancels every run under way and writes the
    // settings (not after a confirmed uninstall) once the last run has ended.
    // A run cut off by closing is a cancelled run: its original is kept.
    CloseStep closeRequested();
    // After a confirmed uninstall the settings are gone and stay so.
    void setUninstalled() { uninstalled_ = true; }
    bool closing() const { return closing_; }

    // The runs the model started that have not ended yet. Cancelling asks
    // each to stop at its next chunk or file.
    int runsUnderWay() const { return static_cast<int>(runs_.size()); }
    void cancelAllRuns();
    // Called once, on the window thread, when no run is under way any more
    // (at once when none is).
    void whenRunsEnded(std::function<void()> call);

    // getRegistry and saveRegistry over the settings store given at creation.
    void getRegistry();
    void saveRegistry();

    WindowState& state() { return state_; }
    const WindowState& state() const { return state_; }
    Reporting& reporting() { return reporting_; }
    FilterListModel& filterList() { return filterList_; }
    const FilterListModel& filterList() const { return filterList_; }
    FilterListPage& filterPage() { return filterPage_; }
    FilterListDocument& document() { return document_; }
    FileListModel& fileList() { return fileList_; }
    const FileListModel& fileList() const { return fileList_; }
    FilesPage& filesPage() { return filesPage_; }
    const FilesPage& filesPage() const { return filesPage_; }
    const SettingsStore& store() const { return store_; }

    // The "File &Options" page. The front end writes the user's choices here;
    // the model shows what it changes itself (getRegistry). The text encoding
    // holds for the entries' remembered texts at once and for the runs that
    // Go and Clipboard start.
    FileOptions options;

    Page activePage() const { return page_; }
    // A tab clicked, or the page changed by the window: makes it active and
    // runs TabsChange.
    void selectPage(Page page);
    void TabsChange();
    void prevButtonClick();
    void nextButtonClick();
    // Ctrl+Tab and Ctrl+Shift+Tab, which wrap around.
    void nextPageShortcut() { selectPage(nextPageWrapping(page_)); }
    void previousPageShortcut() { selectPage(previousPageWrapping(page_)); }

    void checkButtonsEnableStatus() override;
    const ButtonStates& buttons() const { return buttons_; }
    // The Clipboard button is off while any clipboard run is under way; each
    // run's end (on every path) counts it back.
    void beginClipboardRun();
    void endClipboardRun();

    // On the page shown: the filter list's or the file list's. The Delete key
    // in either list runs removeButtonClick too.
    void removeButtonClick();
    void removeAllButtonClick();
    // The Enter key in a control that does not take it: Add on "Files to
    // &Process", otherwise Clipboard when that is enabled.
    void enterPressed();

    // Go and Clipboard. A list that builds no stage reports "No filters
    // specified", a text with a malformed escape its message, both through
    // logError, and no run starts. Go converts up to jobs() files at once.
    void beginButtonClick(RunButton sender);
    // Raise threadCount and start a run, over files with the chains of
    // `chains` (Go and the command line's run switch come here) or over the
    // clipboard with `chain`.
    void startRun(const std::vector<std::string>& fileSpecs, const ChainFactory& chains,
                  const RunOptions& options);
    void startClipboardRun(std::unique_ptr<TFilter> chain);
    // How many files a run converts at the same time: the store's "Jobs"
    // value, by default the number of cores but at most 8, in 1 to
    // kMaxJobs; read at every run.
    int jobs() const;
    // Commits and shows the edited entry, then builds the chain with
    // `context` (Go and Clipboard give the options' text encoding, the command
    // line its own); null when no entry makes a stage. Throws ConversionError
    // for a malformed escape.
    std::unique_ptr<TFilter> create_filters(const BuildContext& context);
    // A run has ended; the last one to end while the command line asked to
    // quit when done ends the program.
    void reduceThreadcount();
    // A run of the model's has ended: forgotten, then counted.
    void runEnded(ProcessingThread& run);

    // The application's hint event: the hint of what is under the mouse.
    void ShowHint(const std::string& hint) { reporting_.statusBarText(hint); }

    // The printed report's lines, in order.
    std::vector<std::string> reportLines() const;

    // The main window as the translation panel's commands see it.
    TranslationPanelHost& translationHost() { return translationHost_; }

  private:
    class TranslationHost final : public TranslationPanelHost {
      public:
        explicit TranslationHost(MainWindowModel& window) : window_(window) {}
        void statusBarText(const std::string& text) override;
        void statusBarProblem(const Problem& problem) override;
        bool confirmWarning(const std::string& question) override;
        void setFilterListChanged(bool changed) override;
        void commitEditedEntry() override;
        void showSelectedEntry() override;
        TUserObject* selectedUserObject() override;
        void rebuildUserDefinedMenu() override;

      private:
        MainWindowModel& window_;
    };

    void showPage(Page page) override { selectPage(page); }

    FrontEnd frontEnd_;
    SettingsStore store_;
    WindowState state_;
    Reporting reporting_;
    FilterListModel filterList_;
    FileListModel fileList_;
    FilterListPage filterPage_;
    FilesPage filesPage_;
    FilterListDocument document_;
    RunBridge runBridge_;
    TranslationHost translationHost_;
    ButtonStates buttons_;
    int clipboardRuns_ = 0;
    std::vector<ProcessingThread*> runs_;  // each releases itself after runEnded
    std::vector<std::function<void()>> whenRunsEnded_;
    bool uninstalled_ = false;
    bool closing_ = false;
    Page page_ = Page::filtersTab;

    friend class RunBridge;
};

}  // namespace sieveworks
