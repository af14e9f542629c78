#include "platform/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace sieveworks {
namespace {

struct Row {
    const char* pattern;
    std::string name;
    bool matches;
};

TEST(Wildcard, OnlyStarAndQuestionMarkAreWildcards) {
    const Row rows[] = {
        // Brackets and backslashes reached fnmatch as pattern characters:
        // "a[1].txt" matched "a1.txt" and not itself.
        {"a[1].txt", "a[1].txt", true},
        {"a[1].txt", "a1.txt", false},
        {"[ab]", "a", false},
        {"[!a]", "[!a]", true},
        {"a\\1.txt", "a\\1.txt", true},
        {"a\\1.txt", "a1.txt", false},
        {"a\\*", "a\\bc", true},
        {"a\\*", "a*", false},
        // "*" takes any run of bytes, "?" exactly one byte.
        {"*", "", true},
        {"?", "", false},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyycd", false},
        {"*a", "banana", true},
        {"?an*a", "banana", true},
        {"??", "\xc3\xa9", true},
        {"?", "\xc3\xa9", false},
        // "*.*" is every name; other patterns with a dot want one.
        {"*.*", "README", true},
        {"*.*", ".profile", true},
        {"*.txt", ".hidden.txt", true},
        {"*.", "README", false},
        // Bytes as they are: no case, no code page.
        {"*.txt", "A.TXT", false},
        {"\xe9*", "\xe9t\xe9", true},
        {"\xc9*", "\xe9t\xe9", false},
        // Backtracking stays bounded on a pattern that almost matches.
        {"*a*a*a*a*a*a*a*a*b", std::string(5000, 'a'), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(matchesWildcard(row.pattern, row.name), row.matches)
            << '"' << row.pattern << "\" against \"" << row.name << '"';
}

}  // namespace
}  // namespace sieveworks
