// Editor panels in memory, keeping every rule of EditorPanels, for front
// ends that show no panels (the console program) and for tests; with a view of
// what a user would see (front panel, enabled states, captions, hints) and
// the user's edits (typing into a number box). `changed` is called whenever
// a value control's content changes, by the program or the user, as the
// controls' change events are.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>

#include "filterlist/editor_panels.h"

namespace sieveworks {

class MemoryPanels final : public EditorPanels {
  public:
    MemoryPanels();

    void bringToFront(Panel panel) override { front_ = panel; }
    void setPanelEnabled(Panel panel, bool enabled) override { panelEnabled_[panel] = enabled; }

    void setCaption(Label label, std::string_view caption) override;
    void setMemoText(Memo memo, std::string_view text) override;

    void setText(TextBox box, std::string_view text) override;
    std::string text(TextBox box) const override;
    void setHint(TextBox box, std::string_view hint) override;

    void setNumber(NumberBox box, std::int32_t value) override;
    std::int32_t number(NumberBox box) const override;
    void setHint(NumberBox box, std::string_view hint) override;
    void setControlEnabled(NumberBox box, bool enabled) override;

    void setChecked(CheckBox box, bool checked) override;
    bool checked(CheckBox box) const override;
    void setControlEnabled(CheckBox box, bool enabled) override;

    void setItemIndex(RadioGroup group, int index) override;
    int itemIndex(RadioGroup group) const override;

    void setGridCell(int byteValue, std::string_view text) override;
    std::string gridCell(int byteValue) const override;

    // What the user types into a number box, whole number or not.
    void typeNumber(NumberBox box, std::string_view text);

    Panel front() const { return front_; }
    bool panelEnabled(Panel panel) const { return panelEnabled_.at(panel); }
    const std::string& caption(Label label) const { return captions_.at(label); }
    const std::string& memoText(Memo memo) const { return memos_.at(memo); }
    const std::string& hint(TextBox box) const { return textHints_.at(box); }
    const std::string& hint(NumberBox box) const { return numberHints_.at(box); }
    const std::string& numberText(NumberBox box) const { return numberTexts_.at(box); }
    bool controlEnabled(NumberBox box) const { return numberEnabled_.at(box); }
    bool controlEnabled(CheckBox box) const { return checkEnabled_.at(box); }

    std::function<void()> changed;

  private:
    template <typename Value>
    void update(Value& slot, Value value);

    Panel front_ = Panel::pnOtherPanel;
    std::map<Panel, bool> panelEnabled_;
    std::map<Label, std::string> captions_;
    std::map<Memo, std::string> memos_;
    std::map<TextBox, std::string> texts_;
    std::map<TextBox, std::string> textHints_;
    std::map<NumberBox, std::string> numberTexts_;
    std::map<NumberBox, std::string> numberHints_;
    std::map<NumberBox, bool> numberEnabled_;
    std::map<CheckBox, bool> checks_;
    std::map<CheckBox, bool> checkEnabled_;
    std::map<RadioGroup, int> items_;
    std::array<std::string, kGridCells> grid_;
};

}  // namespace sieveworks
