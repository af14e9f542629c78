/*
 * Drives three filters from one table: the kind picks a row, and the row supplies the title, the
 * setting's name and default, the panel texts and the function that makes the stage. Methods that
 * need a row ask kindOf and handle a null answer, so a kind outside the table never indexes it.
 * The single value travels between panel, store, file record and stage, and only its meaning
 * depends on the kind.
 */
#include "filterlist/number_object.h"

#include <array>

#include "filters/tabs.h"
#include "filters/word_wrap.h"
#include "settings/std_registry.h"

namespace sieveworks {
namespace {

using MakeStage = std::unique_ptr<TFilter> (*)(std::unique_ptr<TFilter> next, int value,
                                               TextEncoding encoding);

// Each counts columns, so each takes the run's text encoding.
template <typename Stage>
std::unique_ptr<TFilter> make(std::unique_ptr<TFilter> next, int value, TextEncoding encoding) {
    // Each instantiation wraps one stage class in a plain function of the same signature, which is
    // what lets a table row hold it as a MakeStage pointer.
    return std::make_unique<Stage>(std::move(next), value, encoding);
}

// What differs from kind to kind. The texts are string literals, so the pointers stay valid for
// the whole run; titleStart ends with an open bracket that title() closes.
struct Kind {
    const char* titleStart;
    const char* registryEntry;
    std::int32_t defaultValue;
    const char* fieldName;
    const char* fieldHint;
    const char* description;
    MakeStage makeStage;
};

// A row's position is its kind number, so moving a row would change the meaning of entries that
// already carry that number. The first two rows name the same setting: committing 4 spaces per tab
// for kind 0 also makes 4 the default for a new entry of kind 1.
const std::array<Kind, 3> kKinds = {{
    {"Convert Tabs to Spaces (", "spacesPerTab", 8, "&Spaces per Tab",
     "Use this many spaces per tab",
     "Expands tabs out into the equivalent number of spaces, usually 8. This filter is used to "
     "make files easier to process with programs that support differing tab sizes",
     make<TTabsToSpaces>},
    {"Convert Spaces to Tabs (", "spacesPerTab", 8, "&Spaces per Tab",
     "Use this many spaces per tab",
     "Reduces spaces into the appropriate number of tabs. There are usually 8 spaces per tab. "
     "This filter is used to make files smaller",
     make<TSpacesToTabs>},
    {"Word wrap (column width ", "columnWidth", 80, "&Column width", "Wrap text at this column",
     "This filter reformats text that is wider than the specified column width. Use it when "
     "text has been formatted without line feeds.\r\n\r\n"
     "The line feed added by this filter is a DOS CR/LF pair, so you may need to follow it "
     "with a Convert End of Lines filter",
     make<TWordWrap>},
}};

const Kind* kindOf(int kind) {
    // Kinds 0 to 2 give a pointer into the static table, which the caller must not free; -1 or 3
    // gives null.
    return kind >= 0 && kind < static_cast<int>(kKinds.size()) ? &kKinds[kind] : nullptr;
}

}  // namespace

TNumberObject::TNumberObject(int kind, const SettingsStore& store) : TDescriptionObject(kind) {
    const Kind* entry = kindOf(kind);
    SettingsBatch batch(store);
    // The row is tested first because the read takes its name and default from it. If either test
    // fails, value keeps its initial 0.
    if (entry && start_reg(batch))
        value = regReadInteger(batch, entry->registryEntry, entry->defaultValue);
}

void TNumberObject::panelToObject(EditorPanels& panels, const SettingsStore& store) {
    value = panels.number(NumberBox::numberField);
    // One value: the write is one locked save, which an unusable store refuses.
    if (const Kind* entry = kindOf(kind)) regWriteInteger(store, entry->registryEntry, value);
    panels.setPanelEnabled(Panel::pnNumberPanel, false);
}

void TNumberObject::objectToPanel(EditorPanels& panels) {
    {
        // The three kinds share one panel, so its label, hint and description are refilled along
        // with the number whenever an entry is shown.
        const PanelFilling filling(*this);
        panels.setCaption(Label::numberLabel, field_name());
        panels.setNumber(NumberBox::numberField, value);
        panels.setHint(NumberBox::numberField, fieldHint());
        panels.setMemoText(Memo::numberPanelDescription, description());
    }
    presentPanel(panels, Panel::pnNumberPanel);
}

std::string TNumberObject::title() const {
    const Kind* entry = kindOf(kind);
    // Kind 2 with value 80 gives "Word wrap (column width 80)".
    return entry ? entry->titleStart + std::to_string(value) + ")" : "<error>";
}

std::unique_ptr<TFilter> TNumberObject::add_filter(std::unique_ptr<TFilter> next,
                                                   const BuildContext& context) const {
    const Kind* entry = kindOf(kind);
    return entry ? entry->makeStage(std::move(next), value, context.textEncoding) : std::move(next);
}

void TNumberObject::writeData(PropertyWriter& writer) const {
    TDescriptionObject::writeData(writer);
    writer.writeInteger(value);
}

void TNumberObject::readData(PropertyReader& reader, int fileVersion) {
    TDescriptionObject::readData(reader, fileVersion);
    // Both strings must be consumed even though their content is dropped, because the integer is
    // found by position alone. Left in place, the tag of the first string would make readInteger
    // throw "Invalid property value".
    if (fileVersion == 1) {
        reader.readString();
        reader.readString();
    }
    value = reader.readInteger();
}

bool TNumberObject::hasChanged(const EditorPanels& panels) const {
    return !updatingPanel && panels.number(NumberBox::numberField) != value;
}

std::string TNumberObject::registryEntry() const {
    const Kind* entry = kindOf(kind);
    return entry ? entry->registryEntry : "";
}

std::string TNumberObject::field_name() const {
    const Kind* entry = kindOf(kind);
    return entry ? entry->fieldName : "";
}

std::string TNumberObject::fieldHint() const {
    const Kind* entry = kindOf(kind);
    return entry ? entry->fieldHint : "";
}

std::string TNumberObject::description() const {
    const Kind* entry = kindOf(kind);
    return entry ? entry->description : "";
}

}  // namespace sieveworks
