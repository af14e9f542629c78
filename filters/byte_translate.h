// Replaces every byte through a 256-entry table: the inner loop of every
// one-byte-for-one-byte stage. Uses 32-byte vector lookups where the
// processor has them, chosen once at run time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/codepage.h"

namespace sieveworks {

void translateBytes(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                    const ByteTable& table);

}  // namespace sieveworks
