// Conversion between the program's byte strings and UTF-8, for the places
// where text leaves or enters the program as Unicode: the settings file, the
// window system, the command line. Every Windows-1252 byte has a character:
// the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the C1 controls of the same number, so any byte string
// survives a round trip through cp1252ToUtf8 and utf8ToCp1252. Pure
// functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace sieveworks {

// "UTF-8" or "Windows-1252", as the user reads them.
std::string_view textEncodingName(TextEncoding encoding);

std::string cp1252ToUtf8(std::string_view bytes);

// The other direction is lossy: a character without a byte in the code page,
// and each malformed UTF-8 sequence, becomes one "?". Malformed input is cut
// into maximal valid prefixes, as the Unicode standard recommends, so a
// truncated sequence costs one "?" and the byte that broke it is decoded
// afresh.
std::string utf8ToCp1252(std::string_view utf8);

// Whether every byte is part of a well-formed UTF-8 sequence (utf8.h).
bool isWellFormedUtf8(std::string_view bytes);

// A text of the UTF-8 encoding, where a byte outside every well-formed
// sequence stands for its Windows-1252 character, written as well-formed
// UTF-8: the sequences stay as they are, each lone byte becomes its
// character. Text that is already well-formed comes back unchanged.
std::string wellFormedUtf8(std::string_view text);

// The same kind of text in Windows-1252: each character of several bytes
// becomes its byte, or "?" when the code page has none; every other byte
// stays as it is, since it already is a Windows-1252 character.
std::string utf8TextToCp1252(std::string_view text);

// A text in `encoding` as the Unicode world takes it (well-formed UTF-8), and
// back. In UTF-8 the way back keeps the bytes as they are; in Windows-1252 it
// is utf8TextToCp1252.
std::string textToUtf8(std::string_view text, TextEncoding encoding);
std::string textFromUtf8(std::string_view utf8, TextEncoding encoding);

}  // namespace sieveworks
