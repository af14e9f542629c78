#include "app/menu_table.h"

#include "app/help_commands.h"
#include "app/main_window_model.h"
#include "filterlist/entry_kinds.h"
#include "filterlist/translation_menu.h"

namespace sieveworks {
namespace {

using enum MenuCommand;

constexpr MenuItem kSeparator{separator};

constexpr MenuItem kFileMenu[] = {
    {newList, "&New...", "Ctrl+N", "Clears all filters and files"},
    {openList, "&Open...", "Ctrl+O", "Open an existing filter list"},
    {insertList, "&Insert...", "", "Insert an existing filter list at the cursor position"},
    {saveList, "&Save", "Ctrl+S", "Save the filter list"},
    {saveListAs, "Save &as...", "", "Save the filter list with a new name"},
    kSeparator,
    {preview, "Pre&view", "Ctrl+Shift+P", "Show what the filter list does to a sample"},
    kSeparator,
    {print, "&Print...", "", "Prints the filter list, file list and file options settings"},
    {printerSetup, "Printer &setup...", "", "Select which printer to use and its options"},
    kSeparator,
    {exit, "E&xit", "", "Leave Sieveworks"},
};

constexpr MenuItem kCaseMenu[] = {
    {descriptionFilter, "&UPPERCASE", "", "", kUpperCase},
    {descriptionFilter, "&lowercase", "", "", kLowerCase},
    {descriptionFilter, "&Title Case", "", "", kTitleCase},
    {descriptionFilter, "&Sentence case", "", "", kSentenceCase},
    {descriptionFilter, "tOGGLE &cASE", "", "", kToggleCase},
};

constexpr MenuItem kCollatingMenu[] = {
    {descriptionFilter, "&ASCII => EBCDIC", "", "", kAsciiToEbcdic},
    {descriptionFilter, "&EBCDIC => ASCII", "", "", kEbcdicToAscii},
};

constexpr MenuItem kCodePageMenu[] = {
    {descriptionFilter, "&OEM => ANSI", "", "", kOemToAnsi},
    {descriptionFilter, "&ANSI => OEM", "", "", kAnsiToOem},
    {descriptionFilter, "&Windows-1252 => UTF-8", "", "", kWindows1252ToUtf8},
    {descriptionFilter, "&UTF-8 => Windows-1252", "", "", kUtf8ToWindows1252},
};

constexpr MenuItem kConvertMenu[] = {
    {endOfLine, "End of &line characters", "Ctrl+E"},
    {descriptionFilter, "&IBM drawing characters", "", "", kIbmDrawingCharacters},
    {numberFilter, "&Tabs to spaces", "Ctrl+T", "", kTabsToSpaces},
    {numberFilter, "&Spaces to tabs", "", "", kSpacesToTabs},
    {submenu, "&Character cAsE", "", "", 0, kCaseMenu},
    {submenu, "Collating s&equence", "", "", 0, kCollatingMenu},
    {submenu, "&OEM <=> ANSI", "", "", 0, kCodePageMenu},
};

constexpr MenuItem kBackspacesMenu[] = {
    {descriptionFilter, "&Remove entirely", "", "", kRemoveBackspaces},
    {descriptionFilter, "Re&solve", "", "", kResolveBackspaces},
};

constexpr MenuItem kRemoveMenu[] = {
    {descriptionFilter, "Blanks from &start of line", "", "", kRemoveBlanksFromStartOfLine},
    {descriptionFilter, "Blanks from &end of line", "", "", kRemoveBlanksFromEndOfLine},
    {descriptionFilter, "Blank &lines", "", "", kRemoveBlankLines},
    {descriptionFilter, "Multiple &whitespace", "", "", kRemoveMultipleWhitespace},
    kSeparator,
    {descriptionFilter, "&HTML and SGML", "", "", kRemoveHtml},
    {submenu, "Bac&kspaces", "", "", 0, kBackspacesMenu},
    kSeparator,
    {descriptionFilter, "&Binary characters", "", "", kRemoveBinary},
    {descriptionFilter, "&ANSI codes", "", "", kRemoveAnsiCodes},
};

constexpr MenuItem kSpecialMenu[] = {
    {searchAndReplace, "&Search and replace", "Ctrl+H"},
    {numberFilter, "&Word wrap", "Ctrl+W", "", kWordWrap},
    {lineNumbers, "Add line &numbers", "Ctrl+L"},
    kSeparator,
    {textFilter, "Add text to start of &lines", "", "", kLinePrefix},
    {textFilter, "&Add text at start of file", "", "", kFileStartText},
    {textFilter, "Add text at &end of file", "", "", kFileEndText},
};

constexpr MenuItem kUserDefinedMenu[] = {
    {newTranslation, kNewTranslationCaption, "Ctrl+U"},
    {translationFiles},
    kSeparator,
    {refreshTranslations, kRefreshListCaption, "F5", kRefreshListHint},
};

constexpr MenuItem kToolsMenu[] = {
    {startApplication, "&Clipboard viewer", "",
     "Very useful for showing the current clipboard contents", kClipboardViewer},
    {startApplication, "&Notepad", "", "Edit simple text files", kNotepad},
    {startApplication, "&Wordpad", "", "Simple word processor", kWordpad},
    {startApplication, "C&haracter map", "",
     "Shows how characters are mapped to numbers and keypresses", kCharacterMap},
};

constexpr MenuItem kHelpMenu[] = {
    {openDocument, "&User manual", "F1", "Detailed information about how to use Sieveworks",
     kUserManual},
    {openDocument, "&What's new", "", "What's new in this version of Sieveworks", kWhatsNew},
    {openDocument, "&Licence agreement", "", "Conditions of use", kLicenceAgreement},
    {openDocument, "Other &products", "", "Information about other Marrowgate products",
     kOtherProducts},
    {openDocument, "&Corporate modifications", "", "Look here if you need a new filter created",
     kCorporateModifications},
    kSeparator,
    {openWebPage, "&Sieveworks home page", "", "Detailed information about Sieveworks", kHomePage},
    {openWebPage, "&Marrowgate on the Web", "",
     "Visit Marrowgate's home page to download other utilities", kMakerHomePage},
    {sendMail, "Send &e-mail to Marrowgate support", "", "To report bugs or provide feedback",
     kSupportMail},
    kSeparator,
    {about, "&About Sieveworks...", "", "Show version information"},
};

constexpr Menu kMenuBar[] = {
    {"&File", kFileMenu},
    {"&Convert", kConvertMenu},
    {"&Remove", kRemoveMenu},
    {"&Special", kSpecialMenu},
    {kUserDefinedMenuCaption, kUserDefinedMenu},
    {"&Tools", kToolsMenu},
    {"&Help", kHelpMenu},
};

}  // namespace

std::span<const Menu> menuBar() { return kMenuBar; }

bool menuItemAvailable(const MenuItem& item) {
    if (item.command == openWebPage || item.command == sendMail)
        return !helpAddress(item.tag).empty();
    return true;
}

bool runMenuCommand(MainWindowModel& window, const MenuItem& item) {
    FilterListPage& page = window.filterPage();
    FilterListDocument& document = window.document();
    switch (item.command) {
        case newList:
            document.New1Click();
            return true;
        case openList:
            document.Loadfilterlist1Click();
            return true;
        case insertList:
            document.Insertfilterlist1Click();
            return true;
        case saveList:
            document.Savefilterlist1Click();
            return true;
        case saveListAs:
            document.SaveAs1Click();
            return true;
        case endOfLine:
            page.EndofLine1Click();
            return true;
        case descriptionFilter:
            page.addDescriptionFilter(item.tag);
            return true;
        case numberFilter:
            page.Tabstospaces1Click(item.tag);
            return true;
        case searchAndReplace:
            page.Searchandreplace1Click();
            return true;
        case lineNumbers:
            page.AddLinenumbers1Click();
            return true;
        case textFilter:
            page.Lineprefix1Click(item.tag);
            return true;
        case newTranslation:
            page.Userdefinedtranslation1Click();
            return true;
        case refreshTranslations:
            window.translationHost().rebuildUserDefinedMenu();
            return true;
        default:
            return false;
    }
}

}  // namespace sieveworks
