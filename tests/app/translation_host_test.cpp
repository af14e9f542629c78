// The translation panel's commands reach the main window through the model's
// TranslationPanelHost: the selected entry, the status bar, the changed flag
// and the "&User defined" menu.
#include <gtest/gtest.h>

#include "filterlist/translation_table.h"
#include "tests/app/fakes.h"

namespace sieveworks::test {
namespace {

class TranslationHostTest : public ::testing::Test, public ModelFixture {
  protected:
    PanelTranslationGrid grid{panels, [](int) { return false; }};
};

TEST_F(TranslationHostTest, SaveAndOpenWorkOnTheSelectedEntry) {
    model.filterPage().Userdefinedtranslation1Click();
    select(1);
    model.state().setFilterListChanged(false);
    const int rebuilds = ui.menuRebuilds;

    panels.setGridCell('A', "x");
    const std::string file = folder / "Upper.udt";
    saveTranslation(file, grid, model.translationHost());
    EXPECT_EQ(ui.status(), "Saving to " + file);
    EXPECT_EQ(ui.menuRebuilds, rebuilds + 1);

    panels.setGridCell('A', "A");
    openTranslation(file, grid, model.translationHost());
    EXPECT_EQ(ui.status(), "Opening " + file);
    EXPECT_EQ(panels.gridCell('A'), "x");
    EXPECT_TRUE(model.state().filterListChanged());
}

TEST_F(TranslationHostTest, ClearAllAsksAWarning) {
    model.filterPage().Userdefinedtranslation1Click();
    select(1);
    ui.answers = {Answer::No};
    clearAllTranslations(grid, model.translationHost());
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].first, BoxKind::Warning);
    EXPECT_EQ(panels.gridCell('A'), "A");
}

}  // namespace
}  // namespace sieveworks::test
