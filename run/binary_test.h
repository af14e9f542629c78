// The binary test: whether the first bytes of a file look like anything but
// text, decided on those bytes alone.
//
// Text bytes are counted: 1 to 128 (0x01 to 0x80), and in UTF-8 also every
// byte of a well-formed sequence of several bytes, so a page of Greek or
// Chinese is text. A sequence cut by the end of the sample counts as well
// formed, since the cut is the sample's, not the file's. The sample is
// binary when 5 × counted < 4 × (length − 1): with the usual 100 bytes,
// binary at 79 text bytes or fewer. A sample of 0 or 1 byte is never binary.
// Pure, safe from any thread.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/utf8.h"

namespace sieveworks {

// How many of its first bytes a file is judged by.
inline constexpr std::size_t kBinarySampleSize = 100;

bool isBinarySample(std::string_view sample, TextEncoding encoding);

}  // namespace sieveworks
