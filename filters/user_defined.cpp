#include "filters/user_defined.h"

#include <cstring>

#include "filters/byte_translate.h"
#include "filters/printable.h"

namespace sieveworks {

TUserDefined::TUserDefined(std::unique_ptr<TFilter> next, const Cells& cells)
    : TFilter(std::move(next)) {
    bool allOne = true;
    bool allFit = true;
    for (std::size_t b = 0; b < 256; ++b) {
        translationTable[b] = fromPrintable(cells[b].substr(0, 255));
        const std::string& cell = translationTable[b];
        allOne = allOne && cell.size() == 1;
        allFit = allFit && cell.size() <= sizeof(std::uint64_t);
        if (cell.size() <= sizeof(std::uint64_t)) {
            std::memcpy(&packed_[b], cell.data(), cell.size());
            length_[b] = static_cast<std::uint8_t>(cell.size());
        }
        if (cell.size() == 1) single_[b] = static_cast<std::uint8_t>(cell[0]);
    }
    mode_ = allOne ? Mode::OneByte : allFit ? Mode::Packed : Mode::General;
}

bool TUserDefined::processText(std::string_view chunk) {
    const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
    const std::size_t n = chunk.size();
    switch (mode_) {
        case Mode::OneByte: {
            out.resize(n);
            translateBytes(in, reinterpret_cast<std::uint8_t*>(out.data()), n, single_);
            break;
        }
        case Mode::Packed: {
            // Every store writes eight bytes; the slack keeps the last inside.
            // The buffer only grows, so it is not cleared again per chunk.
            const std::size_t need = n * sizeof(std::uint64_t) + sizeof(std::uint64_t);
            if (out.size() < need) out.resize(need);
            char* dst = out.data();
            std::size_t used = 0;
            for (std::size_t i = 0; i < n; ++i) {
                std::memcpy(dst + used, &packed_[in[i]], sizeof(std::uint64_t));
                used += length_[in[i]];
            }
            return pass(std::string_view(dst, used));
        }
        case Mode::General:
            out.clear();
            for (std::size_t i = 0; i < n; ++i) out += translationTable[in[i]];
            break;
    }
    return pass(out);
}

}  // namespace sieveworks
