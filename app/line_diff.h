// Lines of two texts side by side, for the preview's panes.
//
// A line ends after LF, after CR LF, or after a CR that no LF follows; the
// line end belongs to the line, so a line whose end changed is a changed
// line. The last line may have no end; an empty text has no line.
//
// The rows pair the lines of both sides in order. Lines kept alike share a
// row; between them, the lines only one side has are paired in order, and
// where one side has more, its extra lines face an empty place (-1). A row is
// changed unless both its lines are there and equal. The pairing is a
// shortest edit script (insertions and deletions) as long as it takes at most
// kMaxDiffEdits edits; beyond that the lines between the common start and
// end are paired by position, which is exact for the many-line edits the
// filters make without moving lines (line ends, blanks, case).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace sieveworks {

inline constexpr std::size_t kMaxDiffEdits = 1000;

std::vector<std::string_view> splitLines(std::string_view text);

struct DiffRow {
    int before = -1;  // line index, or -1 for an empty place
    int after = -1;
    bool changed = false;
};

std::vector<DiffRow> diffLines(const std::vector<std::string_view>& before,
                               const std::vector<std::string_view>& after);

}  // namespace sieveworks
