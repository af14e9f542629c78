// libFuzzer target: any bytes as a filter list file. A FilterListError is the
// reader's answer to a bad file; anything else escaping, a crash, a leak or
// undefined behaviour is a finding. A file that loads must also survive the
// writer: its entries written again read back to the same titles and bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "filterlist/filter_list_file.h"

namespace {

using sieveworks::FilterListError;
using sieveworks::TListObject;

std::vector<const TListObject*> pointers(const std::vector<std::unique_ptr<TListObject>>& list) {
    std::vector<const TListObject*> result;
    for (const auto& entry : list) result.push_back(entry.get());
    return result;
}

std::vector<std::string> titles(const std::vector<std::unique_ptr<TListObject>>& list) {
    std::vector<std::string> result;
    for (const auto& entry : list) result.push_back(entry->title());
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::unique_ptr<TListObject>> entries;
    try {
        entries = sieveworks::parseFilterList(bytes);
    } catch (const FilterListError&) {
        return 0;
    }
    const std::string written = sieveworks::filterListBytes(pointers(entries));
    // A file the writer made must always load; the throw would be a finding.
    const auto again = sieveworks::parseFilterList(written);
    if (titles(again) != titles(entries)) std::abort();
    if (sieveworks::filterListBytes(pointers(again)) != written) std::abort();
    return 0;
}
