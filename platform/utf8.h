// The two text encodings of the program, and how UTF-8 is cut into
// characters.
//
// In UTF-8 a well-formed sequence (shortest form, no surrogates, at most
// U+10FFFF) is one character; every byte that is not part of one stands for
// itself as a Windows-1252 character. In Windows-1252 every byte is one
// character. Pure functions, safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sieveworks {

enum class TextEncoding { Utf8, Windows1252 };

// What the bytes at the start of a text hold, in UTF-8.
struct Utf8Step {
    // The bytes the character takes: 1 for ASCII and for a lone byte, 2 to 4
    // for a multi-byte sequence. 0 when the text ended inside what is so far
    // a well-formed sequence: the next bytes decide, so a stage holds them.
    std::size_t length;
    // The code point; for a lone byte its Windows-1252 byte value, with
    // `lone` set.
    char32_t codePoint;
    bool lone;
};

// Looks at the bytes from `text` to `end` (at least one). A sequence that
// cannot be completed, whatever follows, gives a lone first byte at once.
inline Utf8Step utf8Step(const unsigned char* text, const unsigned char* end) {
    const unsigned char lead = text[0];
    if (lead < 0x80) return {1, lead, false};
    std::size_t need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            lo = 0xA0;  // no overlong forms
        else if (lead == 0xED)
            hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            lo = 0x90;
        else if (lead == 0xF4)
            hi = 0x8F;  // at most U+10FFFF
    } else {
        return {1, lead, true};
    }
    for (std::size_t i = 1; i <= need; ++i) {
        if (text + i >= end) return {0, 0, false};
        const unsigned char b = text[i];
        if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return {1, lead, true};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {need + 1, cp, false};
}

// Appends the UTF-8 form of `cp` (at most U+10FFFF, no surrogate) to `out`
// and returns the position after it; `out` needs room for 4 bytes.
inline char* appendUtf8(char* out, char32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace sieveworks
