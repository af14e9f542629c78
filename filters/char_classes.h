// The character classes shared by every stage of every run. letterChars holds
// each byte whose upper-case form differs from it, and each such upper-case
// form; wordChars adds "0" to "9" and "_". Both depend only on the Windows-1252
// case mapping, so they are built once, on first use, and never change after:
// a worker reading them can never see a half-built set.
//
// In UTF-8 the classes are per character: a lone byte has its Windows-1252
// classes, any other character those of its code point (a letter: it has a
// case or is of a letter category; a word character: a letter, a decimal
// digit, a mark or "_"), which agree with the bytes' classes on ASCII.
#pragma once

#include "filters/byte_scan.h"
#include "platform/codepage.h"
#include "platform/unicode_case.h"
#include "platform/utf8.h"

namespace sieveworks {

using scan::ByteSet;

struct CharClasses {
    ByteSet letterChars;
    ByteSet wordChars;
};

// The classes that a given upper-casing produces.
CharClasses makeCharClasses(const ByteTable& upper);

// Makes sure the shared classes exist; safe to call from any thread, and
// called by every run's set-up before its worker starts.
void buildCharClasses();

// The shared classes, built from the Windows-1252 case mapping.
const CharClasses& charClasses();
inline const ByteSet& letterChars() { return charClasses().letterChars; }
inline const ByteSet& wordChars() { return charClasses().wordChars; }

// The classes of a character in UTF-8; ASCII takes the quicker way of bytes.
inline bool isLetter(const Utf8Step& ch) {
    return ch.lone || ch.codePoint < 0x80
               ? letterChars().contains(static_cast<std::uint8_t>(ch.codePoint))
               : unicodeIsLetter(ch.codePoint);
}
inline bool isWordChar(const Utf8Step& ch) {
    return ch.lone || ch.codePoint < 0x80
               ? wordChars().contains(static_cast<std::uint8_t>(ch.codePoint))
               : unicodeIsWord(ch.codePoint);
}

}  // namespace sieveworks
