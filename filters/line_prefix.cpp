#include "filters/line_prefix.h"

#include <charconv>

#include "filters/byte_scan.h"
#include "filters/printable.h"

namespace sieveworks {

namespace {

// The state machine both stages share; `prefix` appends the line's prefix.
template <typename Prefix>
void prefixLines(std::string_view chunk, int& state, std::string& out, Prefix&& prefix) {
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        if (state == 2) {
            const auto* lineEnd = scan::findLineEnd(p, end);
            if (lineEnd == end) {
                out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
                break;
            }
            out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(lineEnd + 1 - p));
            state = *lineEnd == '\r' ? 1 : 0;
            p = lineEnd + 1;
            continue;
        }
        const unsigned char c = *p++;
        if (state == 1 && c == '\n') {
            out += '\n';  // the end of a CR LF pair
            state = 0;
            continue;
        }
        prefix();
        out += static_cast<char>(c);
        if (c == '\r') {
            // A CR right after a lone CR ends an empty line and opens no
            // pair; at a line start it may begin a CR LF pair.
            state = state == 1 ? 0 : 1;
        } else if (c == '\n') {
            state = 0;
        } else {
            state = 2;
        }
    }
}

}  // namespace

TAddQuotesToSOL::TAddQuotesToSOL(std::unique_ptr<TFilter> next, std::string_view prefix)
    : TRemoveBlanksFromSOL(std::move(next)), linePrefix(fromPrintable(prefix.substr(0, 255))) {}

bool TAddQuotesToSOL::processText(std::string_view chunk) {
    out.clear();
    prefixLines(chunk, state, out, [this] { out += linePrefix; });
    return pass(out);
}

TAddLineNumbers::TAddLineNumbers(std::unique_ptr<TFilter> next, std::int64_t start,
                                 std::int64_t increment)
    : TRemoveBlanksFromSOL(std::move(next)),
      lineNumberStart(start),
      lineNumberInc(increment),
      nextNumber(start) {}

void TAddLineNumbers::appendNumber() {
    char digits[24];
    const std::int64_t value = nextNumber;
    const std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    const auto [endDigits, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
    (void)ec;
    const auto count = static_cast<std::size_t>(endDigits - digits);
    const std::size_t width = value < 0 ? 4 : 5;  // the minus sign is one of the five
    if (value < 0) out += '-';
    if (count < width) out.append(width - count, '0');
    out.append(digits, count);
    out += ' ';
    // Wraps instead of overflowing: only numbers given on the command line
    // can get this far.
    nextNumber = static_cast<std::int64_t>(static_cast<std::uint64_t>(nextNumber) +
                                           static_cast<std::uint64_t>(lineNumberInc));
}

bool TAddLineNumbers::processText(std::string_view chunk) {
    out.clear();
    prefixLines(chunk, state, out, [this] { appendNumber(); });
    return pass(out);
}

void TAddLineNumbers::startFile() {
    nextNumber = lineNumberStart;
    TRemoveBlanksFromSOL::startFile();
}

}  // namespace sieveworks
