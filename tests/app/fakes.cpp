/*
 * Holds the parts of the in-memory front end that need more than a plain assignment. The list
 * callbacks replay the model's insertions and removals on copies, the dialogs take their answers
 * from queues, and viewsAgree() compares the copies with the model, so a notification that is
 * missing or has a wrong index shows up as a difference.
 */
#include "tests/app/fakes.h"

#include <gtest/gtest.h>

namespace sieveworks::test {

// Gives the controls a starting state before the model exists. The getters read with map::at,
// which throws for a missing key, so a control the model may read before writing needs an entry
// here.
FakePanelsView::FakePanelsView() {
    for (const Panel panel :
         {Panel::pnOtherPanel, Panel::pnDescPanel, Panel::pnNumberPanel, Panel::pnStringPanel,
          Panel::pnLineNumberPanel, Panel::pnSearchPanel, Panel::pnEOLPanel, Panel::pnUserPanel}) {
        panelEnabled[panel] = panel == Panel::pnOtherPanel;
    }
    for (const Label label : {Label::numberLabel, Label::stringLabel, Label::mismatchWarning}) {
        captions[label] = "";
    }
    captions[Label::searchStringLength] = "0";
    captions[Label::replaceStringLength] = "0";
    for (const TextBox box : {TextBox::stringField, TextBox::searchString, TextBox::replaceString})
        texts[box] = "";
    for (const NumberBox box : {NumberBox::numberField, NumberBox::firstLineNumber,
                                NumberBox::lineNumberIncrement, NumberBox::fixedLineLength}) {
        // Kept as text, the form setNumber stores and number() parses.
        numbers[box] = std::to_string(numberBoxRange(box).start);
        numberEnabled[box] = true;
    }
    for (const CheckBox box :
         {CheckBox::caseSensitiveMatch, CheckBox::wholeWord, CheckBox::removeExtraneous}) {
        checks[box] = false;
        checkEnabled[box] = true;
    }
    // -1 means no choice, the value setItemIndex also stores for an index out of range.
    items[RadioGroup::convertFrom] = -1;
    items[RadioGroup::convertTo] = -1;
}

void FakeFrontEnd::lineInserted(int index, const std::string& text) {
    // A failed ASSERT returns from the function, so a bad index fails the test without touching
    // the vector. An index equal to the size is allowed here, as it appends; removing or changing
    // a line needs a smaller one.
    ASSERT_GE(index, 0);
    ASSERT_LE(index, static_cast<int>(lines.size()));
    lines.insert(lines.begin() + index, text);
}

void FakeFrontEnd::lineRemoved(int index) {
    ASSERT_GE(index, 0);
    ASSERT_LT(index, static_cast<int>(lines.size()));
    lines.erase(lines.begin() + index);
}

void FakeFrontEnd::lineTextChanged(int index, const std::string& text) {
    ASSERT_GE(index, 0);
    ASSERT_LT(index, static_cast<int>(lines.size()));
    lines[index] = text;
}

void FakeFrontEnd::itemRemoved(int index) {
    ASSERT_GE(index, 0);
    ASSERT_LT(index, static_cast<int>(files.size()));
    files.erase(files.begin() + index);
}

Answer FakeFrontEnd::ask(BoxKind kind, const std::string& question) {
    questions.emplace_back(kind, question);
    // Runs before the queue is looked at, so the callback can still queue the answer to this very
    // question.
    if (onQuestion) onQuestion();
    if (answers.empty()) return Answer::Cancel;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::vector<std::string>> FakeFrontEnd::openFiles(const FileDialogSetup& setup) {
    dialogsShown.push_back(setup);
    // An empty queue and a queued nullopt both cancel; a queued empty vector is a confirmed choice
    // of no files.
    if (openChoices.empty()) return std::nullopt;
    auto choice = openChoices.front();
    openChoices.pop_front();
    return choice;
}

std::optional<std::string> FakeFrontEnd::saveFile(const FileDialogSetup& setup) {
    dialogsShown.push_back(setup);
    if (saveChoices.empty()) return std::nullopt;
    auto choice = saveChoices.front();
    saveChoices.pop_front();
    return choice;
}

// One object plays every view except the editor panels. The model is the last member declared, so
// the fakes and the folder behind store() are built before it and outlive it.
ModelFixture::ModelFixture() : model(FrontEnd{ui, ui, ui, panels, ui, ui, ui, *runHost}, store()) {
    model.FormCreate();
}

ModelFixture::~ModelFixture() = default;

std::vector<std::string> ModelFixture::modelLines() const {
    std::vector<std::string> lines;
    const FilterListModel& list = model.filterList();
    for (int index = 0; index < list.count(); ++index) lines.push_back(list.lineText(index));
    return lines;
}

::testing::AssertionResult ModelFixture::viewsAgree() const {
    // Stops at the first difference and names it. Title, wildcard, options and status text are not
    // compared, so a test that cares about them checks them itself.
    const MainWindowModel& window = model;
    if (ui.lines != modelLines()) return ::testing::AssertionFailure() << "filter lines differ";
    if (ui.selectedLine != window.filterList().selected())
        return ::testing::AssertionFailure() << "selection shown " << ui.selectedLine << ", held "
                                             << window.filterList().selected();
    if (ui.files != window.fileList().items())
        return ::testing::AssertionFailure() << "file items differ";
    if (!(ui.buttons == window.buttons())) return ::testing::AssertionFailure() << "buttons differ";
    if (ui.page != window.activePage()) return ::testing::AssertionFailure() << "page differs";
    return ::testing::AssertionSuccess();
}

// The old directory is saved before the change. If the change throws, the destructor does not run,
// and none is needed because the directory is still the old one.
CurrentDirectory::CurrentDirectory(const std::string& path)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
}

CurrentDirectory::~CurrentDirectory() {
    // The overload with an error code does not throw on failure; an exception leaving a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

}  // namespace sieveworks::test
