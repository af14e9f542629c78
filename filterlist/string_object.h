// The filters with one text, kept in printable form: kind 0 adds it to the
// start of every line ("linePrefix"), kind 1 at the start of the file
// ("fileStart"), kind 2 at the end ("fileEnd"). The stage gets the text cut to
// 255 bytes and decoded once, so a line prefix "\009" is a tab; the line
// prefix stage decodes it once more itself. An empty text, or a kind outside
// 0 to 2, builds no stage. A malformed escape in the text fails add_filter
// with ConversionError.
#pragma once

#include "filterlist/description_object.h"

namespace sieveworks {

class TStringObject : public TDescriptionObject {
  public:
    TStringObject() = default;
    // Defaults: the text last committed for this kind, "> " as the first line
    // prefix, empty file texts; empty when the store cannot be used.
    TStringObject(int kind, const SettingsStore& store);

    void panelToObject(EditorPanels& panels, const SettingsStore& store) override;
    void objectToPanel(EditorPanels& panels) override;
    std::string title() const override;
    std::unique_ptr<TFilter> add_filter(std::unique_ptr<TFilter> next,
                                        const BuildContext& context) const override;
    void writeData(PropertyWriter& writer) const override;
    // A version 1 file holds two more strings before the text; they are
    // skipped.
    void readData(PropertyReader& reader, int fileVersion) override;
    bool hasChanged(const EditorPanels& panels) const override;

    std::string_view className() const override { return "TStringObject"; }
    std::string_view propertyName() const override { return "StringObject"; }

    // The setting that remembers this kind's text; empty for a kind outside 0 to 2.
    std::string registryEntry() const;
    std::string field_name() const;
    std::string fieldHint() const;
    std::string description() const override;

    std::string text;
};

}  // namespace sieveworks
