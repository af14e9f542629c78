// The preview's chain: built from the entries as the editor panel shows them,
// with the code a run builds its chains with, and driven over a sample the
// way a run drives it over a file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/filter_list_model.h"
#include "filters/filter.h"

namespace sieveworks {

// The entries top first, the one being edited (if any) as a copy that holds
// the panel's values, not yet committed. Nothing is written back: neither the
// entry, nor the panel, nor the remembered defaults change. On the window
// thread, like the entries.
class EntriesAsEdited {
  public:
    explicit EntriesAsEdited(FilterListModel& list);
    const std::vector<const TListObject*>& entries() const { return entries_; }

  private:
    std::unique_ptr<TListObject> edited_;
    std::vector<const TListObject*> entries_;
};

struct ChainOutput {
    std::string bytes;
    // Replacements made by the search and replace stages, when there are any.
    std::optional<std::uint64_t> replacements;
};

// Where the output would go, as the stages that ask their sink see it (the
// uuencode header names the file, or "clipboard"): a file of that name, or
// the clipboard, whose text ends at its first NUL.
struct PreviewTarget {
    bool clipboard = false;
    std::string inputFileName;
};

// startFile, then the sample in chunks of kPreviewChunkSize (an empty sample
// as one empty chunk), then endFile, into the sink a run would attach, kept
// in memory: what a run writes for a file holding exactly the sample, or
// what a clipboard run puts on the clipboard. Nothing when `superseded` holds
// between two chunks; the chain is then left in the middle of its file and
// is only fit to be destroyed.
inline constexpr std::size_t kPreviewChunkSize = 16384;
std::optional<ChainOutput> runPreviewChain(TFilter& head, std::string_view sample,
                                           const PreviewTarget& target,
                                           const std::function<bool()>& superseded);

}  // namespace sieveworks
