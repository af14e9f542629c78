#include "filters/user_defined.h"

#include <bit>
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
            char* const dst = outBuffer(n);
            translateBytes(in, reinterpret_cast<std::uint8_t*>(dst), n, single_);
            return pass(std::string_view(dst, n));
        }
        case Mode::Packed: {
            // Every store writes eight bytes; the slack keeps the last inside.
            // The buffer only grows, so it is not cleared again per chunk.
            char* const dst = outBuffer(n * sizeof(std::uint64_t) + sizeof(std::uint64_t));
            std::size_t used = 0;
            const auto put = [&](unsigned char b) {
                std::memcpy(dst + used, &packed_[b], sizeof(std::uint64_t));
                used += length_[b];
            };
            std::size_t i = 0;
            // Eight input bytes are read at once, lowest address in the low
            // byte: reading each one on its own right behind the stores to
            // the output halves the speed.
            if constexpr (std::endian::native == std::endian::little) {
                for (; i + 8 <= n; i += 8) {
                    std::uint64_t bytes;
                    std::memcpy(&bytes, in + i, sizeof bytes);
                    for (int k = 0; k < 8; ++k) put(static_cast<unsigned char>(bytes >> (8 * k)));
                }
            }
            for (; i < n; ++i) put(in[i]);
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
