#include "filterlist/chain_assembly.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filterlist/description_object.h"
#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filters/printable.h"
#include "tests/filterlist/entry_helpers.h"

namespace sieveworks::test {
namespace {

std::vector<const TListObject*> pointers(const std::vector<std::unique_ptr<TListObject>>& list) {
    std::vector<const TListObject*> result;
    for (const auto& entry : list) result.push_back(entry.get());
    return result;
}

int stageCount(const TFilter* head) {
    int count = 0;
    for (; head; head = head->getNext()) ++count;
    return count;
}

TEST(ChainAssembly, NoStageFromNoEntryOrOnlyEmptyOnes) {
    EXPECT_EQ(assembleChain({}, {}), nullptr);

    std::vector<std::unique_ptr<TListObject>> list;
    list.push_back(searchEntry("", "x"));
    list.push_back(stringEntry(1, ""));
    list.push_back(std::make_unique<TDescriptionObject>(0));
    list.push_back(std::make_unique<TNumberObject>(3, 4));
    list.push_back(eolEntry(9, 2));
    list.push_back(std::make_unique<TListObject>("stray caption"));
    EXPECT_EQ(assembleChain(pointers(list), {}), nullptr);
}

TEST(ChainAssembly, TopEntrySeesTheTextFirst) {
    // Each entry puts its letter in front of the file, so the order of the
    // letters tells the order of the stages: the last one to run is first.
    std::vector<std::unique_ptr<TListObject>> list;
    list.push_back(stringEntry(1, "A"));
    list.push_back(searchEntry("", "ignored"));
    list.push_back(stringEntry(1, "B"));
    list.push_back(std::make_unique<TDescriptionObject>(23));
    list.push_back(stringEntry(1, "C"));
    const auto head = assembleChain(pointers(list), {});
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(stageCount(head.get()), 3);
    EXPECT_EQ(runFile(*head, "text"), "CBAtext");
}

TEST(ChainAssembly, StagesInteractInListOrder) {
    // Upper-casing before the search makes the case-sensitive search miss;
    // after it, the search hits.
    const auto upper = std::make_unique<TDescriptionObject>(5);
    const auto search = searchEntry("ab", "xy", true);
    const auto numbers = std::make_unique<TLineNumberObject>(1, 1);

    const auto upperFirst = assembleChain({upper.get(), search.get(), numbers.get()}, {});
    EXPECT_EQ(runFile(*upperFirst, "ab\nab"), "00001 AB\n00002 AB");
    const auto searchFirst = assembleChain({search.get(), upper.get(), numbers.get()}, {});
    EXPECT_EQ(runFile(*searchFirst, "ab\nab"), "00001 XY\n00002 XY");
}

TEST(ChainAssembly, EveryEntryBuildsInTheContextsEncoding) {
    // Upper case, tabs to spaces and a search that ignores case, over "é",
    // a tab and "ж" in UTF-8. Read as UTF-8, "é" is one letter in one column
    // and "ж" a letter whose capital the search still finds; read as
    // Windows-1252, they are four bytes without case, "é" two columns wide.
    const auto upper = std::make_unique<TDescriptionObject>(5);
    const auto tabs = std::make_unique<TNumberObject>(0, 4);
    const auto search = searchEntry("\xD0\xB6", "zh");
    const std::vector<const TListObject*> list = {upper.get(), tabs.get(), search.get()};
    const std::string input = "\xC3\xA9\t\xD0\xB6";
    EXPECT_EQ(show(runFile(*assembleChain(list, {TextEncoding::Utf8}), input)),
              show("\xC3\x89   zh"));
    EXPECT_EQ(show(runFile(*assembleChain(list, {TextEncoding::Windows1252}), input)),
              show("\xC3\xA9  zh"));
}

TEST(ChainAssembly, EveryAssemblyBuildsAFreshChain) {
    const auto numbers = std::make_unique<TLineNumberObject>(10, 10);
    const auto first = assembleChain({numbers.get()}, {});
    const auto second = assembleChain({numbers.get()}, {});
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(runFile(*first, "a\nb"), "00010 a\n00020 b");
    EXPECT_EQ(runFile(*second, "c"), "00010 c");
}

TEST(ChainAssembly, MalformedEscapeStopsTheAssembly) {
    // The entries below the bad one have built their stages already; they
    // must go with the exception (the sanitizer build checks for leaks).
    std::vector<std::unique_ptr<TListObject>> list;
    list.push_back(std::make_unique<TDescriptionObject>(5));
    list.push_back(stringEntry(0, "\\1a"));
    list.push_back(std::make_unique<TLineNumberObject>(1, 1));
    list.push_back(searchEntry("a", "b"));
    try {
        assembleChain(pointers(list), {});
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(), "'1a' is not a valid integer value");
    }
}

}  // namespace
}  // namespace sieveworks::test
