// A front end in memory for the main window model: every view keeps a copy
// of what a user would see, built only from the model's notifications, and
// the dialogs and message boxes answer from queues the test fills. Settings
// live in a temporary folder; the run host is the run tests' FakeWindow,
// whose own thread plays the window thread.
#pragma once

#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/front_end.h"
#include "app/main_window_model.h"
#include "tests/run/fake_window.h"
#include "tests/run/temp_dir.h"

namespace sieveworks::test {

class FakePanelsView final : public EditorPanels {
  public:
    FakePanelsView();

    void bringToFront(Panel panel) override { front = panel; }
    void setPanelEnabled(Panel panel, bool enabled) override { panelEnabled[panel] = enabled; }
    void setCaption(Label label, std::string_view caption) override {
        captions[label] = std::string(caption);
    }
    void setMemoText(Memo memo, std::string_view text) override { memos[memo] = std::string(text); }
    void setText(TextBox box, std::string_view text) override { texts[box] = std::string(text); }
    std::string text(TextBox box) const override { return texts.at(box); }
    void setHint(TextBox, std::string_view) override {}
    void setNumber(NumberBox box, std::int32_t value) override {
        numbers[box] = std::to_string(clampToNumberBox(box, value));
    }
    std::int32_t number(NumberBox box) const override {
        return numberBoxValue(box, numbers.at(box));
    }
    void setHint(NumberBox, std::string_view) override {}
    void setControlEnabled(NumberBox box, bool enabled) override { numberEnabled[box] = enabled; }
    void setChecked(CheckBox box, bool value) override { checks[box] = value; }
    bool checked(CheckBox box) const override { return checks.at(box); }
    void setControlEnabled(CheckBox box, bool enabled) override { checkEnabled[box] = enabled; }
    void setItemIndex(RadioGroup group, int index) override {
        items[group] = index >= 0 && index < radioGroupItemCount(group) ? index : -1;
    }
    int itemIndex(RadioGroup group) const override { return items.at(group); }
    void setGridCell(int byteValue, std::string_view text) override {
        grid.at(static_cast<std::size_t>(byteValue)) = std::string(text);
    }
    std::string gridCell(int byteValue) const override {
        return grid.at(static_cast<std::size_t>(byteValue));
    }

    Panel front = Panel::pnOtherPanel;
    std::map<Panel, bool> panelEnabled;
    std::map<Label, std::string> captions;
    std::map<Memo, std::string> memos;
    std::map<TextBox, std::string> texts;
    std::map<NumberBox, std::string> numbers;
    std::map<NumberBox, bool> numberEnabled;
    std::map<CheckBox, bool> checks;
    std::map<CheckBox, bool> checkEnabled;
    std::map<RadioGroup, int> items;
    std::array<std::string, kGridCells> grid;
};

class FakeFrontEnd final : public WindowView,
                           public FilterListView,
                           public FileListView,
                           public MessageBoxes,
                           public StatusLine,
                           public FileDialogs {
  public:
    // WindowView
    void setTitle(const std::string& text) override { title = text; }
    void showButtons(const ButtonStates& states) override { buttons = states; }
    void showPage(Page shown) override { page = shown; }
    void showWildcardText(const std::string& text) override { wildcard = text; }
    void showOptions(const FileOptions& shown) override { options = shown; }
    void bringToUser() override { ++broughtToUser; }
    void rebuildUserDefinedMenu() override { ++menuRebuilds; }
    void requestQuit() override { ++quitRequests; }

    // FilterListView
    void lineInserted(int index, const std::string& text) override;
    void lineRemoved(int index) override;
    void lineTextChanged(int index, const std::string& text) override;
    void selectionChanged(int index) override { selectedLine = index; }

    // FileListView
    void itemAppended(const std::string& text) override { files.push_back(text); }
    void itemRemoved(int index) override;
    void cleared() override { files.clear(); }

    // MessageBoxes: questions take the queued answers in turn, Cancel once
    // they are used up, so a test never goes ahead by accident.
    void showError(const std::string& message) override { errors.push_back(message); }
    Answer ask(BoxKind kind, const std::string& question) override;

    // StatusLine
    void setStatusText(const std::string& text) override { statusTexts.push_back(text); }
    std::string status() const { return statusTexts.empty() ? "" : statusTexts.back(); }

    // FileDialogs: each use takes the next queued choice; nothing queued
    // cancels.
    std::optional<std::vector<std::string>> openFiles(const FileDialogSetup& setup) override;
    std::optional<std::string> saveFile(const FileDialogSetup& setup) override;

    std::string title;
    ButtonStates buttons;
    Page page = Page::filtersTab;
    std::string wildcard;
    std::optional<FileOptions> options;
    int broughtToUser = 0;
    int menuRebuilds = 0;
    int quitRequests = 0;

    std::vector<std::string> lines;
    int selectedLine = -1;
    std::vector<std::string> files;

    std::vector<std::string> errors;
    std::vector<std::pair<BoxKind, std::string>> questions;
    std::deque<Answer> answers;
    // Runs while a question is open, before it is answered.
    std::function<void()> onQuestion;
    std::vector<std::string> statusTexts;

    std::deque<std::optional<std::vector<std::string>>> openChoices;
    std::deque<std::optional<std::string>> saveChoices;
    std::vector<FileDialogSetup> dialogsShown;
};

// A model over the fakes, created as the window creates it, with its
// settings in a folder of its own.
class ModelFixture {
  public:
    ModelFixture();
    ~ModelFixture();
    ModelFixture(const ModelFixture&) = delete;
    ModelFixture& operator=(const ModelFixture&) = delete;

    SettingsStore store() const { return SettingsStore(folder.path() + "/config/Sieveworks.json"); }
    // The list box's texts, as the model holds them.
    std::vector<std::string> modelLines() const;
    // True when the views show exactly what the model holds.
    ::testing::AssertionResult viewsAgree() const;

    // The ways into the list a test needs most.
    void addUppercase() { model.filterPage().addDescriptionFilter(5); }
    // A click on `line`; -1 leaves no line selected without a click, since
    // a click always ends with a line shown.
    void select(int line) {
        if (line < 0) {
            model.filterList().select(-1);
        } else {
            model.filterPage().ListBox1Click(line);
        }
    }

    TempDir folder;
    FakeFrontEnd ui;
    FakePanelsView panels;
    std::unique_ptr<FakeWindow> runHost = std::make_unique<FakeWindow>();
    MainWindowModel model;
};

// Changes the current directory for as long as it lives.
class CurrentDirectory {
  public:
    explicit CurrentDirectory(const std::string& path);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

  private:
    std::filesystem::path previous_;
};

}  // namespace sieveworks::test
