#include "filters/byte_map.h"

namespace sieveworks {

TByteMapFilter::TByteMapFilter(std::unique_ptr<TFilter> next, const ByteTable& table)
    : TFilter(std::move(next)), table_(table) {}

bool TByteMapFilter::processText(std::string_view chunk) {
    out.resize(chunk.size());
    const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    const std::size_t n = chunk.size();
    for (std::size_t i = 0; i < n; ++i) dst[i] = table_[in[i]];
    return pass(out);
}

}  // namespace sieveworks
