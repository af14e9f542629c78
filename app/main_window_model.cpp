#include "app/main_window_model.h"

#include "app/report.h"
#include "app/window_settings.h"
#include "filterlist/chain_assembly.h"
#include "filters/printable.h"
#include "platform/files.h"
#include "run/processing_thread.h"
#include "settings/std_registry.h"

namespace sieveworks {

MainWindowModel::MainWindowModel(const FrontEnd& frontEnd, SettingsStore store)
    : frontEnd_(frontEnd),
      store_(std::move(store)),
      state_(frontEnd.window),
      reporting_(state_, frontEnd.boxes, frontEnd.status),
      filterList_(frontEnd.filterList, frontEnd.panels, store_, options.textEncoding),
      fileList_(frontEnd.fileList),
      filterPage_(filterList_, state_, reporting_, frontEnd.boxes, *this),
      filesPage_(fileList_, reporting_, frontEnd.boxes, frontEnd.dialogs, frontEnd.window, *this),
      document_(filterList_, filterPage_, fileList_, state_, reporting_, frontEnd.boxes,
                frontEnd.dialogs, *this),
      runBridge_(frontEnd.runHost, *this),
      translationHost_(*this) {}

void MainWindowModel::FormCreate() {
    state_.interactive = true;
    state_.setFilterListChanged(false);
    state_.threadCount = 0;
    state_.quitWhenDone = false;
    getRegistry();
    state_.filterListFileName.clear();
    state_.setApplicationTitle();
    reporting_.statusBarStandardText();
    filterPage_.resetFilterList();
    checkButtonsEnableStatus();
    frontEnd_.window.rebuildUserDefinedMenu();
}

CloseAction MainWindowModel::FormClose() {
    if (!state_.filterListChanged() || state_.quitWhenDone) return CloseAction::closeAndFree;
    switch (frontEnd_.boxes.ask(BoxKind::Confirmation,
                                "Filter list has changed. Save it before exiting?")) {
        case Answer::Yes:
            document_.Savefilterlist1Click();
            return state_.filterListChanged() ? CloseAction::doNotClose : CloseAction::closeAndFree;
        case Answer::No:
            return CloseAction::closeAndFree;
        case Answer::Cancel:
            break;
    }
    return CloseAction::doNotClose;
}

CloseStep MainWindowModel::closeRequested() {
    if (closing_) return CloseStep::destroyWhenEnded;
    if (FormClose() == CloseAction::doNotClose) return CloseStep::stay;
    closing_ = true;
    const bool waiting = !runs_.empty();
    cancelAllRuns();
    whenRunsEnded([this] {
        if (!uninstalled_) saveRegistry();
    });
    return waiting ? CloseStep::destroyWhenEnded : CloseStep::destroyNow;
}

void MainWindowModel::cancelAllRuns() {
    for (ProcessingThread* run : runs_) run->cancel();
}

void MainWindowModel::whenRunsEnded(std::function<void()> call) {
    if (runs_.empty()) {
        call();
        return;
    }
    whenRunsEnded_.push_back(std::move(call));
}

void MainWindowModel::runEnded(ProcessingThread& run) {
    std::erase(runs_, &run);
    reduceThreadcount();
    if (!runs_.empty()) return;
    // A call may start nothing new here, but take no chances with the list.
    std::vector<std::function<void()>> calls;
    calls.swap(whenRunsEnded_);
    for (const auto& call : calls) call();
}

void MainWindowModel::getRegistry() {
    const std::optional<WindowSettings> read = readWindowSettings(store_, currentDirectory());
    if (!read) return;
    options = read->options;
    frontEnd_.window.showOptions(options);
    filesPage_.showNewFile(read->fileSpec);
}

void MainWindowModel::saveRegistry() {
    saveWindowSettings(store_, WindowSettings{filesPage_.newFile(), options});
}

void MainWindowModel::selectPage(Page page) {
    page_ = page;
    frontEnd_.window.showPage(page);
    TabsChange();
}

void MainWindowModel::TabsChange() {
    setNavigationButtons(buttons_, page_);
    checkButtonsEnableStatus();
}

void MainWindowModel::prevButtonClick() {
    if (!isFirstPage(page_)) selectPage(static_cast<Page>(static_cast<int>(page_) - 1));
}

void MainWindowModel::nextButtonClick() {
    if (!isLastPage(page_)) selectPage(static_cast<Page>(static_cast<int>(page_) + 1));
}

void MainWindowModel::checkButtonsEnableStatus() {
    buttons_ = computeButtonStates(buttons_,
                                   ButtonInputs{page_, filterList_.count(), filterList_.selected(),
                                                fileList_.count(), fileList_.selectedCount()});
    if (clipboardRuns_ > 0) buttons_.clipboardEnabled = false;
    frontEnd_.window.showButtons(buttons_);
}

void MainWindowModel::beginClipboardRun() {
    ++clipboardRuns_;
    checkButtonsEnableStatus();
}

void MainWindowModel::endClipboardRun() {
    if (clipboardRuns_ > 0) --clipboardRuns_;
    checkButtonsEnableStatus();
}

void MainWindowModel::removeButtonClick() {
    if (page_ == Page::filtersTab) filterPage_.removeButtonClick();
    if (page_ == Page::filesTab) filesPage_.removeFile();
}

void MainWindowModel::removeAllButtonClick() {
    if (page_ == Page::filtersTab) filterPage_.removeAllButtonClick();
    if (page_ == Page::filesTab) filesPage_.removeAllButtonClick();
}

void MainWindowModel::enterPressed() {
    if (page_ == Page::filesTab) {
        filesPage_.addButtonClick();
    } else if (buttons_.clipboardEnabled) {
        beginButtonClick(RunButton::clipboardButton);
    }
}

void MainWindowModel::beginButtonClick(RunButton sender) {
    std::unique_ptr<TFilter> chain;
    const BuildContext context{options.textEncoding};
    try {
        chain = create_filters(context);
    } catch (const ConversionError& error) {
        reporting_.logError(error.what());
        return;
    }
    if (!chain) {
        reporting_.logError("No filters specified");
        return;
    }
    if (sender == RunButton::clipboardButton) {
        startClipboardRun(std::move(chain));
        return;
    }
    // Every further chain comes from the entries as they are now, on this
    // thread, before the run starts.
    startRun(
        fileList_.items(),
        startingWith(std::move(chain),
                     [this, context] { return assembleChain(filterList_.entries(), context); }),
        RunOptions{.recursion = options.recursion,
                   .testMode = options.testMode,
                   .binaryFiles = static_cast<BinaryFiles>(options.skipBinary),
                   .retainDate = options.retainDate,
                   .promptEachFile = options.promptEachFile,
                   .jobs = jobs(),
                   .textEncoding = options.textEncoding});
}

void MainWindowModel::startRun(const std::vector<std::string>& fileSpecs,
                               const ChainFactory& chains, const RunOptions& runOptions) {
    std::vector<FilePath> specs;
    specs.reserve(fileSpecs.size());
    for (const std::string& spec : fileSpecs) specs.emplace_back(spec);
    ++state_.threadCount;
    runs_.push_back(ProcessingThread::start(runBridge_, std::move(specs), chains, runOptions));
}

void MainWindowModel::startClipboardRun(std::unique_ptr<TFilter> chain) {
    ++state_.threadCount;
    runs_.push_back(ProcessingThread::startClipboard(runBridge_, std::move(chain)));
}

int MainWindowModel::jobs() const {
    const int stored = regReadInteger(store_, "Jobs", defaultJobs());
    return stored < 1 ? defaultJobs() : clampJobs(stored);
}

std::unique_ptr<TFilter> MainWindowModel::create_filters(const BuildContext& context) {
    filterList_.commitEditedEntry();
    filterList_.showSelectedEntry();
    return assembleChain(filterList_.entries(), context);
}

void MainWindowModel::reduceThreadcount() {
    if (state_.threadCount < 1) return;
    --state_.threadCount;
    if (state_.threadCount == 0 && state_.quitWhenDone) frontEnd_.window.requestQuit();
}

std::vector<std::string> MainWindowModel::reportLines() const {
    return sieveworks::reportLines(state_.filterListFileName, filterList_.titles(),
                                   fileList_.items(), options);
}

void MainWindowModel::TranslationHost::statusBarText(const std::string& text) {
    window_.reporting_.statusBarText(text);
}

void MainWindowModel::TranslationHost::statusBarProblem(const Problem& problem) {
    window_.reporting_.statusBarProblem(problem);
}

bool MainWindowModel::TranslationHost::confirmWarning(const std::string& question) {
    return window_.frontEnd_.boxes.ask(BoxKind::Warning, question) == Answer::Yes;
}

void MainWindowModel::TranslationHost::setFilterListChanged(bool changed) {
    window_.state_.setFilterListChanged(changed);
}

void MainWindowModel::TranslationHost::commitEditedEntry() {
    window_.filterList_.commitEditedEntry();
}

void MainWindowModel::TranslationHost::showSelectedEntry() {
    window_.filterList_.showSelectedEntry();
}

TUserObject* MainWindowModel::TranslationHost::selectedUserObject() {
    return dynamic_cast<TUserObject*>(window_.filterList_.selectedItem());
}

void MainWindowModel::TranslationHost::rebuildUserDefinedMenu() {
    window_.frontEnd_.window.rebuildUserDefinedMenu();
}

}  // namespace sieveworks
