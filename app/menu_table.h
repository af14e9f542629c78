// The main window's menu bar as data: every menu and its items, in the order
// they stand, with caption (its "&" marks the mnemonic), shortcut, hint and
// command. A front end builds its menus from this table alone and hands a
// chosen item back to runMenuCommand, so a caption, a shortcut or an entry
// kind is written down once, here.
//
// The "&User defined" menu holds a translationFiles slot where the front end
// puts one item per translation file (filterlist/translation_menu.h), between
// "&New translation" and the separator.
#pragma once

#include <span>
#include <string_view>

namespace sieveworks {

class MainWindowModel;

enum class MenuCommand {
    separator,
    submenu,           // the item opens `submenu`
    translationFiles,  // where the translation file items go
    // "&File"
    newList,
    openList,
    insertList,
    saveList,
    saveListAs,
    print,
    printerSetup,
    preview,
    exit,
    // The menus that add entries; the tag is the new entry's kind.
    endOfLine,
    descriptionFilter,
    numberFilter,
    searchAndReplace,
    lineNumbers,
    textFilter,
    newTranslation,
    refreshTranslations,
    // "&Tools" and "&Help"; the tag says what is started or opened.
    startApplication,
    openDocument,
    openWebPage,
    sendMail,
    about,
};

// The tags of the "&Tools" and "&Help" items.
enum ShellTag {
    kUserManual = 0,
    kWhatsNew = 1,
    kLicenceAgreement = 3,
    kOtherProducts = 4,
    kHomePage = 6,
    kMakerHomePage = 7,
    kSupportMail = 8,
    kCorporateModifications = 9,
    kClipboardViewer = 10,
    kNotepad = 11,
    kWordpad = 12,
    kCharacterMap = 13,
};

struct MenuItem {
    MenuCommand command;
    std::string_view caption = {};
    std::string_view shortcut = {};  // portable key text: "Ctrl+E", "F1"
    std::string_view hint = {};
    int tag = 0;
    std::span<const MenuItem> submenu = {};
};

struct Menu {
    std::string_view caption;
    std::span<const MenuItem> items;
};

// "&File", "&Convert", "&Remove", "&Special", "&User defined", "&Tools" and
// "&Help", in that order.
std::span<const Menu> menuBar();

// Whether the item can be chosen: a web or mail entry only when it has an
// address (the build's setting; without one the entry is disabled), every
// other item always.
bool menuItemAvailable(const MenuItem& item);

// Carries out an item's command on the main window. Exit is the front end's
// own, since it closes the window (which then asks FormClose), and so are
// the printing commands, which print the model's reportLines on the front
// end's printer, and Preview, which opens a window of the front end's
// (app/preview_model.h); the "&Tools" and "&Help" items are
// app/help_commands.h's. For those, a separator, a submenu or the slot this
// does nothing and returns false.
bool runMenuCommand(MainWindowModel& window, const MenuItem& item);

}  // namespace sieveworks
