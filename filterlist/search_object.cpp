/*
 * Moves the two strings and two switches of a search and replace entry between the panel, the
 * settings store, the file record and the stage. The strings keep their printable form all the way
 * and go to the stage as they are; they are decoded here only to measure them for the length
 * captions. showSearchLengths works from the text boxes rather than from an entry, so it can also
 * measure text that has not been committed.
 */
#include "filterlist/search_object.h"

#include <optional>

#include "filters/printable.h"
#include "filters/search_replace.h"
#include "settings/std_registry.h"

namespace sieveworks {
namespace {

// Measures the text after decoding, looking at no more than its first kMaxPrintable characters. An
// empty result says that the text did not convert, which keeps that case apart from a decoded
// length of 0; the caption then shows "?".
std::optional<std::size_t> decodedLength(const std::string& text) {
    try {
        return fromPrintable(std::string_view(text).substr(0, kMaxPrintable)).size();
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::string lengthCaption(const std::optional<std::size_t>& length) {
    return length ? std::to_string(*length) : "?";
}

}  // namespace

TSearchObject::TSearchObject(const SettingsStore& store) {
    SettingsBatch batch(store);
    if (!start_reg(batch)) return;
    searchString = regReadString(batch, "searchString", "");
    replaceString = regReadString(batch, "replaceString", "");
    caseMatch = regReadBool(batch, "caseMatch", false);
    wholeWord = regReadBool(batch, "wholeWord", false);
}

void TSearchObject::panelToObject(EditorPanels& panels, const SettingsStore& store) {
    // The entry takes over the panel's values before anything is saved, so it has them even when
    // the store accepts nothing.
    searchString = panels.text(TextBox::searchString);
    replaceString = panels.text(TextBox::replaceString);
    caseMatch = panels.checked(CheckBox::caseSensitiveMatch);
    wholeWord = panels.checked(CheckBox::wholeWord);
    SettingsBatch batch(store);
    regWriteString(batch, "searchString", searchString);
    regWriteString(batch, "replaceString", replaceString);
    regWriteBool(batch, "caseMatch", caseMatch);
    regWriteBool(batch, "wholeWord", wholeWord);
    batch.commit();  // one save; an unusable store takes none
    panels.setPanelEnabled(Panel::pnSearchPanel, false);
}

void TSearchObject::objectToPanel(EditorPanels& panels) {
    {
        const PanelFilling filling(*this);
        panels.setText(TextBox::searchString, searchString);
        panels.setText(TextBox::replaceString, replaceString);
        // Has to follow both setText calls, because it reads the strings back from the boxes; any
        // earlier and it would measure the text shown before.
        showSearchLengths(panels);
        panels.setChecked(CheckBox::caseSensitiveMatch, caseMatch);
        panels.setChecked(CheckBox::wholeWord, wholeWord);
    }
    presentPanel(panels, Panel::pnSearchPanel);
}

std::string TSearchObject::title() const {
    return "Search and replace - " + searchString + " with " + replaceString;
}

std::unique_ptr<TFilter> TSearchObject::add_filter(std::unique_ptr<TFilter> next,
                                                   const BuildContext& context) const {
    // An empty search string makes no stage, and the chain continues with next as it came. An
    // empty replaceString is no obstacle and still builds the stage.
    if (searchString.empty()) return next;
    return std::make_unique<TSearchAndReplace>(std::move(next), searchString, replaceString,
                                               caseMatch, wholeWord, context.textEncoding);
}

void TSearchObject::writeData(PropertyWriter& writer) const {
    TListObject::writeData(writer);
    writer.writeString(searchString);
    writer.writeString(replaceString);
    writer.writeBool(caseMatch);
    writer.writeBool(wholeWord);
}

void TSearchObject::readData(PropertyReader& reader, int fileVersion) {
    // The order mirrors writeData: caption, search, replace, caseMatch, wholeWord. Swapping the
    // two strings or the two Booleans on one side only would still load without an error, but with
    // their meanings exchanged.
    TListObject::readData(reader, fileVersion);
    searchString = reader.readString();
    replaceString = reader.readString();
    caseMatch = reader.readBool();
    wholeWord = reader.readBool();
}

bool TSearchObject::hasChanged(const EditorPanels& panels) const {
    // The strings are compared as typed, not decoded, so two spellings of the same bytes count as
    // a change.
    return !updatingPanel && (panels.text(TextBox::searchString) != searchString ||
                              panels.text(TextBox::replaceString) != replaceString ||
                              panels.checked(CheckBox::caseSensitiveMatch) != caseMatch ||
                              panels.checked(CheckBox::wholeWord) != wholeWord);
}

void showSearchLengths(EditorPanels& panels) {
    const auto search = decodedLength(panels.text(TextBox::searchString));
    const auto replace = decodedLength(panels.text(TextBox::replaceString));
    panels.setCaption(Label::searchStringLength, lengthCaption(search));
    panels.setCaption(Label::replaceStringLength, lengthCaption(replace));
    // Both lengths must be known before they are compared, so a "?" on either side gives no
    // warning. Decoded lengths of 3 and 5 show it, and 4 and 4 set the caption to empty, which
    // also clears an earlier warning.
    const bool mismatch = search && replace && *search != *replace;
    panels.setCaption(Label::mismatchWarning,
                      mismatch ? "Warning: Lengths of Search and Replace string do not match" : "");
}

}  // namespace sieveworks
