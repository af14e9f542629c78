/*
 * Builds the menus from the table and passes a chosen item to one of two callbacks. addItems walks
 * each menu, calling itself for submenus, and notes where the translation slot stands;
 * setTranslationItems fills that place and can be called again to refill it. The actions hold this
 * object's address and references to table items, so both must outlive the menus' use.
 */
#include "ui/main_menus.h"

#include <QKeySequence>

#include "ui/qt_text.h"

namespace sieveworks::ui {

MainMenus::MainMenus(QMenuBar& bar, ItemChosen itemChosen, TranslationChosen translationChosen)
    : itemChosen_(std::move(itemChosen)), translationChosen_(std::move(translationChosen)) {
    for (const Menu& menu : menuBar()) addItems(*bar.addMenu(toQt(menu.caption)), menu.items);
}

void MainMenus::addItems(QMenu& menu, std::span<const MenuItem> items) {
    bool awaitingSlotEnd = false;
    for (const MenuItem& item : items) {
        switch (item.command) {
            case MenuCommand::separator:
                menu.addSeparator();
                break;
            case MenuCommand::submenu:
                addItems(*menu.addMenu(toQt(item.caption)), item.submenu);
                break;
            case MenuCommand::translationFiles:
                // The items go where the slot stands: before the action of
                // the item that follows it, once that exists.
                translationMenu_ = &menu;
                awaitingSlotEnd = true;
                // Skips the check below the switch, so the slot's end is taken from the next
                // item's action, be it a separator, a submenu or a command. If the slot is the
                // last item, the end stays null and insertAction appends.
                continue;
            default: {
                QAction* action = menu.addAction(toQt(item.caption));
                if (!item.shortcut.empty()) {
                    action->setShortcut(
                        QKeySequence(toQt(item.shortcut), QKeySequence::PortableText));
                }
                action->setStatusTip(toQt(item.hint));
                action->setEnabled(menuItemAvailable(item));
                QObject::connect(action, &QAction::triggered, action,
                                 [this, &item] { itemChosen_(item); });
                break;
            }
        }
        if (awaitingSlotEnd) {
            translationSlotEnd_ = menu.actions().back();
            awaitingSlotEnd = false;
        }
    }
}

void MainMenus::setTranslationItems(std::vector<TranslationMenuItem> items) {
    // The old actions go before the list is replaced, because each holds an index into it.
    for (QAction* action : translationActions_) {
        translationMenu_->removeAction(action);
        delete action;
    }
    translationActions_.clear();
    translationItems_ = std::move(items);
    for (std::size_t at = 0; at < translationItems_.size(); ++at) {
        auto* action = new QAction(literalCaption(translationItems_[at].caption), translationMenu_);
        translationMenu_->insertAction(translationSlotEnd_, action);
        QObject::connect(action, &QAction::triggered, action,
                         [this, at] { translationChosen_(translationItems_[at]); });
        translationActions_.push_back(action);
    }
}

}  // namespace sieveworks::ui
