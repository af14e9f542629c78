// The printable form: any byte string written as plain text. Bytes 32 to 126
// stand for themselves, the backslash is doubled, and every other byte is a
// backslash and three decimal digits ("\009", "\200"). Entry texts, search
// texts and translation cells are kept in this form.
//
// In UTF-8 a well-formed character of several bytes also stands for itself
// ("café"), except the C1 controls U+0080 to U+009F; lone bytes above 127 and
// control bytes are escaped as before. Decoding needs no encoding: a
// character is its bytes, and "\233" is the byte E9 in both.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace sieveworks {

// Raised by fromPrintable for a three-digit group that is not a decimal
// number; what() is "'%s' is not a valid integer value" with the group.
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxPrintable = 255;

// Printable form of at most 255 bytes, cut to 255 bytes (never inside a
// character of several bytes).
std::string toPrintable(std::string_view bytes, TextEncoding encoding = TextEncoding::Windows1252);

// Decodes a printable text (at most 255 characters are read). A backslash
// that ends the text, or that stands before anything but a backslash or a
// digit 0 to 2, is dropped with that character; a group "\ddd" gives byte
// ddd modulo 256 (fewer digits at the end of the text are read as they are).
// The result holds at most 255 bytes.
std::string fromPrintable(std::string_view text);

}  // namespace sieveworks
