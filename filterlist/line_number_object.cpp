#include "filterlist/line_number_object.h"

#include "filters/line_prefix.h"
#include "settings/std_registry.h"

namespace sieveworks {

TLineNumberObject::TLineNumberObject(const SettingsStore& store) {
    if (!start_reg(store)) return;
    lineNumberStart = regReadInteger(store, "lineNumberStart", 100);
    lineNumberInc = regReadInteger(store, "lineNumberInc", 10);
}

void TLineNumberObject::panelToObject(EditorPanels& panels, const SettingsStore& store) {
    lineNumberStart = panels.number(NumberBox::firstLineNumber);
    lineNumberInc = panels.number(NumberBox::lineNumberIncrement);
    if (start_reg(store)) {
        regWriteInteger(store, "lineNumberStart", lineNumberStart);
        regWriteInteger(store, "lineNumberInc", lineNumberInc);
    }
    panels.setPanelEnabled(Panel::pnLineNumberPanel, false);
}

void TLineNumberObject::objectToPanel(EditorPanels& panels) {
    {
        const PanelFilling filling(*this);
        panels.setNumber(NumberBox::firstLineNumber, lineNumberStart);
        panels.setNumber(NumberBox::lineNumberIncrement, lineNumberInc);
    }
    presentPanel(panels, Panel::pnLineNumberPanel);
}

std::string TLineNumberObject::title() const {
    return "Add line numbers (" + std::to_string(lineNumberStart) + "," +
           std::to_string(lineNumberInc) + ")";
}

std::unique_ptr<TFilter> TLineNumberObject::add_filter(std::unique_ptr<TFilter> next) const {
    return std::make_unique<TAddLineNumbers>(std::move(next), lineNumberStart, lineNumberInc);
}

void TLineNumberObject::writeData(PropertyWriter& writer) const {
    TListObject::writeData(writer);
    writer.writeInteger(lineNumberStart);
    writer.writeInteger(lineNumberInc);
}

void TLineNumberObject::readData(PropertyReader& reader, int fileVersion) {
    TListObject::readData(reader, fileVersion);
    lineNumberStart = reader.readInteger();
    lineNumberInc = reader.readInteger();
}

bool TLineNumberObject::hasChanged(const EditorPanels& panels) const {
    return !updatingPanel && (panels.number(NumberBox::firstLineNumber) != lineNumberStart ||
                              panels.number(NumberBox::lineNumberIncrement) != lineNumberInc);
}

}  // namespace sieveworks
