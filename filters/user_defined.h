// Replaces every byte by the string its table cell defines: one byte, several
// (up to 255) or none. Bytes produced by a cell are not translated again. The
// stage decodes its own copy of the 256 cells when it is built, so later edits
// of the entry do not reach a running chain; it keeps no per-file state.
#pragma once

#include <array>
#include <cstdint>

#include "filters/filter.h"

namespace sieveworks {

class TUserDefined : public TFilter {
  public:
    using Cells = std::array<std::string, 256>;

    // cells[b] is the printable form of the replacement for byte b; throws
    // ConversionError for a malformed group, and then no stage exists.
    TUserDefined(std::unique_ptr<TFilter> next, const Cells& cells);

    bool processText(std::string_view chunk) override;

  protected:
    Cells translationTable;

  private:
    // Each cell packed into eight bytes when every cell fits, so that a byte
    // costs one store and an add; with one byte per cell, a plain lookup.
    enum class Mode { OneByte, Packed, General };
    Mode mode_ = Mode::General;
    std::array<std::uint8_t, 256> single_{};
    std::array<std::uint64_t, 256> packed_{};
    std::array<std::uint8_t, 256> length_{};
};

}  // namespace sieveworks
