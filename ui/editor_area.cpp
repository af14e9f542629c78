/*
 * Lets the entries read and fill the controls of eight stacked panels through enum values, without
 * knowing the widgets. A lookup method such as textBox or numberBox turns the enum value into the
 * widget on its panel, and the setters and getters pass the value on to it. In the other
 * direction, connectModel ties the user's edits to the filter list page through one link object,
 * and deleting that object cuts those ties. Between the two calls the page must stay alive,
 * because the handlers hold a reference to it.
 */
#include "ui/editor_area.h"

#include <QSignalBlocker>

#include "ui/qt_text.h"

namespace sieveworks::ui {

EditorArea::EditorArea(QWidget* parent) : QStackedWidget(parent) {
    // In the order of Panel, so a panel's index is its value.
    pnOtherPanel = new GeneralPanel(this);
    pnDescPanel = new DescriptionPanel(this);
    pnNumberPanel = new NumberPanel(this);
    pnStringPanel = new StringPanel(this);
    pnLineNumberPanel = new LineNumberPanel(this);
    pnSearchPanel = new SearchPanel(this);
    pnEOLPanel = new EOLPanel(this);
    pnUserPanel = new TranslationPanel(this);
    for (QWidget* shown : std::initializer_list<QWidget*>{pnOtherPanel, pnDescPanel, pnNumberPanel,
                                                          pnStringPanel, pnLineNumberPanel,
                                                          pnSearchPanel, pnEOLPanel, pnUserPanel}) {
        // addWidget numbers the panels from 0 in list order, and panel() and bringToFront cast a
        // Panel straight to that number. A panel added or moved here needs the same place in the
        // enum, or the wrong one comes to the front.
        addWidget(shown);
        shown->setEnabled(shown == pnOtherPanel);
    }
    setCurrentWidget(pnOtherPanel);
}

void EditorArea::connectModel(MainWindowModel& model, MessageBoxes& boxes, FileDialogs& dialogs,
                              std::string translationSaveFolder) {
    // A repeated call first drops the earlier connections, so an edit is not reported twice.
    disconnectModel();
    modelLink_ = new QObject(this);
    QObject* link = modelLink_;
    FilterListPage& page = model.filterPage();
    // Captures the page by reference and outlives this call inside the connections, which is why
    // disconnectModel has to run before the model is destroyed.
    const auto fieldChanged = [&page] { page.fieldChanged(); };
    for (NumberBox box : {NumberBox::numberField, NumberBox::firstLineNumber,
                          NumberBox::lineNumberIncrement, NumberBox::fixedLineLength}) {
        connect(numberBox(box), &QSpinBox::textChanged, link, fieldChanged);
    }
    connect(textBox(TextBox::stringField), &QLineEdit::textChanged, link, fieldChanged);
    for (CheckBox box :
         {CheckBox::caseSensitiveMatch, CheckBox::wholeWord, CheckBox::removeExtraneous}) {
        // clicked comes from the user's click and is not emitted by setChecked, so filling the
        // panel does not look like an edit.
        connect(checkBox(box), &QCheckBox::clicked, link, fieldChanged);
    }
    connect(radioGroup(RadioGroup::convertTo), &ChoiceGroup::itemClicked, link, fieldChanged);
    connect(radioGroup(RadioGroup::convertFrom), &ChoiceGroup::itemClicked, link,
            [&page] { page.convertFromClick(); });
    connect(pnUserPanel->userReplacement, &TranslationGridWidget::touched, link, fieldChanged);

    EntryTextBox* search = textBox(TextBox::searchString);
    EntryTextBox* replace = textBox(TextBox::replaceString);
    const auto searchChanged = [&page, search, replace] {
        // A user's edit sets isModified, and setBytes clears it again through setText. Both boxes
        // are asked whichever one changed, so an edit to the search text still counts when the
        // replacement changes next.
        page.searchStringChange(search->isModified() || replace->isModified());
    };
    connect(search, &QLineEdit::textChanged, link, searchChanged);
    connect(replace, &QLineEdit::textChanged, link, searchChanged);

    pnUserPanel->connectCommands(model.translationHost(), boxes, dialogs,
                                 std::move(translationSaveFolder));
}

void EditorArea::disconnectModel() {
    // Qt removes a connection when its context object is destroyed, so this one delete ends all
    // that were made with the link. Deleting null does nothing, and the pointer is reset, so the
    // call is harmless before connectModel and when repeated.
    delete modelLink_;
    modelLink_ = nullptr;
}

void EditorArea::bringToFront(sieveworks::Panel panel) { setCurrentIndex(static_cast<int>(panel)); }

void EditorArea::setPanelEnabled(sieveworks::Panel panel, bool enabled) {
    // The parameter hides the method of the same name, hence this->; setCaption and setMemoText do
    // the same.
    this->panel(panel)->setEnabled(enabled);
}

QLabel* EditorArea::label(Label label) const {
    switch (label) {
        case Label::numberLabel:
            return pnNumberPanel->numberLabel;
        case Label::stringLabel:
            return pnStringPanel->stringLabel;
        case Label::searchStringLength:
            return pnSearchPanel->searchStringLength;
        case Label::replaceStringLength:
            return pnSearchPanel->replaceStringLength;
        case Label::mismatchWarning:
            return pnSearchPanel->mismatchWarning;
    }
    // Reached only by a value that no case names. The callers use the result without a null check,
    // so a new Label needs its case above; the same holds for the four lookups that follow.
    return nullptr;
}

PanelMemo* EditorArea::memo(Memo memo) const {
    switch (memo) {
        case Memo::filterDescription:
            return pnDescPanel->filterDescription;
        case Memo::numberPanelDescription:
            return pnNumberPanel->numberPanelDescription;
        case Memo::stringPanelDescription:
            return pnStringPanel->stringPanelDescription;
    }
    return nullptr;
}

EntryTextBox* EditorArea::textBox(TextBox box) const {
    switch (box) {
        case TextBox::stringField:
            return pnStringPanel->stringField;
        case TextBox::searchString:
            return pnSearchPanel->searchString;
        case TextBox::replaceString:
            return pnSearchPanel->replaceString;
    }
    return nullptr;
}

NumberField* EditorArea::numberBox(NumberBox box) const {
    switch (box) {
        case NumberBox::numberField:
            return pnNumberPanel->numberField;
        case NumberBox::firstLineNumber:
            return pnLineNumberPanel->firstLineNumber;
        case NumberBox::lineNumberIncrement:
            return pnLineNumberPanel->lineNumberIncrement;
        case NumberBox::fixedLineLength:
            return pnEOLPanel->fixedLineLength;
    }
    return nullptr;
}

QCheckBox* EditorArea::checkBox(CheckBox box) const {
    switch (box) {
        case CheckBox::caseSensitiveMatch:
            return pnSearchPanel->caseSensitiveMatch;
        case CheckBox::wholeWord:
            return pnSearchPanel->wholeWord;
        case CheckBox::removeExtraneous:
            return pnEOLPanel->removeExtraneous;
    }
    return nullptr;
}

ChoiceGroup* EditorArea::radioGroup(RadioGroup group) const {
    // Two-way choice: whatever is not convertFrom yields the output group.
    return group == RadioGroup::convertFrom ? pnEOLPanel->convertFrom : pnEOLPanel->convertTo;
}

void EditorArea::setCaption(Label label, std::string_view caption) {
    // The two captions that entries set name their box, with its mnemonic;
    // the others are plain texts.
    this->label(label)->setText(toQt(caption));
}

void EditorArea::setMemoText(Memo memo, std::string_view text) {
    this->memo(memo)->setMemoText(text);
}

// Goes through setBytes, which blocks textChanged; a plain setText on the box would reach
// searchChanged or fieldChanged as if the user had typed.
void EditorArea::setText(TextBox box, std::string_view text) { textBox(box)->setBytes(text); }

std::string EditorArea::text(TextBox box) const { return textBox(box)->bytes(); }

void EditorArea::setHint(TextBox box, std::string_view hint) {
    textBox(box)->setStatusTip(toQt(hint));
}

void EditorArea::setNumber(NumberBox box, std::int32_t value) { numberBox(box)->setNumber(value); }

std::int32_t EditorArea::number(NumberBox box) const { return numberBox(box)->number(); }

void EditorArea::setHint(NumberBox box, std::string_view hint) {
    numberBox(box)->setHint(toQt(hint));
}

void EditorArea::setControlEnabled(NumberBox box, bool enabled) {
    numberBox(box)->setEnabled(enabled);
}

void EditorArea::setChecked(CheckBox box, bool checked) {
    QCheckBox* shown = checkBox(box);
    // The handler from connectModel listens to clicked, which setChecked does not raise; the
    // blocker silences toggled and the state signals as well, until the end of this scope.
    const QSignalBlocker blocker(shown);
    shown->setChecked(checked);
}

bool EditorArea::checked(CheckBox box) const { return checkBox(box)->isChecked(); }

void EditorArea::setControlEnabled(CheckBox box, bool enabled) {
    checkBox(box)->setEnabled(enabled);
}

void EditorArea::setItemIndex(RadioGroup group, int index) {
    radioGroup(group)->setItemIndex(index);
}

int EditorArea::itemIndex(RadioGroup group) const { return radioGroup(group)->itemIndex(); }

void EditorArea::setGridCell(int byteValue, std::string_view text) {
    // byteValue is passed on unchecked, so the grid alone decides what it does with a value
    // outside its cells.
    pnUserPanel->userReplacement->setCell(byteValue, text);
}

std::string EditorArea::gridCell(int byteValue) const {
    return pnUserPanel->userReplacement->cell(byteValue);
}

}  // namespace sieveworks::ui
