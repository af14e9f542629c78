/*
 * Builds one radio button per item and uses the item's index as its id in the button group, so the
 * group's checked id serves directly as the item index.
 */
#include "ui/choice_group.h"

#include <QGridLayout>
#include <QSignalBlocker>

#include "ui/qt_text.h"

namespace sieveworks::ui {

ChoiceGroup::ChoiceGroup(std::string_view caption, std::span<const std::string_view> items,
                         std::string_view hint, QWidget* parent)
    : QGroupBox(toQt(caption), parent), group_(new QButtonGroup(this)) {
    setStatusTip(toQt(hint));
    auto* layout = new QGridLayout(this);
    layout->setColumnStretch(2, 1);
    for (std::size_t index = 0; index < items.size(); ++index) {
        auto* button = new QRadioButton(toQt(items[index]), this);
        button->setStatusTip(toQt(hint));
        group_->addButton(button, static_cast<int>(index));
        layout->addWidget(button, static_cast<int>(index), 0);
        items_.push_back(button);
    }
    layout->setRowStretch(static_cast<int>(items.size()), 1);
    // idClicked comes from clicks, not from setChecked(), so setting the index in code isn't
    // reported.
    connect(group_, &QButtonGroup::idClicked, this, &ChoiceGroup::itemClicked);
}

void ChoiceGroup::setItemIndex(int index) {
    const QSignalBlocker blocker(group_);
    // An exclusive group keeps one button checked: only a non-exclusive one
    // can uncheck them all.
    group_->setExclusive(false);
    // With three items, an index of 5 or -1 matches no button, so all are unchecked and
    // itemIndex() returns -1.
    for (std::size_t at = 0; at < items_.size(); ++at) {
        const QSignalBlocker blockItem(items_[at]);
        items_[at]->setChecked(static_cast<int>(at) == index);
    }
    group_->setExclusive(true);
}

// Column 1 lies between the buttons and the stretching column 2, which keeps `widget` close to
// them.
void ChoiceGroup::addBeside(int index, QWidget* widget) {
    static_cast<QGridLayout*>(layout())->addWidget(widget, index, 1);
}

}  // namespace sieveworks::ui
