// Line numbers: every line of a file starts with its number, the first line
// numbered lineNumberStart and each next one lineNumberInc higher. Always
// builds its stage. Remembered as "lineNumberStart" (100 on a fresh store)
// and "lineNumberInc" (10).
#pragma once

#include <cstdint>

#include "filterlist/list_object.h"

namespace sieveworks {

class TLineNumberObject : public TListObject {
  public:
    TLineNumberObject() = default;
    // Defaults: the values last committed; both 0 when the store cannot be used.
    explicit TLineNumberObject(const SettingsStore& store);
    TLineNumberObject(std::int32_t lineNumberStart, std::int32_t lineNumberInc)
        : lineNumberStart(lineNumberStart), lineNumberInc(lineNumberInc) {}

    void panelToObject(EditorPanels& panels, const SettingsStore& store) override;
    void objectToPanel(EditorPanels& panels) override;
    std::string title() const override;
    std::unique_ptr<TFilter> add_filter(std::unique_ptr<TFilter> next,
                                        const BuildContext& context) const override;
    void writeData(PropertyWriter& writer) const override;
    void readData(PropertyReader& reader, int fileVersion) override;
    bool hasChanged(const EditorPanels& panels) const override;

    std::string_view className() const override { return "TLineNumberObject"; }
    std::string_view propertyName() const override { return "LineNumberObject"; }

    std::int32_t lineNumberStart = 0;
    std::int32_t lineNumberInc = 0;
};

}  // namespace sieveworks
