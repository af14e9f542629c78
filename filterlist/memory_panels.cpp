/*
 * Keeps the content and state of the editor controls in maps keyed by control, plus an array for
 * the grid. The constructor enters the controls it lists; value setters and getters then look
 * theirs up with at(), which throws for one that was never entered. Value setters go through
 * update, which reports real differences, while captions, memos, hints and enabled flags are
 * stored without notice. Number boxes hold text, so input that is not a whole number can be
 * represented too.
 */
#include "filterlist/memory_panels.h"

#include <utility>

namespace sieveworks {

MemoryPanels::MemoryPanels() {
    for (const Panel panel :
         {Panel::pnOtherPanel, Panel::pnDescPanel, Panel::pnNumberPanel, Panel::pnStringPanel,
          Panel::pnLineNumberPanel, Panel::pnSearchPanel, Panel::pnEOLPanel, Panel::pnUserPanel}) {
        // Only pnOtherPanel starts enabled, in step with the initial front_.
        panelEnabled_[panel] = panel == Panel::pnOtherPanel;
    }
    for (const Label label : {Label::numberLabel, Label::stringLabel, Label::mismatchWarning}) {
        captions_[label] = "";
    }
    captions_[Label::searchStringLength] = "0";
    captions_[Label::replaceStringLength] = "0";
    for (const Memo memo :
         {Memo::filterDescription, Memo::numberPanelDescription, Memo::stringPanelDescription}) {
        memos_[memo] = "";
    }
    for (const TextBox box :
         {TextBox::stringField, TextBox::searchString, TextBox::replaceString}) {
        texts_[box] = "";
        textHints_[box] = "";
    }
    for (const NumberBox box : {NumberBox::numberField, NumberBox::firstLineNumber,
                                NumberBox::lineNumberIncrement, NumberBox::fixedLineLength}) {
        numberTexts_[box] = std::to_string(numberBoxRange(box).start);
        numberHints_[box] = "";
        numberEnabled_[box] = true;
    }
    for (const CheckBox box :
         {CheckBox::caseSensitiveMatch, CheckBox::wholeWord, CheckBox::removeExtraneous}) {
        checks_[box] = false;
        checkEnabled_[box] = true;
    }
    // -1 means that no item is selected; setItemIndex stores the same value for an index out of
    // range.
    items_[RadioGroup::convertFrom] = -1;
    items_[RadioGroup::convertTo] = -1;
}

template <typename Value>
void MemoryPanels::update(Value& slot, Value value) {
    // Equal content returns before the callback, so refilling a panel with what it already shows
    // raises no change. The slot is assigned before changed runs, so a handler that reads the
    // panels sees the new content.
    if (slot == value) return;
    slot = std::move(value);
    if (changed) changed();
}

void MemoryPanels::setCaption(Label label, std::string_view caption) {
    captions_[label] = std::string(caption);
}

void MemoryPanels::setMemoText(Memo memo, std::string_view text) {
    memos_[memo] = std::string(text);
}

void MemoryPanels::setText(TextBox box, std::string_view text) {
    update(texts_.at(box), std::string(text));
}

std::string MemoryPanels::text(TextBox box) const { return texts_.at(box); }

void MemoryPanels::setHint(TextBox box, std::string_view hint) {
    textHints_[box] = std::string(hint);
}

void MemoryPanels::setNumber(NumberBox box, std::int32_t value) {
    // Clamping comes before the comparison in update, so what counts is the text the box would
    // show: two values that clamp to the same number raise one change at most.
    update(numberTexts_.at(box), std::to_string(clampToNumberBox(box, value)));
}

std::int32_t MemoryPanels::number(NumberBox box) const {
    return numberBoxValue(box, numberTexts_.at(box));
}

void MemoryPanels::setHint(NumberBox box, std::string_view hint) {
    numberHints_[box] = std::string(hint);
}

void MemoryPanels::setControlEnabled(NumberBox box, bool enabled) { numberEnabled_[box] = enabled; }

void MemoryPanels::setChecked(CheckBox box, bool checked) { update(checks_.at(box), checked); }

bool MemoryPanels::checked(CheckBox box) const { return checks_.at(box); }

void MemoryPanels::setControlEnabled(CheckBox box, bool enabled) { checkEnabled_[box] = enabled; }

void MemoryPanels::setItemIndex(RadioGroup group, int index) {
    // In a group of 4 items the indexes 0 to 3 are kept, while 4 or -7 becomes -1.
    update(items_.at(group), index >= 0 && index < radioGroupItemCount(group) ? index : -1);
}

int MemoryPanels::itemIndex(RadioGroup group) const { return items_.at(group); }

void MemoryPanels::setGridCell(int byteValue, std::string_view text) {
    // A negative byteValue becomes a huge size_t in the cast, so at() throws for it just as for a
    // value past the end of the grid.
    update(grid_.at(static_cast<std::size_t>(byteValue)), std::string(text));
}

std::string MemoryPanels::gridCell(int byteValue) const {
    return grid_.at(static_cast<std::size_t>(byteValue));
}

void MemoryPanels::typeNumber(NumberBox box, std::string_view text) {
    // Stored exactly as typed, without the clamping of setNumber, so numberText() can differ from
    // what number() makes of it.
    update(numberTexts_.at(box), std::string(text));
}

}  // namespace sieveworks
