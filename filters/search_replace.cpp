#include "filters/search_replace.h"

#include "filters/byte_scan.h"
#include "filters/char_classes.h"
#include "filters/printable.h"

namespace sieveworks {

namespace {

constexpr ByteTable identityTable() {
    ByteTable t{};
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    return t;
}

constexpr ByteTable kIdentity = identityTable();

}  // namespace

TSearchAndReplace::TSearchAndReplace(std::unique_ptr<TFilter> next, std::string_view searchString,
                                     std::string_view replaceString, bool matchCase,
                                     bool wholeWords)
    : TRemoveANSIcolour(std::move(next)),
      searchText(fromPrintable(searchString.substr(0, 255))),
      replaceText(fromPrintable(replaceString.substr(0, 255))),
      caseMatch(matchCase),
      wholeWord(wholeWords),
      compare_(matchCase ? kIdentity : kAnsiUpper) {
    for (char& ch : searchText) ch = static_cast<char>(compare_[static_cast<unsigned char>(ch)]);
    const auto n = static_cast<int>(searchText.size());
    if (n == 0) return;
    const auto s = [this](int i) {
        return static_cast<unsigned char>(searchText[static_cast<std::size_t>(i)]);
    };

    // Classic border table: border[m] is the longest proper border of s[0, m).
    std::vector<int> border(static_cast<std::size_t>(n) + 1, 0);
    for (int m = 2, k = 0; m <= n; ++m) {
        while (k > 0 && s(k) != s(m - 1)) k = border[static_cast<std::size_t>(k)];
        if (s(k) == s(m - 1)) ++k;
        border[static_cast<std::size_t>(m)] = k;
    }
    fallback_.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int m = 1; m <= n; ++m) {
        int k = border[static_cast<std::size_t>(m)];
        if (wholeWord) {
            // The held tail of length k starts after held byte m - k - 1.
            while (k > 0 && wordChars().contains(s(m - k - 1)))
                k = border[static_cast<std::size_t>(k)];
        }
        fallback_[static_cast<std::size_t>(m)] = k;
    }
    lookahead_ = searchText.size() - (wholeWord ? 0 : 1);
    for (int b = 0; b < 256; ++b) {
        if (compare_[static_cast<std::size_t>(b)] == s(0) && firstCount_ < 2) {
            firstBytes_[firstCount_++] = static_cast<unsigned char>(b);
        }
    }
}

void TSearchAndReplace::refute() {
    const auto m = static_cast<std::size_t>(state);
    const auto keep = static_cast<std::size_t>(fallback_[m]);
    previousByte = static_cast<unsigned char>(searchText[m - 1]);
    out.append(pendingText, 0, m - keep);
    pendingText.erase(0, m - keep);
    state = static_cast<int>(keep);
}

void TSearchAndReplace::feed(unsigned char b) {
    const unsigned char c = compare_[b];
    const auto n = static_cast<int>(searchText.size());
    for (;;) {
        const auto m = static_cast<std::size_t>(state);
        if (wholeWord && state == n) {
            if (wordChars().contains(c)) {
                refute();
                continue;
            }
            out += replaceText;
            pendingText.clear();
            previousByte = static_cast<unsigned char>(searchText[m - 1]);
            state = 0;
            continue;
        }
        if (c == static_cast<unsigned char>(searchText[m]) &&
            (state > 0 || !wholeWord || !wordChars().contains(previousByte))) {
            pendingText += static_cast<char>(b);
            ++state;
            if (!wholeWord && state == n) {
                out += replaceText;
                pendingText.clear();
                state = 0;
            }
            break;
        }
        if (state == 0) {
            out += static_cast<char>(b);
            break;
        }
        refute();
    }
    previousByte = c;
}

bool TSearchAndReplace::matchesAt(const unsigned char* p) const {
    const std::size_t n = searchText.size();
    if (wholeWord && wordChars().contains(previousByte)) return false;
    for (std::size_t j = 1; j < n; ++j) {
        if (compare_[p[j]] != static_cast<unsigned char>(searchText[j])) return false;
    }
    return !wholeWord || !wordChars().contains(compare_[p[n]]);
}

bool TSearchAndReplace::processText(std::string_view chunk) {
    if (searchText.empty()) return pass(chunk);
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        if (state == 0) {
            // Nothing is held: skip straight to the next byte that could
            // begin an occurrence.
            const auto* hit = firstCount_ == 1
                                  ? scan::find1(p, end, firstBytes_[0])
                                  : scan::findAny<2>(p, end, {firstBytes_[0], firstBytes_[1]});
            if (hit > p) {
                out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(hit - p));
                previousByte = compare_[hit[-1]];
            }
            p = hit;
            if (p == end) break;
            if (static_cast<std::size_t>(end - p) > lookahead_) {
                // The candidate and, for whole words, the byte after it are all
                // in this chunk: decide it here without holding anything.
                if (matchesAt(p)) {
                    out += replaceText;
                    p += searchText.size();
                    previousByte = compare_[p[-1]];
                } else {
                    out += static_cast<char>(*p);
                    previousByte = compare_[*p++];
                }
                continue;
            }
        }
        feed(*p++);
    }
    return pass(out);
}

void TSearchAndReplace::startFile() {
    pendingText.clear();
    previousByte = 0;
    TRemoveANSIcolour::startFile();
}

bool TSearchAndReplace::endFile() {
    out.clear();
    if (wholeWord && !searchText.empty() && state == static_cast<int>(searchText.size())) {
        out += replaceText;
    } else {
        out += pendingText;
    }
    pendingText.clear();
    state = 0;
    const bool written = pass(out);
    next->endFile();
    return written;
}

}  // namespace sieveworks
