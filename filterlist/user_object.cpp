/*
 * Carries one byte table between the settings store, the panel's grid, the property stream and the
 * filter chain. Cells read from the store, the grid or a stream pass through cut, so they fit
 * kMaxCell before being kept. A commit updates the table first and the store second, while title
 * only looks at the file name.
 */
#include "filterlist/user_object.h"

#include "filters/printable.h"
#include "settings/std_registry.h"

namespace sieveworks {
namespace {

std::string cut(std::string cell) {
    if (cell.size() > TUserObject::kMaxCell) cell.resize(TUserObject::kMaxCell);
    return cell;
}

// The one-byte string has an explicit length, so byte 0 gives a real character to print and not an
// empty cell, which would delete the byte.
std::string noTranslation(int byteValue) {
    return toPrintable(std::string(1, static_cast<char>(byteValue)));
}

// The first ".udt" in any letter case, or npos.
std::size_t findUdt(std::string_view name) {
    constexpr std::string_view kUdt = ".udt";
    // Adding on the left keeps the unsigned comparison right for names shorter than four
    // characters, where a subtraction would wrap around.
    for (std::size_t at = 0; at + kUdt.size() <= name.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < kUdt.size() && same; ++i) {
            const char ch = name[at + i];
            same = (ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch) == kUdt[i];
        }
        if (same) return at;
    }
    return std::string_view::npos;
}

}  // namespace

TUserObject::TUserObject(const SettingsStore& store) {
    SettingsBatch batch(store);
    if (!start_reg(batch)) return;
    for (int n = 0; n < kGridCells; ++n) {
        replacements[n] = cut(regReadString(batch, registryEntry(n), noTranslation(n)));
    }
}

TUserObject::TUserObject(const std::string& fileName, const TableLoader& load)
    : fileName(fileName) {
    // The entry already holds the file name when load runs. An exception from load leaves the
    // constructor, so no half-loaded entry survives.
    load(*this, fileName);
}

void TUserObject::panelToObject(EditorPanels& panels, const SettingsStore& store) {
    // The table is filled before the store is touched, so the entry takes the grid even when
    // nothing can be saved.
    for (int n = 0; n < kGridCells; ++n) replacements[n] = cut(panels.gridCell(n));
    SettingsBatch batch(store);
    for (int n = 0; n < kGridCells; ++n) regWriteString(batch, registryEntry(n), replacements[n]);
    batch.commit();  // one save; an unusable store takes none
    panels.setPanelEnabled(Panel::pnUserPanel, false);
}

void TUserObject::objectToPanel(EditorPanels& panels) {
    {
        const PanelFilling filling(*this);
        for (int n = 0; n < kGridCells; ++n) panels.setGridCell(n, replacements[n]);
    }
    presentPanel(panels, Panel::pnUserPanel);
}

std::string TUserObject::title() const {
    if (fileName.empty()) return "User defined translation";
    // Without a slash the search gives npos, and adding 1 wraps to 0, which keeps the whole name.
    // "maps/Rot.UDT" becomes "Rot", and "a.udt.bak" becomes "a.bak".
    std::string name = fileName.substr(fileName.find_last_of('/') + 1);
    if (const std::size_t udt = findUdt(name); udt != std::string::npos) name.erase(udt, 4);
    return name + " - User defined translation";
}

std::unique_ptr<TFilter> TUserObject::add_filter(std::unique_ptr<TFilter> next,
                                                 const BuildContext&) const {
    return std::make_unique<TUserDefined>(std::move(next), replacements);
}

void TUserObject::writeData(PropertyWriter& writer) const {
    TListObject::writeData(writer);
    writer.writeString(fileName);
    for (const std::string& cell : replacements) writer.writeString(cell);
}

// Must read in the order writeData writes: base data, file name, then the cells by byte value.
void TUserObject::readData(PropertyReader& reader, int fileVersion) {
    TListObject::readData(reader, fileVersion);
    fileName = reader.readString();
    for (std::string& cell : replacements) cell = cut(reader.readString());
}

bool TUserObject::hasChanged(const EditorPanels& panels) const {
    // A half-filled grid differs from the table without any user edit, so it must not count as a
    // change.
    if (updatingPanel) return false;
    for (int n = 0; n < kGridCells; ++n) {
        if (panels.gridCell(n) != replacements[n]) return true;
    }
    return false;
}

std::string TUserObject::registryEntry(int byteValue) {
    return "rUser_" + std::to_string(byteValue);
}

}  // namespace sieveworks
