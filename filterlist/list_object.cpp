/*
 * Supplies what an entry does when its class overrides nothing: the caption is the title and the
 * whole file record, no stage joins the chain, and the panel never counts as changed. Derived
 * entries extend the record by calling the base writeData and readData first, and share
 * presentPanel for showing a filled panel.
 */
#include "filterlist/list_object.h"

#include "settings/settings_batch.h"
#include "settings/settings_file.h"

namespace sieveworks {

void TListObject::panelToObject(EditorPanels& panels, const SettingsStore&) {
    panels.setPanelEnabled(Panel::pnOtherPanel, false);
}

void TListObject::objectToPanel(EditorPanels& panels) { presentPanel(panels, Panel::pnOtherPanel); }

std::string TListObject::title() const { return caption; }

std::unique_ptr<TFilter> TListObject::add_filter(std::unique_ptr<TFilter> next,
                                                 const BuildContext&) const {
    return next;
}

void TListObject::writeData(PropertyWriter& writer) const { writer.writeString(caption); }

void TListObject::readData(PropertyReader& reader, int) { caption = reader.readString(); }

bool TListObject::hasChanged(const EditorPanels&) const { return false; }

bool TListObject::start_reg(const SettingsStore& store) {
    // The name is tested first, so a store without a file name is never loaded.
    return hasFileName(store.file()) && loadSettings(store.file()).status != LoadStatus::Unusable;
}

bool TListObject::start_reg(SettingsBatch& batch) { return batch.usable(); }

void TListObject::presentPanel(EditorPanels& panels, Panel panel) {
    panels.setPanelEnabled(panel, true);
    panels.bringToFront(panel);
}

}  // namespace sieveworks
