/*
 * Serves three text-adding filters with one class, told apart by a kind number that picks a row
 * from a constant table of captions, setting names, default texts and stage makers. The lookup is
 * bounds-checked, and the code that uses a row decides itself what an unknown kind gives. The text
 * comes from the settings or a property reader, goes to the panel and back, and stays in printable
 * form throughout; it is decoded only while a stage is being built.
 */
#include "filterlist/string_object.h"

#include <array>

#include "filters/file_text.h"
#include "filters/line_prefix.h"
#include "filters/printable.h"
#include "settings/std_registry.h"

namespace sieveworks {
namespace {

using MakeStage = std::unique_ptr<TFilter> (*)(std::unique_ptr<TFilter> next, std::string text);

// Has its own maker because this stage is handed the text as an lvalue instead of a moved string.
// The text is already decoded once here, and the stage decodes again: "\092009" arrives as "\009"
// and ends up as a tab.
std::unique_ptr<TFilter> makeLinePrefix(std::unique_ptr<TFilter> next, std::string text) {
    return std::make_unique<TAddQuotesToSOL>(std::move(next), text);
}

template <typename Stage>
std::unique_ptr<TFilter> make(std::unique_ptr<TFilter> next, std::string text) {
    return std::make_unique<Stage>(std::move(next), std::move(text));
}

struct Kind {
    const char* titleStart;
    const char* registryEntry;
    const char* defaultText;
    const char* fieldName;
    const char* fieldHint;
    const char* description;
    MakeStage makeStage;
};

// A row's position is its kind number, so reordering rows would give an existing kind another
// caption, setting and stage. kindOf takes its upper bound from the array's size.
const std::array<Kind, 3> kKinds = {{
    {"Add text to start of lines - ", "linePrefix", "> ", "&Line start text",
     "Add this text to the start of every line",
     "Adds the text to the start of every line. Useful for adding email reply quotes eg. '> ' "
     "to every line",
     makeLinePrefix},
    {"Add text at start of file - ", "fileStart", "", "&File start text",
     "Add this text to the start of every file",
     "Adds the text to the start of each file. This filter should be positioned at the top of "
     "the filter list ie just after <input>",
     make<TAddAtStartOfFile>},
    {"Add text at end of file - ", "fileEnd", "", "&File end text",
     "Add this text to the end of every file",
     "Adds the text to the end of each file. This filter should be positioned at the bottom of "
     "the filter list ie just before <ouput>\r\n\r\n"
     "Useful for adding copyright messages to the end of HTML files",
     make<TAddAtEndOfFile>},
}};

// Gives null for -1 or 3, say. A non-null result points into the constant table and never goes
// stale.
const Kind* kindOf(int kind) {
    return kind >= 0 && kind < static_cast<int>(kKinds.size()) ? &kKinds[kind] : nullptr;
}

}  // namespace

TStringObject::TStringObject(int kind, const SettingsStore& store) : TDescriptionObject(kind) {
    const Kind* entry = kindOf(kind);
    SettingsBatch batch(store);
    // The "> " default applies only when this read is reached; with an unusable store the text
    // stays empty instead.
    if (entry && start_reg(batch))
        text = regReadString(batch, entry->registryEntry, entry->defaultText);
}

void TStringObject::panelToObject(EditorPanels& panels, const SettingsStore& store) {
    // Taken before the kind is looked up, so the edit is kept in the entry even when there is no
    // setting to remember it in.
    text = panels.text(TextBox::stringField);
    // One value: the write is one locked save, which an unusable store refuses.
    if (const Kind* entry = kindOf(kind)) regWriteString(store, entry->registryEntry, text);
    panels.setPanelEnabled(Panel::pnStringPanel, false);
}

void TStringObject::objectToPanel(EditorPanels& panels) {
    {
        // The inner block confines the guard to the writes below; it is gone before the panel is
        // presented.
        const PanelFilling filling(*this);
        panels.setCaption(Label::stringLabel, field_name());
        panels.setText(TextBox::stringField, text);
        panels.setHint(TextBox::stringField, fieldHint());
        panels.setMemoText(Memo::stringPanelDescription, description());
    }
    presentPanel(panels, Panel::pnStringPanel);
}

std::string TStringObject::title() const {
    const Kind* entry = kindOf(kind);
    // Shows the text undecoded: kind 0 with "> " reads "Add text to start of lines - > ".
    return entry ? entry->titleStart + text : "<error>";
}

std::unique_ptr<TFilter> TStringObject::add_filter(std::unique_ptr<TFilter> next,
                                                   const BuildContext&) const {
    const Kind* entry = kindOf(kind);
    // Handing back `next` itself leaves the chain intact without this filter.
    if (!entry || text.empty()) return next;
    // The cut counts printable bytes, not decoded ones, so a "\009" uses up four of the 255. The
    // stored text keeps its full length.
    return entry->makeStage(std::move(next), fromPrintable(std::string_view(text).substr(0, 255)));
}

void TStringObject::writeData(PropertyWriter& writer) const {
    TDescriptionObject::writeData(writer);
    writer.writeString(text);
}

void TStringObject::readData(PropertyReader& reader, int fileVersion) {
    // The base part comes first, in the same order as writeData; the two must change together.
    TDescriptionObject::readData(reader, fileVersion);
    if (fileVersion == 1) {
        // Read only to move past them; without these calls the first old string would land in
        // `text`.
        reader.readString();
        reader.readString();
    }
    text = reader.readString();
}

bool TStringObject::hasChanged(const EditorPanels& panels) const {
    // While the panel is being filled its box may not match the entry yet, so a difference then is
    // not reported as an edit.
    return !updatingPanel && panels.text(TextBox::stringField) != text;
}

std::string TStringObject::registryEntry() const {
    const Kind* entry = kindOf(kind);
    return entry ? entry->registryEntry : "";
}

std::string TStringObject::field_name() const {
    const Kind* entry = kindOf(kind);
    return entry ? entry->fieldName : "";
}

std::string TStringObject::fieldHint() const {
    const Kind* entry = kindOf(kind);
    return entry ? entry->fieldHint : "";
}

std::string TStringObject::description() const {
    const Kind* entry = kindOf(kind);
    return entry ? entry->description : "";
}

}  // namespace sieveworks
