/*
 * Carries the two numbers of a line numbering entry between the settings store, the editor panel,
 * a filter list file and the stage built from them. Committing the panel updates the entry first
 * and then the store, so the next entry built from that store starts with these numbers. In a file
 * record the order is caption, start, increment, and it must match on both sides because the
 * values there carry no names.
 */
#include "filterlist/line_number_object.h"

#include "filters/line_prefix.h"
#include "settings/std_registry.h"

namespace sieveworks {

TLineNumberObject::TLineNumberObject(const SettingsStore& store) {
    SettingsBatch batch(store);
    if (!start_reg(batch)) return;
    lineNumberStart = regReadInteger(batch, "lineNumberStart", 100);
    lineNumberInc = regReadInteger(batch, "lineNumberInc", 10);
}

void TLineNumberObject::panelToObject(EditorPanels& panels, const SettingsStore& store) {
    lineNumberStart = panels.number(NumberBox::firstLineNumber);
    lineNumberInc = panels.number(NumberBox::lineNumberIncrement);
    SettingsBatch batch(store);
    regWriteInteger(batch, "lineNumberStart", lineNumberStart);
    regWriteInteger(batch, "lineNumberInc", lineNumberInc);
    batch.commit();  // one save; an unusable store takes none
    panels.setPanelEnabled(Panel::pnLineNumberPanel, false);
}

void TLineNumberObject::objectToPanel(EditorPanels& panels) {
    {
        // Filling the first box can raise a change event while the second still holds its old
        // number; with the guard in place hasChanged answers false until both are set.
        const PanelFilling filling(*this);
        panels.setNumber(NumberBox::firstLineNumber, lineNumberStart);
        panels.setNumber(NumberBox::lineNumberIncrement, lineNumberInc);
    }
    presentPanel(panels, Panel::pnLineNumberPanel);
}

std::string TLineNumberObject::title() const {
    // Start 100 and increment 10 give "Add line numbers (100,10)".
    return "Add line numbers (" + std::to_string(lineNumberStart) + "," +
           std::to_string(lineNumberInc) + ")";
}

std::unique_ptr<TFilter> TLineNumberObject::add_filter(std::unique_ptr<TFilter> next,
                                                       const BuildContext&) const {
    return std::make_unique<TAddLineNumbers>(std::move(next), lineNumberStart, lineNumberInc);
}

void TLineNumberObject::writeData(PropertyWriter& writer) const {
    TListObject::writeData(writer);
    writer.writeInteger(lineNumberStart);
    writer.writeInteger(lineNumberInc);
}

void TLineNumberObject::readData(PropertyReader& reader, int fileVersion) {
    // The base call reads the caption, which writeData puts ahead of the integers, so it has to
    // stay first.
    TListObject::readData(reader, fileVersion);
    lineNumberStart = reader.readInteger();
    lineNumberInc = reader.readInteger();
}

bool TLineNumberObject::hasChanged(const EditorPanels& panels) const {
    return !updatingPanel && (panels.number(NumberBox::firstLineNumber) != lineNumberStart ||
                              panels.number(NumberBox::lineNumberIncrement) != lineNumberInc);
}

}  // namespace sieveworks
