// The filters with one number: kind 0 tabs to spaces and 1 spaces to tabs
// (spaces per tab, both remembered as "spacesPerTab"), kind 2 word wrap (the
// column width, "columnWidth"). Any other kind is titled "<error>", builds no
// stage, shows empty panel texts and reads and remembers no setting.
#pragma once

#include <cstdint>

#include "filterlist/description_object.h"

namespace sieveworks {

class TNumberObject : public TDescriptionObject {
  public:
    TNumberObject() = default;
    // Defaults: the value last committed for this kind, 8 spaces per tab or a
    // column width of 80 when none was; 0 when the store cannot be used.
    TNumberObject(int kind, const SettingsStore& store);
    TNumberObject(int kind, std::int32_t value) : TDescriptionObject(kind), value(value) {}

    void panelToObject(EditorPanels& panels, const SettingsStore& store) override;
    void objectToPanel(EditorPanels& panels) override;
    std::string title() const override;
    std::unique_ptr<TFilter> add_filter(std::unique_ptr<TFilter> next,
                                        const BuildContext& context) const override;
    void writeData(PropertyWriter& writer) const override;
    // A version 1 file holds two more strings before the value; they are
    // skipped.
    void readData(PropertyReader& reader, int fileVersion) override;
    bool hasChanged(const EditorPanels& panels) const override;

    std::string_view className() const override { return "TNumberObject"; }
    std::string_view propertyName() const override { return "NumberObject"; }

    // The setting that remembers this kind's value; empty for a kind outside 0 to 2.
    std::string registryEntry() const;
    std::string field_name() const;
    std::string fieldHint() const;
    std::string description() const override;

    std::int32_t value = 0;
};

}  // namespace sieveworks
