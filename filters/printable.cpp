#include "filters/printable.h"

namespace sieveworks {

std::string toPrintable(std::string_view bytes) {
    std::string result;
    for (const char ch : bytes.substr(0, kMaxPrintable)) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\\') {
            result += "\\\\";
        } else if (b >= 32 && b <= 126) {
            result += ch;
        } else {
            result += '\\';
            result += static_cast<char>('0' + b / 100);
            result += static_cast<char>('0' + b / 10 % 10);
            result += static_cast<char>('0' + b % 10);
        }
        if (result.size() >= kMaxPrintable) break;
    }
    if (result.size() > kMaxPrintable) result.resize(kMaxPrintable);
    return result;
}

std::string fromPrintable(std::string_view text) {
    text = text.substr(0, kMaxPrintable);
    std::string result;
    std::size_t i = 0;
    while (i < text.size() && result.size() < kMaxPrintable) {
        if (text[i] != '\\') {
            result += text[i++];
            continue;
        }
        if (i + 1 == text.size()) break;
        const char lead = text[i + 1];
        if (lead == '\\') {
            result += '\\';
            i += 2;
        } else if (lead >= '0' && lead <= '2') {
            const std::string_view group = text.substr(i + 1, 3);
            int value = 0;
            for (const char digit : group) {
                if (digit < '0' || digit > '9') {
                    throw ConversionError("'" + std::string(group) +
                                          "' is not a valid integer value");
                }
                value = value * 10 + (digit - '0');
            }
            result += static_cast<char>(value % 256);
            i += 1 + group.size();
        } else {
            i += 2;
        }
    }
    return result;
}

}  // namespace sieveworks
