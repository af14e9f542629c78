/*
 * Escapes text for desktop entry files in two layers: an Exec argument is quoted first and then
 * escaped as a string value, while plain values take the second layer alone.
 */
#include "run/desktop_entry.h"

namespace sieveworks {

std::string desktopStringValue(std::string_view text) {
    std::string value;
    for (const char ch : text) {
        switch (ch) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\r':
                value += "\\r";
                break;
            case '\t':
                value += "\\t";
                break;
            default:
                value += ch;
        }
    }
    return value;
}

std::string desktopExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char ch : argument) {
        if (ch == '"' || ch == '`' || ch == '$' || ch == '\\') quoted += '\\';
        if (ch == '%') quoted += '%';
        quoted += ch;
    }
    quoted += '"';
    // Backslashes added above are doubled here: $ becomes \$ and then \\$, and one backslash ends
    // up as four.
    return desktopStringValue(quoted);
}

}  // namespace sieveworks
