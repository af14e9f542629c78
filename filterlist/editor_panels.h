// The editor area beside the filter list, as the entries see it: eight panels
// stacked in one place, one of them in front, and the controls on them, each
// named after the control it stands for. An entry fills the controls in
// objectToPanel, reads them back in panelToObject and compares them in
// hasChanged; layout, fixed captions and events stay with the implementation.
//
// Every implementation keeps these rules, which the entries rely on:
// - At first the general panel (pnOtherPanel) is in front and enabled and every
//   other panel is disabled. Bringing a panel to the front changes no enabled
//   state; a control's own enabled state is kept apart from its panel's.
// - A number box holds a text. number() reads it as a whole number (an optional
//   sign, then decimal digits) brought into the box's range; a text that is
//   not a whole number reads as the range's minimum. setNumber shows the value,
//   or the nearest bound of the range when the value lies outside it. So a
//   committed value always lies in the range (numberBoxRange below).
// - A radio group's item index is one of its items or -1 for none; setting an
//   index that names no item selects none.
// - Texts are Windows-1252 byte strings and are kept byte for byte.
// - Setting a value that the user could also edit (a text, number, check box,
//   item or grid cell) may raise the same change events as a user edit; that
//   is why entries answer hasChanged with false while they fill a panel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sieveworks {

enum class Panel {
    pnOtherPanel,  // the general help text, and the fixed lines
    pnDescPanel,
    pnNumberPanel,
    pnStringPanel,
    pnLineNumberPanel,
    pnSearchPanel,
    pnEOLPanel,
    pnUserPanel,
};

// Labels whose caption the entries set.
enum class Label {
    numberLabel,
    stringLabel,
    searchStringLength,
    replaceStringLength,
    mismatchWarning,
};

// Read-only memos.
enum class Memo { filterDescription, numberPanelDescription, stringPanelDescription };

// One-line text boxes.
enum class TextBox { stringField, searchString, replaceString };

enum class NumberBox { numberField, firstLineNumber, lineNumberIncrement, fixedLineLength };

enum class CheckBox { caseSensitiveMatch, wholeWord, removeExtraneous };

enum class RadioGroup { convertFrom, convertTo };

struct NumberBoxRange {
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t step;
    std::int32_t start;  // shown before any entry has been
};

constexpr NumberBoxRange numberBoxRange(NumberBox box) {
    switch (box) {
        case NumberBox::numberField:
            return {1, 255, 1, 8};
        case NumberBox::firstLineNumber:
            return {0, 10000, 10, 100};
        case NumberBox::lineNumberIncrement:
            return {1, 1000, 5, 10};
        case NumberBox::fixedLineLength:
            return {1, 99999, 1, 80};
    }
    return {0, 0, 1, 0};
}

// The nearest value of the box's range.
std::int32_t clampToNumberBox(NumberBox box, std::int64_t value);

// What a number box holding `text` reads as, by the rule above.
std::int32_t numberBoxValue(NumberBox box, std::string_view text);

constexpr int radioGroupItemCount(RadioGroup group) {
    return group == RadioGroup::convertFrom ? 5 : 4;
}

// Rows of the translation grid below its header row, one per byte value.
inline constexpr int kGridCells = 256;

class EditorPanels {
  public:
    virtual ~EditorPanels() = default;

    virtual void bringToFront(Panel panel) = 0;
    virtual void setPanelEnabled(Panel panel, bool enabled) = 0;

    virtual void setCaption(Label label, std::string_view caption) = 0;
    virtual void setMemoText(Memo memo, std::string_view text) = 0;

    virtual void setText(TextBox box, std::string_view text) = 0;
    virtual std::string text(TextBox box) const = 0;
    virtual void setHint(TextBox box, std::string_view hint) = 0;

    virtual void setNumber(NumberBox box, std::int32_t value) = 0;
    virtual std::int32_t number(NumberBox box) const = 0;
    virtual void setHint(NumberBox box, std::string_view hint) = 0;
    virtual void setControlEnabled(NumberBox box, bool enabled) = 0;

    virtual void setChecked(CheckBox box, bool checked) = 0;
    virtual bool checked(CheckBox box) const = 0;
    virtual void setControlEnabled(CheckBox box, bool enabled) = 0;

    virtual void setItemIndex(RadioGroup group, int index) = 0;
    virtual int itemIndex(RadioGroup group) const = 0;

    // The editable third column of the translation grid on pnUserPanel, by
    // byte value 0 to 255; the grid shows the value and the byte itself in
    // its two fixed columns on its own. Cells are in printable form.
    virtual void setGridCell(int byteValue, std::string_view text) = 0;
    virtual std::string gridCell(int byteValue) const = 0;
};

}  // namespace sieveworks
