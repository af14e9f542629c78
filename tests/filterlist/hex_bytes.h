// Bytes written as hexadecimal pairs ("54 50 46 30"), so that a file's
// layout reads in a test as it does in a dump.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace sieveworks::test {

inline std::string fromHex(std::string_view text) {
    std::string result;
    std::istringstream in{std::string(text)};
    std::string pair;
    while (in >> pair) result += static_cast<char>(std::stoi(pair, nullptr, 16));
    return result;
}

inline std::string hex(std::string_view data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string result;
    for (const char c : data) {
        const auto b = static_cast<unsigned char>(c);
        if (!result.empty()) result += ' ';
        result += kDigits[b >> 4];
        result += kDigits[b & 15];
    }
    return result;
}

}  // namespace sieveworks::test
