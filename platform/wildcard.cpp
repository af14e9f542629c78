#include "platform/wildcard.h"

namespace sieveworks {

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*") return true;
    // Greedy scan that, on a mismatch, lets the last "*" swallow one more
    // byte and tries again from there. An earlier "*" never needs to be
    // revisited: whatever it could take, the later one can take as well.
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = kNone;  // position of the last "*" seen in pattern
    std::size_t resume = 0;    // where in name that "*" stops swallowing
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != kNone) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace sieveworks
