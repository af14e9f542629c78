/*
 * Renders bytes as UTF-8 text for the preview's panes. visibleLine decodes one line character by
 * character and passes each through appendShown, which swaps controls for symbols or hex; hexDump
 * works on raw bytes and ignores the encoding.
 */
#include "app/preview_render.h"

#include <cstdio>

#include "platform/codepage.h"

namespace sieveworks {
namespace {

void append(std::string& out, char32_t cp) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(appendUtf8(bytes, cp) - bytes));
}

void appendShown(std::string& out, char32_t cp) {
    switch (cp) {
        case '\r':
            return append(out, U'\u2190');
        case '\n':
            return append(out, U'\u2193');
        case '\t':
            return append(out, U'\u2192');
        case 0x1B:
            return append(out, U'\u238B');
        default:
            break;
    }
    // Tests the decoded character, not the byte, so the UTF-8 pair C2 85 shows as one ‹85›. The
    // range ends at 9F, so two digits and the NUL fit in hex.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(cp));
        append(out, U'\u2039');
        out += hex;
        append(out, U'\u203A');
    } else {
        append(out, cp);
    }
}

}  // namespace

std::string visibleLine(std::string_view line, TextEncoding encoding) {
    // Blanks from here to the line end are trailing ones.
    std::size_t content = line.size();
    while (content > 0 && (line[content - 1] == '\n' || line[content - 1] == '\r')) --content;
    // For "ab", two blanks, CR and LF, content is 4 and trailing is 2, so the blanks at 2 and 3
    // are marked. In a line of blanks alone trailing reaches 0 and all are marked.
    std::size_t trailing = content;
    while (trailing > 0 && line[trailing - 1] == ' ') --trailing;

    std::string out;
    out.reserve(line.size() + line.size() / 4);
    const auto* const begin = reinterpret_cast<const unsigned char*>(line.data());
    const auto* const end = begin + line.size();
    for (const unsigned char* p = begin; p < end;) {
        const auto at = static_cast<std::size_t>(p - begin);
        if (*p == ' ' && at >= trailing && at < content) {
            append(out, U'\u2423');
            ++p;
            continue;
        }
        std::size_t length = 1;
        char32_t cp = kAnsiChars[*p];
        if (encoding == TextEncoding::Utf8 && *p >= 0x80) {
            const Utf8Step step = utf8Step(p, end);
            // A step of one byte keeps the table's character, so malformed input still moves
            // forward.
            if (step.length > 1) {
                length = step.length;
                cp = step.codePoint;
            }
        }
        appendShown(out, cp);
        p += length;
    }
    return out;
}

std::string hexDump(std::string_view bytes) {
    std::string out;
    // A full row takes 77 characters: 9 for the offset, 49 for the hex, 2 blanks, 16 for the text
    // and the line end.
    out.reserve((bytes.size() / kHexDumpWidth + 1) * 78);
    char field[24];
    for (std::size_t row = 0; row < bytes.size(); row += kHexDumpWidth) {
        std::snprintf(field, sizeof field, "%08zX ", row);
        out += field;
        const std::string_view part = bytes.substr(row, kHexDumpWidth);
        for (std::size_t i = 0; i < kHexDumpWidth; ++i) {
            if (i == kHexDumpWidth / 2) out += ' ';
            if (i < part.size()) {
                std::snprintf(field, sizeof field, " %02X", static_cast<unsigned char>(part[i]));
                out += field;
            } else {
                // Fills up a short last row so that its text column lines up with the rows above.
                out += "   ";
            }
        }
        out += "  ";
        for (const char c : part) out += c >= 0x20 && c < 0x7F ? c : '.';
        out += '\n';
    }
    return out;
}

}  // namespace sieveworks
