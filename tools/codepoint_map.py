"""Packs a value for every code point into the two-level CodePointMap of
platform/codepage.h: 256-value blocks, each stored once however many ranges
share it, and an index that names the block of every 256 code points.

Shared by the generators of the code page and character width tables.
"""

MAX_CODE_POINT = 0x10FFFF
BLOCK_BITS = 8
BLOCK = 1 << BLOCK_BITS


def pack(value_of):
    """Returns (index, blocks) for value_of(cp) over every code point."""
    blocks = []
    seen = {}
    index = []
    for first in range(0, MAX_CODE_POINT + 1, BLOCK):
        block = tuple(value_of(cp) for cp in range(first, first + BLOCK))
        if block not in seen:
            seen[block] = len(blocks)
            blocks.append(block)
        index.append(seen[block])
    assert len(blocks) < 1 << 16
    return index, blocks


def format_map(name, value_of, comment):
    """C++ definitions of one CodePointMap named `name`."""
    index, blocks = pack(value_of)
    lines = [f"// {comment}"]
    lines.append(f"constexpr std::uint16_t {name}Index[] = {{")
    for row in range(0, len(index), 16):
        lines.append("    " + ", ".join(str(v) for v in index[row : row + 16]) + ",")
    lines.append("};")
    lines.append(f"constexpr std::uint8_t {name}Blocks[] = {{")
    for number, block in enumerate(blocks):
        lines.append(f"    // block {number}")
        for row in range(0, BLOCK, 16):
            lines.append("    " + ", ".join(f"0x{v:02X}" for v in block[row : row + 16]) + ",")
    lines.append("};")
    lines.append(f"constexpr CodePointMap {name}{{{name}Index, {name}Blocks}};")
    return "\n".join(lines)
