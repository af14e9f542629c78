/*
 * Carries one end-of-line setting between the editor panel, the settings store, a filter list file
 * and the filter chain. An entry built from a store starts with the remembered values;
 * objectToPanel shows them, and panelToObject takes the edited ones back and remembers them.
 * add_filter then turns them into at most one stage in front of `next`. readData takes values from
 * a file unchecked, so title and add_filter test the ranges themselves.
 */
#include "filterlist/eol_object.h"

#include <array>

#include "filters/eol_conversion.h"
#include "settings/std_registry.h"

namespace sieveworks {
namespace {

// These continue the convertFrom numbering after the three fixed line ends; applyEOLdimming relies
// on kAutoDetect being the first index past them.
constexpr int kAutoDetect = 3;
constexpr int kFixedLength = 4;

// kLineEnds and kOutputWords are both indexed by convertTo and must stay in step; kInputWords is
// indexed by convertFrom.
const std::array<const char*, 4> kLineEnds = {"\n", "\r", "\r\n", ""};
const std::array<const char*, 4> kOutputWords = {"Unix", "Mac", "DOS", "None"};
const std::array<const char*, 3> kInputWords = {"Unix", "Mac", "DOS"};

std::string inputWord(std::int32_t convertFrom, std::int32_t fixedLength) {
    if (convertFrom >= 0 && convertFrom < static_cast<int>(kInputWords.size())) {
        return kInputWords[convertFrom];
    }
    if (convertFrom == kAutoDetect) return "Auto";
    if (convertFrom == kFixedLength) return "Fixed (" + std::to_string(fixedLength) + ")";
    return "";
}

}  // namespace

TEOLObject::TEOLObject(const SettingsStore& store) {
    SettingsBatch batch(store);
    // Returning here keeps the in-class initial values, so convertTo stays 0 (LF) rather than the
    // fallback 2 (CR LF) used below.
    if (!start_reg(batch)) return;
    convertFrom = regReadInteger(batch, "convertFrom", 0);
    fixedLength = regReadInteger(batch, "fixedLength", 80);
    removeBad = regReadBool(batch, "removeBad", true);
    convertTo = regReadInteger(batch, "convertTo", 2);
}

void TEOLObject::panelToObject(EditorPanels& panels, const SettingsStore& store) {
    // A group with no item selected gives -1, which is kept as it is; add_filter then builds no
    // stage.
    convertFrom = panels.itemIndex(RadioGroup::convertFrom);
    convertTo = panels.itemIndex(RadioGroup::convertTo);
    fixedLength = panels.number(NumberBox::fixedLineLength);
    removeBad = panels.checked(CheckBox::removeExtraneous);
    SettingsBatch batch(store);
    regWriteInteger(batch, "convertFrom", convertFrom);
    regWriteInteger(batch, "fixedLength", fixedLength);
    regWriteBool(batch, "removeBad", removeBad);
    regWriteInteger(batch, "convertTo", convertTo);
    batch.commit();  // one save; an unusable store takes none
    panels.setPanelEnabled(Panel::pnEOLPanel, false);
}

void TEOLObject::objectToPanel(EditorPanels& panels) {
    {
        // Setting the controls may raise change events; while this guard lives, hasChanged answers
        // false.
        const PanelFilling filling(*this);
        panels.setItemIndex(RadioGroup::convertFrom, convertFrom);
        panels.setItemIndex(RadioGroup::convertTo, convertTo);
        panels.setNumber(NumberBox::fixedLineLength, fixedLength);
        panels.setChecked(CheckBox::removeExtraneous, removeBad);
    }
    // Has to follow the filling, because it reads the input group's current item and not
    // convertFrom.
    applyEOLdimming(panels);
    presentPanel(panels, Panel::pnEOLPanel);
}

std::string TEOLObject::title() const {
    std::string output;
    if (convertTo >= 0 && convertTo < static_cast<int>(kOutputWords.size())) {
        output = kOutputWords[convertTo];
    }
    // For example, convertFrom 4, fixedLength 80 and convertTo 2 give "Convert End of Lines -
    // Fixed (80) to DOS".
    return "Convert End of Lines - " + inputWord(convertFrom, fixedLength) + " to " + output;
}

std::unique_ptr<TFilter> TEOLObject::add_filter(std::unique_ptr<TFilter> next,
                                                const BuildContext&) const {
    if (convertTo < 0 || convertTo >= static_cast<int>(kLineEnds.size())) return next;
    // The view points into a string literal, which outlives every stage that keeps it.
    const std::string_view eol = kLineEnds[convertTo];
    switch (convertFrom) {
        case 0:
            return std::make_unique<TFromUnixConversion>(std::move(next), eol, removeBad);
        case 1:
            return std::make_unique<TFromMacConversion>(std::move(next), eol, removeBad);
        case 2:
            return std::make_unique<TFromDOSConversion>(std::move(next), eol, removeBad);
        case kAutoDetect:
            return std::make_unique<TAutoConversion>(std::move(next), eol);
        case kFixedLength:
            return std::make_unique<TFromFixedLineLengthConversion>(std::move(next), eol,
                                                                    fixedLength);
        default:
            return next;
    }
}

void TEOLObject::writeData(PropertyWriter& writer) const {
    // The values carry no names in the file, so readData must read them in exactly this order,
    // base class first.
    TListObject::writeData(writer);
    writer.writeInteger(convertFrom);
    writer.writeInteger(fixedLength);
    writer.writeBool(removeBad);
    writer.writeInteger(convertTo);
}

void TEOLObject::readData(PropertyReader& reader, int fileVersion) {
    TListObject::readData(reader, fileVersion);
    convertFrom = reader.readInteger();
    fixedLength = reader.readInteger();
    removeBad = reader.readBool();
    convertTo = reader.readInteger();
}

bool TEOLObject::hasChanged(const EditorPanels& panels) const {
    // The number box clamps to 1 to 99999, so a fixedLength outside that range compares as
    // different from what the box shows.
    return !updatingPanel && (panels.itemIndex(RadioGroup::convertFrom) != convertFrom ||
                              panels.itemIndex(RadioGroup::convertTo) != convertTo ||
                              panels.number(NumberBox::fixedLineLength) != fixedLength ||
                              panels.checked(CheckBox::removeExtraneous) != removeBad);
}

void applyEOLdimming(EditorPanels& panels) {
    const int input = panels.itemIndex(RadioGroup::convertFrom);
    panels.setControlEnabled(NumberBox::fixedLineLength, input == kFixedLength);
    // With no item selected the index is -1, and both controls are disabled.
    panels.setControlEnabled(CheckBox::removeExtraneous, input >= 0 && input < kAutoDetect);
}

}  // namespace sieveworks
