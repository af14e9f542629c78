#include "filters/blanks.h"

#include "filters/byte_scan.h"

namespace sieveworks {

namespace {

constexpr bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }
constexpr bool isLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

void appendRun(std::string& out, const unsigned char* from, const unsigned char* to) {
    out.append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from));
}

}  // namespace

TRemoveBlanksFromSOL::TRemoveBlanksFromSOL(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveBlanksFromSOL::processText(std::string_view chunk) {
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        if (state == 0) {
            while (p < end && isBlank(*p)) ++p;
            if (p == end) break;
            if (isLineEnd(*p)) {
                out += static_cast<char>(*p++);
                continue;
            }
            state = 1;
        }
        const auto* lineEnd = scan::findLineEnd(p, end);
        if (lineEnd == end) {
            appendRun(out, p, end);
            break;
        }
        appendRun(out, p, lineEnd + 1);
        state = 0;
        p = lineEnd + 1;
    }
    return pass(out);
}

TRemoveBlanksFromEOL::TRemoveBlanksFromEOL(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveBlanksFromEOL::processText(std::string_view chunk) {
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        // One line piece at a time: its content ends at its last non-blank.
        const auto* lineEnd = scan::findLineEnd(p, end);
        const auto* contentEnd = lineEnd;
        while (contentEnd > p && isBlank(contentEnd[-1])) --contentEnd;
        if (contentEnd > p) {
            out += pendingBlanks;  // blanks from the last chunk were inner blanks
            pendingBlanks.clear();
            appendRun(out, p, contentEnd);
        }
        if (lineEnd == end) {
            pendingBlanks.append(reinterpret_cast<const char*>(contentEnd),
                                 static_cast<std::size_t>(end - contentEnd));
            break;
        }
        pendingBlanks.clear();
        out += static_cast<char>(*lineEnd);
        p = lineEnd + 1;
    }
    state = pendingBlanks.empty() ? 0 : 1;
    return pass(out);
}

void TRemoveBlanksFromEOL::startFile() {
    pendingBlanks.clear();
    TRemoveANSIcolour::startFile();
}

TRemoveBlankLines::TRemoveBlankLines(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveBlankLines::processText(std::string_view chunk) {
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        if (state == 2) {
            const auto* lineEnd = scan::findLineEnd(p, end);
            if (lineEnd == end) {
                appendRun(out, p, end);
                break;
            }
            appendRun(out, p, lineEnd + 1);
            state = *lineEnd == '\n' ? 0 : 3;
            p = lineEnd + 1;
            continue;
        }
        const unsigned char c = *p++;
        switch (state) {
            case 0:
                if (c == '\r') {
                    state = 1;
                } else if (c != '\n') {
                    out += static_cast<char>(c);
                    state = 2;
                }
                break;
            case 1:
                if (isLineEnd(c)) {
                    state = 0;
                } else {
                    out += static_cast<char>(c);
                    state = 2;
                }
                break;
            default:  // 3
                if (c == '\n') {
                    out += '\n';
                    state = 0;
                } else if (c == '\r') {
                    state = 1;
                } else {
                    out += static_cast<char>(c);
                    state = 2;
                }
                break;
        }
    }
    return pass(out);
}

TRemoveMultipleWhitespace::TRemoveMultipleWhitespace(std::unique_ptr<TFilter> next)
    : TRemoveANSIcolour(std::move(next)) {}

bool TRemoveMultipleWhitespace::processText(std::string_view chunk) {
    out.resize(chunk.size());
    const auto* in = scan::bytes(chunk.data());
    char* dst = out.data();
    std::size_t kept = 0;
    bool inRun = state != 0;
    // Branch-free: a blank writes a space, and is kept only when it opens a run.
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        const unsigned char c = in[i];
        const bool blank = isBlank(c);
        dst[kept] = blank ? ' ' : static_cast<char>(c);
        kept += !(blank && inRun);
        inRun = blank;
    }
    out.resize(kept);
    state = inRun ? 1 : 0;
    return pass(out);
}

}  // namespace sieveworks
