// The main window as the command line drives it: entries go in through the
// filter list page as the menu commands put them, file patterns through the
// files page, and runs start as Go starts them.
#pragma once

#include <optional>

#include "app/main_window_model.h"
#include "run/command_line.h"

namespace sieveworks {

class ModelCommandLineHost : public CommandLineHost {
  public:
    // `jobs`, when given, replaces the "Jobs" setting for every run.
    explicit ModelCommandLineHost(MainWindowModel& window, std::optional<int> jobs = std::nullopt)
        : window_(window), jobs_(jobs) {}

    void setInteractive(bool interactive) override { window_.state().interactive = interactive; }
    void setQuitWhenDone() override { window_.state().quitWhenDone = true; }
    void addFilter(std::unique_ptr<TListObject> entry) override;
    void resetFilterList() override;
    void clearFileList() override;
    std::vector<std::string> fileSpecs() const override { return window_.fileList().items(); }
    void testThenAdd(const std::string& spec) override { window_.filesPage().testThenAdd(spec); }
    void processFile(const std::string& fileName) override {
        window_.filesPage().processFile(fileName);
    }
    void loadFilterList(const std::string& path) override {
        window_.document().loadFilterList(path);
    }
    std::string filterListFileName() const override { return window_.state().filterListFileName; }
    void setFilterListFileName(const std::string& name) override {
        window_.state().filterListFileName = name;
    }
    void setApplicationTitle() override { window_.state().setApplicationTitle(); }
    void setFilterListChanged(bool changed) override {
        window_.state().setFilterListChanged(changed);
    }
    void statusBarText(const std::string& text) override {
        window_.reporting().statusBarText(text);
    }
    void statusBarProblem(const Problem& problem) override {
        window_.reporting().statusBarProblem(problem);
    }
    void logError(const std::string& message) override { window_.reporting().logError(message); }
    std::unique_ptr<TFilter> assembleChain(const BuildContext& context) override {
        return window_.create_filters(context);
    }
    // With the model's jobs(), or with `jobs` when the host was given it.
    void startRun(const std::vector<std::string>& specs, const ChainFactory& chains,
                  const RunOptions& options) override;
    const SettingsStore& settings() const override { return window_.store(); }

  private:
    MainWindowModel& window_;
    std::optional<int> jobs_;
};

}  // namespace sieveworks
