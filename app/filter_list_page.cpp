/*
 * Turns menu, mouse and panel events into calls on the list model, then updates the buttons, the
 * page and the changed mark. The menu commands build an entry and hand it to addFilter, the one
 * place where entries enter the list. Handlers that change the selection or delete an entry first
 * commit or carry along the panel's pending edits. A drag spans several calls, joined by
 * droppedAt_: start clears it, a drop sets it and the end consumes it.
 */
#include "app/filter_list_page.h"

#include "filterlist/description_object.h"
#include "filterlist/eol_object.h"
#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filterlist/search_object.h"
#include "filterlist/string_object.h"
#include "filterlist/translation_file.h"
#include "filterlist/user_object.h"

namespace sieveworks {

void FilterListPage::addFilter(std::unique_ptr<TListObject> entry) {
    if (list_.selected() == 0) list_.select(1);
    if (list_.selected() < 0) {
        list_.append(std::move(entry));
    } else {
        list_.insert(list_.selected(), std::move(entry));
    }
    host_.showPage(Page::filtersTab);
    host_.checkButtonsEnableStatus();
    state_.setFilterListChanged(true);
}

void FilterListPage::resetFilterList() {
    list_.clear();
    list_.append(std::make_unique<TListObject>(kInputCaption));
    list_.append(std::make_unique<TListObject>(kOutputCaption));
    list_.select(1);
    host_.showPage(Page::filtersTab);
    host_.checkButtonsEnableStatus();
    state_.setFilterListChanged(false);
}

// store() is asked again for each new entry, so its texts are read in the encoding set at that
// moment.
void FilterListPage::EndofLine1Click() { addFilter(std::make_unique<TEOLObject>(list_.store())); }

void FilterListPage::addDescriptionFilter(int tag) {
    addFilter(std::make_unique<TDescriptionObject>(tag));
}

void FilterListPage::Tabstospaces1Click(int tag) {
    addFilter(std::make_unique<TNumberObject>(tag, list_.store()));
}

void FilterListPage::Searchandreplace1Click() {
    addFilter(std::make_unique<TSearchObject>(list_.store()));
}

void FilterListPage::AddLinenumbers1Click() {
    addFilter(std::make_unique<TLineNumberObject>(list_.store()));
}

void FilterListPage::Lineprefix1Click(int tag) {
    addFilter(std::make_unique<TStringObject>(tag, list_.store()));
}

void FilterListPage::Userdefinedtranslation1Click() {
    addFilter(std::make_unique<TUserObject>(list_.store()));
}

void FilterListPage::translationMenuItemClick(const TranslationMenuItem& item) {
    std::unique_ptr<TUserObject> entry;
    try {
        // Only TranslationFileError is handled here; other exceptions pass to the caller with the
        // list untouched.
        entry = translationFromMenuItem(item, list_.store(), reporting_);
    } catch (const TranslationFileError& error) {
        reporting_.logError(error.what());
        return;
    }
    addFilter(std::move(entry));
}

void FilterListPage::ListBox1Click(int index) {
    list_.select(index);
    // Committing after the selection has changed still writes to the previous item, because the
    // model looks for the marked one.
    list_.commitEditedEntry();
    host_.checkButtonsEnableStatus();
    list_.showSelectedEntry();
}

void FilterListPage::removeButtonClick() {
    const int index = list_.selected();
    if (!list_.isEntry(index)) return;
    list_.commitEditedEntry();
    list_.remove(index);
    // remove() left nothing selected, and the following line has moved up to `index`. It exists,
    // since an entry always has the last fixed line below it.
    list_.select(index);
    list_.showSelectedEntry();
    host_.checkButtonsEnableStatus();
    state_.setFilterListChanged(true);
}

void FilterListPage::removeAllButtonClick() {
    if (boxes_.ask(BoxKind::Warning, "Remove all filters - are you sure?") != Answer::Yes) return;
    list_.commitEditedEntry();
    resetFilterList();
    // A list without a file has nothing to lose once emptied; one that came
    // from a file now differs from it.
    if (!state_.filterListFileName.empty()) state_.setFilterListChanged(true);
}

void FilterListPage::ListBox1StartDrag() {
    droppedAt_ = -1;
    list_.commitEditedEntry();
}

bool FilterListPage::ListBox1DragOver(bool fromListBox1, int targetIndex) const {
    return fromListBox1 && list_.isEntry(list_.selected()) && list_.isEntry(targetIndex);
}

void FilterListPage::ListBox1DragDrop(bool fromListBox1, int targetIndex) {
    if (!ListBox1DragOver(fromListBox1, targetIndex)) return;
    if (targetIndex == list_.selected()) return;
    // The model counts the target in the finished list, so targetIndex is also where the entry
    // ends up.
    list_.move(list_.selected(), targetIndex);
    droppedAt_ = targetIndex;
}

void FilterListPage::ListBox1EndDrag() {
    const int droppedAt = droppedAt_;
    droppedAt_ = -1;
    // A drop leaves nothing selected and droppedAt set; a drag without one fails this test.
    if (list_.selected() >= 0 || droppedAt < 0) return;
    list_.select(droppedAt);
    state_.setFilterListChanged(true);
}

void FilterListPage::fieldChanged() {
    const TListObject* item = list_.selectedItem();
    // Sets the mark but does not clear it when the values match again, as other changes may have
    // set it.
    if (item && item->hasChanged(list_.panels())) state_.setFilterListChanged(true);
}

void FilterListPage::convertFromClick() {
    EOLdimming();
    fieldChanged();
}

void FilterListPage::EOLdimming() { applyEOLdimming(list_.panels()); }

void FilterListPage::searchStringChange(bool editedByUser) {
    showSearchLengths(list_.panels());
    // No comparison with the entry here, unlike fieldChanged: a user edit marks the list even if
    // the text ends up the same.
    if (editedByUser) state_.setFilterListChanged(true);
}

}  // namespace sieveworks
