// The filters without a parameter, told apart by `kind` 1 to 22 (the menu
// item's tag); 21 and 22 convert Windows-1252 to UTF-8 and back. Any other
// kind is titled "<error>", describes itself as "<error>" and builds no
// stage. TNumberObject and TStringObject derive from this class and number
// their own kinds 0 to 2.
#pragma once

#include "filterlist/list_object.h"

namespace sieveworks {

class TDescriptionObject : public TListObject {
  public:
    TDescriptionObject() = default;
    explicit TDescriptionObject(int kind) : kind(kind) {}

    void panelToObject(EditorPanels& panels, const SettingsStore& store) override;
    void objectToPanel(EditorPanels& panels) override;
    std::string title() const override;
    std::unique_ptr<TFilter> add_filter(std::unique_ptr<TFilter> next,
                                        const BuildContext& context) const override;
    void writeData(PropertyWriter& writer) const override;
    void readData(PropertyReader& reader, int fileVersion) override;

    std::string_view className() const override { return "TDescriptionObject"; }
    std::string_view propertyName() const override { return "DescriptionObject"; }

    // The text of the panel's memo. Virtual so that a number or text entry
    // seen through this class still describes its own kind.
    virtual std::string description() const;

    int kind = 0;
};

}  // namespace sieveworks
