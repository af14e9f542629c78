// End-of-line conversion. convertFrom picks the input kind (0 Unix LF, 1 Mac
// CR, 2 DOS CR LF, 3 auto detect, 4 fixed-length records of fixedLength
// bytes), convertTo the line end written (0 LF, 1 CR, 2 CR LF, 3 none).
// removeBad, dropping line ends of the other kinds, applies to inputs 0 to 2
// only. Either value outside its range builds no stage: only a damaged file
// holds one, and guessing a line end could rewrite every line of a file.
// Remembered as "convertFrom" (0 on a fresh store), "fixedLength" (80),
// "removeBad" (true) and "convertTo" (2).
#pragma once

#include <cstdint>

#include "filterlist/list_object.h"

namespace sieveworks {

class TEOLObject : public TListObject {
  public:
    TEOLObject() = default;
    // Defaults: the values last committed; all 0 or false when the store
    // cannot be used.
    explicit TEOLObject(const SettingsStore& store);

    void panelToObject(EditorPanels& panels, const SettingsStore& store) override;
    // Also dims the controls that the chosen input kind does not use.
    void objectToPanel(EditorPanels& panels) override;
    std::string title() const override;
    std::unique_ptr<TFilter> add_filter(std::unique_ptr<TFilter> next,
                                        const BuildContext& context) const override;
    // In the file the values stand as convertFrom, fixedLength, removeBad,
    // convertTo.
    void writeData(PropertyWriter& writer) const override;
    void readData(PropertyReader& reader, int fileVersion) override;
    bool hasChanged(const EditorPanels& panels) const override;

    std::string_view className() const override { return "TEOLObject"; }
    std::string_view propertyName() const override { return "EOLObject"; }

    std::int32_t convertFrom = 0;
    std::int32_t convertTo = 0;
    std::int32_t fixedLength = 0;
    bool removeBad = false;
};

// Enables fixedLineLength only for "Fixed length" input and removeExtraneous
// only for the three fixed line-end kinds, after the input group's current
// item. The panel runs this when the input choice changes.
void applyEOLdimming(EditorPanels& panels);

}  // namespace sieveworks
