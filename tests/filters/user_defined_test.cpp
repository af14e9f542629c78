/*
 * Checks the stage that replaces each byte by the text in its cell of a 256-entry table. Cells are
 * in printable notation and decoded when the stage is constructed, so a malformed cell fails there
 * and later changes to the caller's table have no effect. The tests start from a table that maps
 * each byte to itself and change single cells.
 */
#include <gtest/gtest.h>

#include "filters/printable.h"
#include "filters/user_defined.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

// Each cell must go through toPrintable: a raw backslash would be read as the start of a group and
// decode to nothing.
TUserDefined::Cells identityCells() {
    TUserDefined::Cells cells;
    for (int b = 0; b < 256; ++b)
        cells[static_cast<std::size_t>(b)] = toPrintable(std::string(1, static_cast<char>(b)));
    return cells;
}

StageFactory table(const TUserDefined::Cells& cells) { return stage<TUserDefined>(cells); }

TEST(UserDefined, TranslatesThroughTheTable) {
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);

    // Output is not looked up again: in "xa" the x vanishes and the a becomes CR LF.
    auto removeAndSplit = identityCells();
    removeAndSplit['x'] = "";
    removeAndSplit['a'] = "\\013\\010";
    // A cell may decode to a NUL byte, so its length cannot be found by looking for a terminator.
    auto toNul = identityCells();
    toNul['z'] = "\\000";
    auto triple = identityCells();
    for (auto& cell : triple) cell = "abc";
    auto long9 = identityCells();
    long9['q'] = "123456789";  // longer than the packed fast path takes

    expectCases({
        {"identity passes every byte", table(identityCells()), every, every},
        {"empty cell removes, CR LF cell not translated again", table(removeAndSplit), "xa\r\nb",
         "\r\n\r\nb"},
        {"cell to NUL", table(toNul), "zz", std::string(2, '\0')},
        {"three bytes each", table(triple), "12345", "abcabcabcabcabc"},
        {"long cell", table(long9), "aqb", "a123456789b"},
    });
}

TEST(UserDefined, KeepsItsOwnCopyAndRejectsMalformedCells) {
    auto cells = identityCells();
    cells['a'] = "b";
    TUserDefined stageCopy(nullptr, cells);
    cells['a'] = "c";
    EXPECT_EQ(runFile(stageCopy, "a"), "b");

    // One malformed cell is enough to reject the whole table.
    cells['a'] = "\\2x1";
    EXPECT_THROW(TUserDefined(nullptr, cells), ConversionError);
}

}  // namespace
}  // namespace sieveworks::test
