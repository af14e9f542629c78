/*
 * Folds the entries from last to first, so that each stage is built around the finished chain that
 * follows it.
 */
#include "filterlist/chain_assembly.h"

#include <ranges>

namespace sieveworks {

std::unique_ptr<TFilter> assembleChain(const std::vector<const TListObject*>& entries,
                                       const BuildContext& context) {
    std::unique_ptr<TFilter> head;
    // An entry that makes no stage must hand back the head it was given, or the stages below it
    // are lost.
    for (const TListObject* entry : std::views::reverse(entries))
        head = entry->add_filter(std::move(head), context);
    return head;
}

}  // namespace sieveworks
