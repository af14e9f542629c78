/*
 * Converts bytes to printable text and back, one character or escape at a time. Both directions
 * cap input and output at kMaxPrintable, but only encoding can expand: a single byte may take four
 * characters, so text whose escapes overrun the limit does not convert back whole.
 */
#include "filters/printable.h"

namespace sieveworks {

namespace {

void appendEscaped(std::string& result, unsigned char b) {
    if (b == '\\') {
        result += "\\\\";
    } else if (b >= 32 && b <= 126) {
        result += static_cast<char>(b);
    } else {
        result += '\\';
        // Leading zeros keep the group at three digits, so a digit that follows is not read into
        // it: byte 10 gives "\010".
        result += static_cast<char>('0' + b / 100);
        result += static_cast<char>('0' + b / 10 % 10);
        result += static_cast<char>('0' + b % 10);
    }
}

}  // namespace

std::string toPrintable(std::string_view bytes, TextEncoding encoding) {
    bytes = bytes.substr(0, kMaxPrintable);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    std::string result;
    while (p < end && result.size() < kMaxPrintable) {
        // No well-formed sequence of several bytes starts below C2, so those bytes skip the
        // decoder.
        if (encoding == TextEncoding::Utf8 && *p >= 0xC2) {
            const Utf8Step ch = utf8Step(p, end);
            // A character shows as itself, except the C1 controls, which are
            // as invisible as the others; one that does not fit is left out
            // whole.
            if (ch.length > 1 && ch.codePoint >= 0xA0) {
                if (result.size() + ch.length > kMaxPrintable) break;
                result.append(reinterpret_cast<const char*>(p), ch.length);
                p += ch.length;
                continue;
            }
        }
        appendEscaped(result, *p++);
    }
    // The last escape can overshoot, for example from 254 to 258 bytes.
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
            // Near the end the group may be shorter: a final "\12" gives byte 12 and advances i by
            // three.
            const std::string_view group = text.substr(i + 1, 3);
            int value = 0;
            for (const char digit : group) {
                if (digit < '0' || digit > '9') {
                    throw ConversionError("'" + std::string(group) +
                                          "' is not a valid integer value");
                }
                value = value * 10 + (digit - '0');
            }
            // Values above 255 wrap: "\299" gives byte 43.
            result += static_cast<char>(value % 256);
            i += 1 + group.size();
        } else {
            i += 2;
        }
    }
    return result;
}

}  // namespace sieveworks
