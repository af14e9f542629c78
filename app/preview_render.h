// How the preview shows bytes, as UTF-8 for the window to display.
//
// visibleLine reads a line in the text encoding (in UTF-8 a well-formed
// sequence is one character, any other byte its Windows-1252 character) and
// makes every byte that would not show visible, so that the filters that
// change line ends, tabs and blanks can be seen working:
//   CR "←", LF "↓", tab "→", ESC "⎋", every other control (C0, DEL and the
//   C1 controls) its byte in hex as "‹1F›", and each blank after the last
//   other character before the line end "␣". Other blanks stay blanks. The
//   symbols are ones the common monospaced fonts have; the Unicode control
//   pictures are missing from most of them.
//
// hexDump gives the Bytes view: 16 bytes a line, the offset in hex, the bytes
// in hex, and the printable ASCII characters beside them ("." for the rest).
#pragma once

#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace sieveworks {

std::string visibleLine(std::string_view line, TextEncoding encoding);

inline constexpr std::size_t kHexDumpWidth = 16;
std::string hexDump(std::string_view bytes);

}  // namespace sieveworks
