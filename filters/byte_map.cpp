/*
 * Maps each chunk on its own into an output buffer and passes that on; no byte's result depends on
 * another, so chunk boundaries do not matter.
 */
#include "filters/byte_map.h"

#include "filters/byte_translate.h"

namespace sieveworks {

// Keeps a reference to the table, not a copy, so the table must outlive the stage.
TByteMapFilter::TByteMapFilter(std::unique_ptr<TFilter> next, const ByteTable& table)
    : TFilter(std::move(next)), table_(table) {}

bool TByteMapFilter::processText(std::string_view chunk) {
    char* const dst = outBuffer(chunk.size());
    translateBytes(reinterpret_cast<const std::uint8_t*>(chunk.data()),
                   reinterpret_cast<std::uint8_t*>(dst), chunk.size(), table_);
    return pass(std::string_view(dst, chunk.size()));
}

}  // namespace sieveworks
