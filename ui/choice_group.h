// A radio group of the editor panels: a framed group of exclusive choices,
// whose item index is the chosen item or -1 for none. It can show no choice,
// which an exclusive QButtonGroup cannot by itself: a value out of range
// from a filter list file shows as nothing chosen. Only the user's clicks are
// reported (itemClicked); setting the index reports nothing.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <span>
#include <string_view>
#include <vector>

namespace sieveworks::ui {

class ChoiceGroup final : public QGroupBox {
    Q_OBJECT
  public:
    // Every item and the group carry `hint`.
    ChoiceGroup(std::string_view caption, std::span<const std::string_view> items,
                std::string_view hint, QWidget* parent);

    void setItemIndex(int index);
    int itemIndex() const { return group_->checkedId(); }
    QRadioButton* item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    // Puts `widget` on the item's line, after its caption.
    void addBeside(int index, QWidget* widget);

  signals:
    void itemClicked(int index);

  private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> items_;
};

}  // namespace sieveworks::ui
