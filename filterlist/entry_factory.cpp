/*
 * Turns the class name in a filter list record into a default-constructed entry, which the file
 * reader then fills through readData.
 */
#include <array>

#include "filterlist/description_object.h"
#include "filterlist/eol_object.h"
#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filterlist/search_object.h"
#include "filterlist/string_object.h"
#include "filterlist/user_object.h"

namespace sieveworks {
namespace {

template <typename Entry>
std::unique_ptr<TListObject> blank() {
    return std::make_unique<Entry>();
}

struct EntryClass {
    std::string_view name;
    std::unique_ptr<TListObject> (*make)();
};

// Each name has to equal what its class returns from className(), because that string is what the
// writer stores; a class without a row here can be saved but not loaded.
const std::array<EntryClass, 8> kEntryClasses = {{
    {"TListObject", blank<TListObject>},
    {"TDescriptionObject", blank<TDescriptionObject>},
    {"TNumberObject", blank<TNumberObject>},
    {"TStringObject", blank<TStringObject>},
    {"TLineNumberObject", blank<TLineNumberObject>},
    {"TSearchObject", blank<TSearchObject>},
    {"TEOLObject", blank<TEOLObject>},
    {"TUserObject", blank<TUserObject>},
}};

}  // namespace

std::unique_ptr<TListObject> makeBlankEntry(std::string_view className) {
    // The match is exact, letter case included; null for an unknown name makes the reader fail.
    for (const EntryClass& entryClass : kEntryClasses) {
        if (entryClass.name == className) return entryClass.make();
    }
    return nullptr;
}

}  // namespace sieveworks
