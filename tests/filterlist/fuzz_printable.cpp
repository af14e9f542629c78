// libFuzzer target: any bytes as a printable text. ConversionError is the
// answer to a malformed group; anything else escaping, a crash or undefined
// behaviour is a finding. The decoded text holds at most 255 bytes, the
// printable form of any bytes always decodes, and back to those bytes when
// the form was not cut short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "filters/printable.h"

namespace {

// The length of the printable form before it is cut to 255 characters.
std::size_t fullPrintableLength(std::string_view bytes) {
    std::size_t length = 0;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        length += b == '\\' ? 2 : (b >= 32 && b <= 126 ? 1 : 4);
    }
    return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        if (sieveworks::fromPrintable(bytes).size() > sieveworks::kMaxPrintable) std::abort();
    } catch (const sieveworks::ConversionError&) {
    }

    const std::string printable = sieveworks::toPrintable(bytes);
    if (printable.size() > sieveworks::kMaxPrintable) std::abort();
    const std::string decoded = sieveworks::fromPrintable(printable);  // must not throw
    const std::string_view input = bytes.substr(0, sieveworks::kMaxPrintable);
    if (fullPrintableLength(input) <= sieveworks::kMaxPrintable && decoded != input) std::abort();
    return 0;
}
