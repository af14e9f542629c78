#!/usr/bin/env python3
"""Writes platform/codepage_tables.cpp: the Windows-1252 <-> IBM 437 tables,
the character of every byte of both code pages, and the way back from any
Unicode character to a byte of either page (best fit where the page lacks
it) or to what the IBM drawing conversion makes of it.

The tables are derived from Python's own codecs so that nobody has to key in
256 bytes twice by hand. Run from anywhere; the output path is resolved
relative to this script. Output depends only on the codecs and the Unicode
database bundled with Python, so repeated runs give identical files.
"""

import codecs
import os
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import codepoint_map  # noqa: E402

ANSI = "cp1252"
OEM = "cp437"

# Stroke letters are single code points under NFD, so they would otherwise
# fall through to "?" even though a reader plainly sees the base letter.
# Only letters found in one of the two code pages are listed.
STROKE_BASES = {
    "\u00d8": "O",  # Ø
    "\u00f8": "o",  # ø
}

# A box-drawing character whose line runs only across is "-", only up and
# down "|"; one that goes both ways (a corner, junction or crossing) is "+".
_ACROSS = {"HORIZONTAL", "LEFT", "RIGHT"}
_UP_DOWN = {"VERTICAL", "UP", "DOWN"}
_DIAGONALS = {0x2571: "/", 0x2572: "\\", 0x2573: "X"}

# Characters that the code pages lack and that best fit drops rather than
# marks: a combining mark belongs to the letter before it, which already got
# its own best fit, and U+FEFF is a byte order mark, not text.
DROPPED = 0  # a byte no best fit ever gives: NUL only comes from NUL


def is_dropped(char):
    return unicodedata.category(char) in ("Mn", "Me") or char == "\ufeff"

OUTPUT = os.path.join(
    os.path.dirname(os.path.abspath(__file__)), os.pardir, "platform", "codepage_tables.cpp"
)


def decode_page(codec_name):
    """Returns {byte: character} for every byte the codec can decode."""
    decoder = codecs.lookup(codec_name)
    chars = {}
    for byte in range(256):
        try:
            text, _ = decoder.decode(bytes([byte]))
        except UnicodeDecodeError:
            continue  # Unassigned in this code page.
        chars[byte] = text
    return chars


def box_drawing_fit(char):
    if ord(char) in _DIAGONALS:
        return _DIAGONALS[ord(char)]
    words = set(unicodedata.name(char)[len("BOX DRAWINGS ") :].split())
    if words & _ACROSS and not words & _UP_DOWN:
        return "-"
    if words & _UP_DOWN and not words & _ACROSS:
        return "|"
    return "+"


def best_fit(char, target_bytes):
    """Picks a stand-in byte for a character the target page lacks."""
    base = STROKE_BASES.get(char) or unicodedata.normalize("NFD", char)[0]
    if base != char and base in target_bytes:
        return target_bytes[base]
    if unicodedata.name(char, "").startswith("BOX DRAWINGS "):
        return ord(box_drawing_fit(char))
    return ord("?")


def build_table(source, target):
    target_bytes = {char: byte for byte, char in target.items()}
    table = []
    for byte in range(256):
        if byte < 0x80:
            # Pinned rather than looked up: control bytes must pass through
            # untouched even if a codec ever decoded them as pictographs.
            table.append(byte)
            continue
        char = source.get(byte)
        if char is None:
            table.append(ord("?"))
        elif char in target_bytes:
            table.append(target_bytes[char])
        else:
            table.append(best_fit(char, target_bytes))
    return table


def format_table(name, table):
    lines = [f"constexpr ByteTable {name} = {{{{"]
    for row in range(0, 256, 16):
        cells = ", ".join(f"0x{value:02X}" for value in table[row : row + 16])
        lines.append(f"    {cells},")
    lines.append("}};")
    return "\n".join(lines)


def characters(page):
    """The character of every byte: a byte the code page leaves undefined
    stands for the C1 control of the same number, so that every byte string
    survives a trip through Unicode."""
    return {byte: page.get(byte, chr(byte)) for byte in range(256)}


def format_chars(name, chars):
    lines = [f"constexpr CharTable {name} = {{{{"]
    for row in range(0, 256, 8):
        cells = ", ".join(f"0x{ord(chars[b]):04X}" for b in range(row, row + 8))
        lines.append(f"    {cells},")
    lines.append("}};")
    return "\n".join(lines)


def unicode_to_page(chars):
    """value_of(cp) for the byte that stands for cp in the page whose
    characters are `chars`: its own byte, a best fit, or DROPPED."""
    target_bytes = {char: byte for byte, char in chars.items()}

    def value_of(cp):
        if cp < 0x80:
            return cp
        if 0xD800 <= cp <= 0xDFFF:
            return ord("?")  # never decoded from UTF-8
        char = chr(cp)
        if char in target_bytes:
            return target_bytes[char]
        if is_dropped(char):
            return DROPPED
        return best_fit(char, target_bytes)

    return value_of


def drawing_of_oem_byte(byte):
    """What the IBM drawing conversion makes of a byte from 0x80 on; the same
    rules as the byte table in filters/charset_filters.cpp."""
    if 176 <= byte <= 178:
        return ".xX"[byte - 176]
    if byte in (179, 186):
        return "|"
    if byte in (196, 205):
        return "-"
    if 180 <= byte <= 218:
        return "+"
    if byte == 219:
        return "X"
    if 220 <= byte <= 223:
        return "x"
    if byte in (248, 249, 250, 254):
        return "*"
    return " "


# The PC set's arrows, bytes 24 to 27, as the characters they are drawn as.
ARROWS = {0x2191: "^", 0x2193: "V", 0x2192: ">", 0x2190: "<"}


def unicode_to_drawing(oem_chars):
    """value_of(cp) for what the drawing conversion writes for a character of
    two or more bytes in UTF-8: the same ASCII as its code page 437 byte, a
    fitting line, corner or block for the box-drawing and block characters
    the page lacks, and a space for everything else."""
    oem_bytes = {char: byte for byte, char in oem_chars.items() if byte >= 0x80}

    def value_of(cp):
        if cp < 0x80:
            return cp  # never looked up: ASCII goes through the byte table
        if 0xD800 <= cp <= 0xDFFF:
            return ord(" ")
        char = chr(cp)
        if char in oem_bytes:
            return ord(drawing_of_oem_byte(oem_bytes[char]))
        if 0x2500 <= cp <= 0x257F:
            return ord(box_drawing_fit(char))
        if 0x2580 <= cp <= 0x259F:
            return ord("x")  # partial blocks and quadrants, like the half blocks
        return ord(ARROWS.get(cp, " "))

    return value_of


def main():
    ansi = decode_page(ANSI)
    oem = decode_page(OEM)
    ansi_chars = characters(ansi)
    oem_chars = characters(oem)
    chunks = [
        "// Generated by tools/gen_codepages.py; do not edit by hand.",
        "// Regenerate with: python3 tools/gen_codepages.py",
        f"// Unicode {unicodedata.unidata_version}.",
        "",
        '#include "platform/codepage.h"',
        "",
        "namespace sieveworks {",
        "",
        "// clang-format off",
        format_table("kAnsiToOem", build_table(ansi, oem)),
        "",
        format_table("kOemToAnsi", build_table(oem, ansi)),
        "",
        format_chars("kAnsiChars", ansi_chars),
        "",
        format_chars("kOemChars", oem_chars),
        "",
        codepoint_map.format_map(
            "kUnicodeToAnsi",
            unicode_to_page(ansi_chars),
            "The Windows-1252 byte of every character, a best fit, or 0: dropped.",
        ),
        "",
        codepoint_map.format_map(
            "kUnicodeToOem",
            unicode_to_page(oem_chars),
            "The code page 437 byte of every character, a best fit, or 0: dropped.",
        ),
        "",
        codepoint_map.format_map(
            "kUnicodeToDrawing",
            unicode_to_drawing(oem_chars),
            "What the IBM drawing conversion writes for a character of two or more bytes.",
        ),
        "// clang-format on",
        "",
        "}  // namespace sieveworks",
        "",
    ]
    with open(os.path.normpath(OUTPUT), "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(chunks))


if __name__ == "__main__":
    main()
