// Builds the filter chain of a run from the entries between "<input>" and
// "<output>", given top first. Each entry's add_filter puts its stage in front
// of the chain built from the entries below it, so the stages run in list
// order and the top entry sees the text first. The result is the head, or
// null when no entry made a stage. Every entry builds with the same context,
// the run's. Nothing is attached behind the last stage: the run attaches its
// sink there.
//
// A text with a malformed escape throws ConversionError (from
// filters/printable.h) and no chain is left behind; the message is the one
// the user sees.
#pragma once

#include <memory>
#include <vector>

#include "filterlist/list_object.h"

namespace sieveworks {

std::unique_ptr<TFilter> assembleChain(const std::vector<const TListObject*>& entries,
                                       const BuildContext& context);

}  // namespace sieveworks
