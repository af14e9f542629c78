/*
 * Derives the letter and word sets from an upper-casing table and keeps one shared copy, built on
 * first use.
 */
#include "filters/char_classes.h"

namespace sieveworks {

CharClasses makeCharClasses(const ByteTable& upper) {
    CharClasses classes;
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t u = upper[static_cast<std::size_t>(b)];
        // Both sides of a pair go in: 'a' maps to 'A', which makes letters of both, although 'A'
        // maps to itself. '5' stays out.
        if (u != b) {
            classes.letterChars.insert(static_cast<std::uint8_t>(b));
            classes.letterChars.insert(u);
        }
    }
    classes.wordChars = classes.letterChars;
    for (char digit = '0'; digit <= '9'; ++digit)
        classes.wordChars.insert(static_cast<std::uint8_t>(digit));
    classes.wordChars.insert('_');
    return classes;
}

const CharClasses& charClasses() {
    // A function-local static is initialised exactly once, thread-safely.
    static const CharClasses shared = makeCharClasses(kAnsiUpper);
    return shared;
}

void buildCharClasses() { (void)charClasses(); }

}  // namespace sieveworks
