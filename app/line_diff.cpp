/*
 * Compares two texts line by line and lays the result out as rows for a side-by-side view.
 * splitLines cuts each text into views, and diffLines strips the equal lines at both ends, numbers
 * the rest and asks shortestScript for the edits between them. Removed and inserted lines between
 * two kept ones are then paired into rows. The views point into the caller's text, which must
 * outlive them.
 */
#include "app/line_diff.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

namespace sieveworks {
namespace {

enum class Edit : char { keep, remove, insert };

// Myers' greedy forward search over line numbers, keeping each round's
// furthest reaches to walk back along; nothing when it takes more than
// kMaxDiffEdits edits.
std::optional<std::vector<Edit>> shortestScript(const std::vector<int>& a,
                                                const std::vector<int>& b) {
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    const int limit = static_cast<int>(std::min<std::size_t>(kMaxDiffEdits, a.size() + b.size()));
    // Diagonal k = x - y can be negative, so it is stored at k + offset. The extra place on each
    // side lets round 0 read diagonal 1 even when the limit is 0.
    const int offset = limit + 1;
    std::vector<int> v(static_cast<std::size_t>(2 * offset + 1), 0);
    std::vector<std::vector<int>> trace;
    for (int d = 0; d <= limit; ++d) {
        // A copy of v as the previous round left it. Each copy covers all diagonals, so memory
        // grows with the square of the edits allowed.
        trace.push_back(v);
        // After d edits only diagonals of d's parity can be reached. A round therefore reads the
        // other parity and writes its own, and v can be updated in place.
        for (int k = -d; k <= d; k += 2) {
            const auto at = [&](int diagonal) -> int& {
                return v[static_cast<std::size_t>(diagonal + offset)];
            };
            // Coming from k + 1 keeps x and moves y on, an insertion; coming from k - 1 moves x
            // on, a removal. Ties go to the removal.
            int x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            int y = x - k;
            while (x < n && y < m &&
                   a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
                ++x;
                ++y;
            }
            at(k) = x;
            if (x < n || y < m) continue;
            // Walk back from (n, m) through the rounds.
            std::vector<Edit> script;
            int bx = n;
            int by = m;
            for (int round = d; round > 0; --round) {
                const std::vector<int>& before = trace[static_cast<std::size_t>(round)];
                const int kk = bx - by;
                const auto prev = [&](int diagonal) {
                    return before[static_cast<std::size_t>(diagonal + offset)];
                };
                // Must be the same test as in the forward search, ties included, or the walk would
                // leave the path that was found.
                const bool down = kk == -round || (kk != round && prev(kk - 1) < prev(kk + 1));
                const int pk = down ? kk + 1 : kk - 1;
                const int px = prev(pk);
                const int py = px - pk;
                // Equal lines were matched after this round's edit, so going backwards they come
                // off first. For a = {0, 1} and b = {1, 2} the walk yields insert, keep, remove,
                // reversed to remove, keep, insert.
                while (bx > (down ? px : px + 1) && by > (down ? py + 1 : py)) {
                    script.push_back(Edit::keep);
                    --bx;
                    --by;
                }
                script.push_back(down ? Edit::insert : Edit::remove);
                bx = px;
                by = py;
            }
            // Round 0 has no edit, only equal lines at the very start.
            while (bx > 0 && by > 0) {
                script.push_back(Edit::keep);
                --bx;
                --by;
            }
            std::reverse(script.begin(), script.end());
            return script;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // The "\n" that follows will end the line, so "\r\n" counts as one ending. "a\r\nb\rc"
        // gives "a\r\n", "b\r" and "c"; lines that differ only in their ending are therefore
        // different.
        if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
        if (c == '\n' || c == '\r') {
            lines.push_back(text.substr(start, at + 1 - start));
            start = at + 1;
        }
    }
    // A last line without an ending still counts, while a closing newline adds no empty line.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<DiffRow> diffLines(const std::vector<std::string_view>& before,
                               const std::vector<std::string_view>& after) {
    std::vector<DiffRow> rows;
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    // Bounded by what the head left over, so no line is counted twice: "A" against "A", "A" has
    // head 1 and tail 0.
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    for (std::size_t i = 0; i < head; ++i)
        rows.push_back({static_cast<int>(i), static_cast<int>(i), false});

    // The middle as numbers, equal lines alike, so comparing is cheap.
    std::unordered_map<std::string_view, int> ids;
    // Both sides share `ids`, and emplace keeps the number a line already has, so equal lines
    // match across the texts.
    const auto numbered = [&](const std::vector<std::string_view>& lines) {
        std::vector<int> out;
        for (std::size_t i = head; i < lines.size() - tail; ++i)
            out.push_back(ids.emplace(lines[i], static_cast<int>(ids.size())).first->second);
        return out;
    };
    const std::vector<int> a = numbered(before);
    const std::vector<int> b = numbered(after);

    // The script covers only the middle, so the positions in the full texts start after the head.
    int x = static_cast<int>(head);
    int y = static_cast<int>(head);
    // Lines one side lost and the other gained since the last kept line,
    // paired in order.
    std::vector<int> removed;
    std::vector<int> inserted;
    const auto pairUp = [&] {
        const std::size_t count = std::max(removed.size(), inserted.size());
        for (std::size_t i = 0; i < count; ++i) {
            DiffRow row;
            row.before = i < removed.size() ? removed[i] : -1;
            row.after = i < inserted.size() ? inserted[i] : -1;
            // Paired lines can turn out equal when no script was found, and such a row is not
            // marked as changed.
            row.changed = row.before < 0 || row.after < 0 ||
                          before[static_cast<std::size_t>(row.before)] !=
                              after[static_cast<std::size_t>(row.after)];
            rows.push_back(row);
        }
        removed.clear();
        inserted.clear();
    };
    if (const auto script = shortestScript(a, b)) {
        for (const Edit edit : *script) {
            switch (edit) {
                case Edit::keep:
                    // Pending edits must become rows before the kept line, or they would appear
                    // below it.
                    pairUp();
                    rows.push_back({x++, y++, false});
                    break;
                case Edit::remove:
                    removed.push_back(x++);
                    break;
                case Edit::insert:
                    inserted.push_back(y++);
                    break;
            }
        }
    } else {
        // Too many edits: the whole middle counts as removed and inserted, and is paired by
        // position.
        for (std::size_t i = 0; i < a.size(); ++i) removed.push_back(x++);
        for (std::size_t i = 0; i < b.size(); ++i) inserted.push_back(y++);
    }
    // Edits after the last kept line have nothing else to flush them.
    pairUp();
    // Counted from the ends because the sides may differ in length: 5 and 7 lines with tail 2 give
    // rows (3, 5) and (4, 6).
    for (std::size_t i = tail; i > 0; --i)
        rows.push_back(
            {static_cast<int>(before.size() - i), static_cast<int>(after.size() - i), false});
    return rows;
}

}  // namespace sieveworks
