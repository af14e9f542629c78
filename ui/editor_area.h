// The editor area of the "&Filter list" page: the eight panels stacked in one
// place, as the entries see them through EditorPanels. At first the general
// panel is in front and enabled, every other panel disabled.
//
// What the model sets is shown without reporting it back. What the user does
// goes to the filter list page's change handlers, on exactly these actions:
// a change of a number box or of the general text box, a click of a check
// box, of the output line feeds or of the grid (also a move to another cell
// and an edit in it), fieldChanged; a click of the input line feeds,
// convertFromClick; a change of either search text, searchStringChange,
// telling whether the user has edited either box since the entry was shown.
#pragma once

#include <QStackedWidget>
#include <string>

#include "app/main_window_model.h"
#include "filterlist/editor_panels.h"
#include "ui/entry_panels.h"
#include "ui/translation_panel.h"

namespace sieveworks::ui {

class EditorArea final : public QStackedWidget, public EditorPanels {
    Q_OBJECT
  public:
    explicit EditorArea(QWidget* parent);

    // Connects the user's edits and the translation panel's buttons to the
    // model; until then nothing is reported. `translationSaveFolder` is
    // where the translation panel saves a table without a writable folder.
    void connectModel(MainWindowModel& model, MessageBoxes& boxes, FileDialogs& dialogs,
                      std::string translationSaveFolder);
    // Reports nothing from now on. The window calls it before the model goes:
    // the panels outlive it, and a box that loses the focus while they are
    // taken down still reports its last edit.
    void disconnectModel();

    // Panel is qualified throughout: inside a QFrame it names QFrame::Panel.
    QWidget* panel(sieveworks::Panel panel) const { return widget(static_cast<int>(panel)); }
    sieveworks::Panel front() const { return static_cast<sieveworks::Panel>(currentIndex()); }

    void bringToFront(sieveworks::Panel panel) override;
    void setPanelEnabled(sieveworks::Panel panel, bool enabled) override;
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

    // The controls by the names the entries use.
    QLabel* label(Label label) const;
    PanelMemo* memo(Memo memo) const;
    EntryTextBox* textBox(TextBox box) const;
    NumberField* numberBox(NumberBox box) const;
    QCheckBox* checkBox(CheckBox box) const;
    ChoiceGroup* radioGroup(RadioGroup group) const;

    GeneralPanel* pnOtherPanel;
    DescriptionPanel* pnDescPanel;
    NumberPanel* pnNumberPanel;
    StringPanel* pnStringPanel;
    LineNumberPanel* pnLineNumberPanel;
    SearchPanel* pnSearchPanel;
    EOLPanel* pnEOLPanel;
    TranslationPanel* pnUserPanel;

  private:
    // The context of every connection to the model, so they go with it.
    QObject* modelLink_ = nullptr;
};

}  // namespace sieveworks::ui
