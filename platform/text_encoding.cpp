/*
 * Converts text between Windows-1252 and UTF-8 one character at a time, with characterOf and
 * byteOf as the two directions of a single table. UTF-8 is decoded in two ways: utf8ToCp1252 runs
 * its own state machine and replaces malformed input, while the functions built on utf8Step take
 * stray bytes as Windows-1252 characters. The encoding passed to textToUtf8 and textFromUtf8
 * decides which conversion applies, if any.
 */
#include "platform/text_encoding.h"

#include <cstdint>

namespace sieveworks {
namespace {

// 0x80-0x9F are the only bytes whose character differs from ISO 8859-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

constexpr char kReplacement = '?';

char32_t characterOf(std::uint8_t b) {
    // Byte 0x93, for instance, reads entry 19 and gives U+201C.
    return b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b};
}

char byteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    // The position in the table is the byte's offset from 0x80: U+20AC is entry 0 and gives 0x80.
    // U+0081 finds itself at entry 1, but U+0080 is not in the table and falls through to the
    // replacement.
    for (unsigned i = 0; i < 32; ++i) {
        if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
    }
    return kReplacement;
}

void appendCharacter(std::string& out, char32_t c) {
    char units[4];
    out.append(units, sieveworks::appendUtf8(units, c));
}

}  // namespace

std::string_view textEncodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Windows1252 ? "Windows-1252" : "UTF-8";
}

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char b : bytes) appendCharacter(out, characterOf(static_cast<std::uint8_t>(b)));
    return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    char32_t c = 0;
    // Continuation bytes still awaited; 0 means that the next byte starts a character. Until it
    // returns to 0, c holds only the bits gathered so far.
    int needed = 0;
    // The range allowed for the next continuation byte; narrowed after E0, ED,
    // F0 and F4 so that overlong forms, surrogates and code points beyond
    // U+10FFFF are refused at the first byte that proves them wrong.
    std::uint8_t lower = 0x80;
    std::uint8_t upper = 0xBF;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(utf8[i]);
        if (needed == 0) {
            if (b < 0x80) {
                out += static_cast<char>(b);
            } else if (b >= 0xC2 && b <= 0xDF) {
                needed = 1;
                c = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                if (b == 0xE0) lower = 0xA0;
                if (b == 0xED) upper = 0x9F;
                needed = 2;
                c = b & 0x0F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                if (b == 0xF0) lower = 0x90;
                if (b == 0xF4) upper = 0x8F;
                needed = 3;
                c = b & 0x07;
            } else {
                // A stray continuation byte, C0, C1 or anything above F4 cannot start a sequence,
                // so each costs one replacement.
                out += kReplacement;
            }
            continue;
        }
        if (b < lower || b > upper) {
            out += kReplacement;
            needed = 0;
            lower = 0x80;
            upper = 0xBF;
            // needed was above 0, so i is at least 1 here and cannot wrap. With needed now 0 the
            // byte is read as a lead, which rules out an endless loop: E2 82 41 gives "?A".
            --i;  // this byte may well start the next sequence
            continue;
        }
        // The narrowed range holds for the second byte only; later ones may be anything from 80 to
        // BF.
        lower = 0x80;
        upper = 0xBF;
        // Each continuation byte adds six bits: E2 82 AC takes c from 0x2 to 0x82 to 0x20AC, which
        // byteOf writes as 0x80.
        c = (c << 6) | (b & 0x3F);
        if (--needed == 0) out += byteOf(c);
    }
    if (needed != 0) out += kReplacement;
    return out;
}

bool isWellFormedUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const Utf8Step step = utf8Step(p, end);
        // Length 0 means a sequence cut off by the end, which counts as malformed here since no
        // more bytes will come.
        if (step.length == 0 || step.lone) return false;
        p += step.length;
    }
    return true;
}

std::string wellFormedUtf8(std::string_view text) {
    if (isWellFormedUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const Utf8Step step = utf8Step(p, end);
        // A sequence cut by the end of the text is lone bytes too.
        const std::size_t length = step.length == 0 ? 1 : step.length;
        // ASCII comes this way as well and is unchanged by characterOf. A final E2 82 is taken
        // byte by byte, giving U+00E2 and then U+201A.
        if (length == 1) {
            appendCharacter(out, characterOf(*p));
        } else {
            out.append(reinterpret_cast<const char*>(p), length);
        }
        p += length;
    }
    return out;
}

std::string utf8TextToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const Utf8Step step = utf8Step(p, end);
        // Length 0 must be included: it would otherwise advance p by nothing and loop for good.
        // The byte is copied and the rest of the cut sequence is looked at afresh.
        if (step.length <= 1) {
            out += static_cast<char>(*p++);
        } else {
            out += byteOf(step.codePoint);
            p += step.length;
        }
    }
    return out;
}

std::string textToUtf8(std::string_view text, TextEncoding encoding) {
    return encoding == TextEncoding::Windows1252 ? cp1252ToUtf8(text) : wellFormedUtf8(text);
}

std::string textFromUtf8(std::string_view utf8, TextEncoding encoding) {
    return encoding == TextEncoding::Windows1252 ? utf8TextToCp1252(utf8) : std::string(utf8);
}

}  // namespace sieveworks
