// The texts an entry remembers for the next one of its kind are text in the
// program's encoding at the moment they are committed and read.
#include <gtest/gtest.h>

#include "filterlist/search_object.h"
#include "tests/app/fakes.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

class RememberedTexts : public ::testing::Test, public ModelFixture {
  protected:
    // A new search entry just above "<output>".
    const TSearchObject& newSearch() {
        select(model.filterList().count() - 1);
        model.filterPage().Searchandreplace1Click();
        return dynamic_cast<const TSearchObject&>(
            model.filterList().item(model.filterList().count() - 2));
    }
    // ... with its texts typed into the panel and committed.
    void commitSearch(const std::string& search, const std::string& replace) {
        newSearch();
        select(model.filterList().count() - 2);
        panels.setText(TextBox::searchString, search);
        panels.setText(TextBox::replaceString, replace);
        model.filterList().commitEditedEntry();
    }
};

TEST_F(RememberedTexts, FollowTheEncodingTheyAreReadIn) {
    commitSearch("caf\xC3\xA9", "\xD0\x96");  // "café" and "Ж" in UTF-8
    model.options.textEncoding = TextEncoding::Windows1252;
    const TSearchObject& inWindows1252 = newSearch();
    EXPECT_EQ(show(inWindows1252.searchString), show("caf\xE9"));
    EXPECT_EQ(inWindows1252.replaceString, "?") << "Windows-1252 has no Zhe";

    commitSearch("na\xEFve", "\xC3\xA9");  // "naïve", and "Ã©" in Windows-1252
    model.options.textEncoding = TextEncoding::Utf8;
    const TSearchObject& inUtf8 = newSearch();
    // Read back in UTF-8 as the bytes they were: a lone byte is still "ï",
    // and the two characters of the replacement stay two.
    EXPECT_EQ(show(inUtf8.searchString), show("na\xEFve"));
    EXPECT_EQ(show(inUtf8.replaceString), show("\xC3\xA9"));
}

}  // namespace
}  // namespace sieveworks::test
