// The printable form: any byte string written as plain text. Bytes 32 to 126
// stand for themselves, the backslash is doubled, and every other byte is a
// backslash and three decimal digits ("\009", "\200"). Entry texts, search
// texts and translation cells are kept in this form.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace sieveworks {

// Raised by fromPrintable for a three-digit group that is not a decimal
// number; what() is "'%s' is not a valid integer value" with the group.
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxPrintable = 255;

// Printable form of at most 255 bytes, cut to 255 characters.
std::string toPrintable(std::string_view bytes);

// Decodes a printable text (at most 255 characters are read). A backslash
// that ends the text, or that stands before anything but a backslash or a
// digit 0 to 2, is dropped with that character; a group "\ddd" gives byte
// ddd modulo 256 (fewer digits at the end of the text are read as they are).
// The result holds at most 255 bytes.
std::string fromPrintable(std::string_view text);

}  // namespace sieveworks
