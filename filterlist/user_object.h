// A user-defined byte translation: one cell per byte value, each the printable
// form of that byte's replacement (at most 255 bytes; empty deletes the byte,
// the byte's own printable form leaves it alone). The stage copies all 256
// cells and decodes them itself, so a malformed escape fails add_filter with
// ConversionError. Cell n is remembered as "rUser_" + n; a fresh store gives
// the table that changes nothing.
//
// Loading and saving translation files live in translation_table.h; this
// class only holds the table and the name of the file it came from.
#pragma once

#include <functional>

#include "filterlist/list_object.h"
#include "filters/user_defined.h"

namespace sieveworks {

class TUserObject : public TListObject {
  public:
    using Cells = TUserDefined::Cells;
    // Fills an entry from a translation file; throws what loading the file
    // throws.
    using TableLoader = std::function<void(TUserObject& entry, const std::string& path)>;

    static constexpr std::size_t kMaxCell = 255;

    // Blank: every cell empty, so the table deletes every byte.
    TUserObject() = default;
    // Defaults: each cell as last committed, or the cell that leaves its byte
    // unchanged; every cell empty when the store cannot be used.
    explicit TUserObject(const SettingsStore& store);
    // Blank, then the file loaded into it with `load`; cells the file leaves
    // out stay empty.
    TUserObject(const std::string& fileName, const TableLoader& load);

    void panelToObject(EditorPanels& panels, const SettingsStore& store) override;
    void objectToPanel(EditorPanels& panels) override;
    // "User defined translation", after the file's name without its folder and
    // its first ".udt" (any letter case) when the table came from a file.
    std::string title() const override;
    std::unique_ptr<TFilter> add_filter(std::unique_ptr<TFilter> next,
                                        const BuildContext& context) const override;
    void writeData(PropertyWriter& writer) const override;
    // Cells longer than 255 bytes are cut.
    void readData(PropertyReader& reader, int fileVersion) override;
    bool hasChanged(const EditorPanels& panels) const override;

    std::string_view className() const override { return "TUserObject"; }
    std::string_view propertyName() const override { return "UserObject"; }

    // The setting that remembers cell n.
    static std::string registryEntry(int byteValue);

    Cells replacements;
    std::string fileName;
};

}  // namespace sieveworks
