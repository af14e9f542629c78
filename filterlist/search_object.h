// Search and replace. Both texts are kept in printable form and handed to the
// stage as they are; the stage decodes them, so a malformed escape fails
// add_filter with ConversionError. An empty search text builds no stage.
// Remembered as "searchString", "replaceString", "caseMatch" and "wholeWord".
#pragma once

#include "filterlist/list_object.h"

namespace sieveworks {

class TSearchObject : public TListObject {
  public:
    TSearchObject() = default;
    // Defaults: the values last committed; empty texts and false flags on a
    // fresh store, or when the store cannot be used.
    explicit TSearchObject(const SettingsStore& store);

    void panelToObject(EditorPanels& panels, const SettingsStore& store) override;
    void objectToPanel(EditorPanels& panels) override;
    std::string title() const override;
    std::unique_ptr<TFilter> add_filter(std::unique_ptr<TFilter> next,
                                        const BuildContext& context) const override;
    void writeData(PropertyWriter& writer) const override;
    void readData(PropertyReader& reader, int fileVersion) override;
    bool hasChanged(const EditorPanels& panels) const override;

    std::string_view className() const override { return "TSearchObject"; }
    std::string_view propertyName() const override { return "SearchObject"; }

    std::string searchString;
    std::string replaceString;
    bool caseMatch = false;
    bool wholeWord = false;
};

// Shows the decoded length of each text box beside it (at most 255 characters
// of each are decoded) and the mismatch warning when the lengths differ. The
// search panel runs this whenever either text changes. A text with a malformed
// escape has no length yet, only "?", and raises no warning: the user may
// still be typing it, and the run reports it when it starts.
void showSearchLengths(EditorPanels& panels);

}  // namespace sieveworks
