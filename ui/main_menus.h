// The menu bar, built from the table in app/menu_table.h: one QAction per
// item with its caption, shortcut and hint (as its status tip), disabled when
// the item is not available (menuItemAvailable). The translation file items
// of "&User defined" are rebuilt in place of the table's slot.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <vector>

#include "app/menu_table.h"
#include "filterlist/translation_menu.h"

namespace sieveworks::ui {

class MainMenus {
  public:
    using ItemChosen = std::function<void(const MenuItem& item)>;
    using TranslationChosen = std::function<void(const TranslationMenuItem& item)>;

    MainMenus(QMenuBar& bar, ItemChosen itemChosen, TranslationChosen translationChosen);

    // Replaces the translation file items with `items`, in their order.
    void setTranslationItems(std::vector<TranslationMenuItem> items);
    const std::vector<QAction*>& translationActions() const { return translationActions_; }

  private:
    void addItems(QMenu& menu, std::span<const MenuItem> items);

    ItemChosen itemChosen_;
    TranslationChosen translationChosen_;
    QMenu* translationMenu_ = nullptr;
    QAction* translationSlotEnd_ = nullptr;  // the items go in before this one
    std::vector<QAction*> translationActions_;
    std::vector<TranslationMenuItem> translationItems_;
};

}  // namespace sieveworks::ui
