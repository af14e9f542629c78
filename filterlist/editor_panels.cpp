#include "filterlist/editor_panels.h"

#include <algorithm>
#include <limits>

namespace sieveworks {

std::int32_t clampToNumberBox(NumberBox box, std::int64_t value) {
    const NumberBoxRange range = numberBoxRange(box);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, range.minimum, range.maximum));
}

std::int32_t numberBoxValue(NumberBox box, std::string_view text) {
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
    if (at == text.size()) return numberBoxRange(box).minimum;

    // Saturates rather than overflows: any run of digits is a whole number,
    // however long, and lands on a bound of the range.
    constexpr std::int64_t kBeyondAnyRange = std::numeric_limits<std::int32_t>::max() + 1LL;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const char digit = text[at];
        if (digit < '0' || digit > '9') return numberBoxRange(box).minimum;
        magnitude = std::min(magnitude * 10 + (digit - '0'), kBeyondAnyRange);
    }
    return clampToNumberBox(box, negative ? -magnitude : magnitude);
}

}  // namespace sieveworks
