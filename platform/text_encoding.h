// Conversion between the program's Windows-1252 byte strings and UTF-8, for
// the places where text leaves or enters the program as Unicode (the settings
// file, later the window system). Every byte has a character: the five bytes
// the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// C1 controls of the same number, so any byte string survives a round trip.
// The other direction is lossy: a character without a byte in the code page,
// and each malformed UTF-8 sequence, becomes one "?". Pure functions, safe
// from any thread.
#pragma once

#include <string>
#include <string_view>

namespace sieveworks {

std::string cp1252ToUtf8(std::string_view bytes);

// Malformed input is cut into maximal valid prefixes, as the Unicode standard
// recommends, so a truncated sequence costs one "?" and the byte that broke
// it is decoded afresh.
std::string utf8ToCp1252(std::string_view utf8);

}  // namespace sieveworks
