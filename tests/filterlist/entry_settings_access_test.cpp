// How often the user's actions on entries touch the settings file: making a
// new entry reads it once, committing an entry reads it once and saves it at
// most once, whatever the number of values the entry remembers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filterlist/eol_object.h"
#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filterlist/search_object.h"
#include "filterlist/string_object.h"
#include "filterlist/user_object.h"
#include "settings/std_registry.h"
#include "tests/filterlist/fake_panels.h"
#include "tests/filterlist/temp_store.h"
#include "tests/settings/settings_file_events.h"

namespace sieveworks::test {
namespace {

using MakeEntry = std::function<std::unique_ptr<TListObject>(const SettingsStore&)>;

struct EntryRow {
    const char* name;
    MakeEntry make;
    std::function<void(EditorPanels&)> edit;  // changes every value the entry remembers
};

std::vector<EntryRow> entryRows() {
    return {
        {"tabs to spaces",
         [](const SettingsStore& s) { return std::make_unique<TNumberObject>(0, s); },
         [](EditorPanels& p) { p.setNumber(NumberBox::numberField, 3); }},
        {"word wrap", [](const SettingsStore& s) { return std::make_unique<TNumberObject>(2, s); },
         [](EditorPanels& p) { p.setNumber(NumberBox::numberField, 66); }},
        {"line prefix",
         [](const SettingsStore& s) { return std::make_unique<TStringObject>(0, s); },
         [](EditorPanels& p) { p.setText(TextBox::stringField, "# "); }},
        {"line numbers",
         [](const SettingsStore& s) { return std::make_unique<TLineNumberObject>(s); },
         [](EditorPanels& p) {
             p.setNumber(NumberBox::firstLineNumber, 1);
             p.setNumber(NumberBox::lineNumberIncrement, 2);
         }},
        {"search and replace",
         [](const SettingsStore& s) { return std::make_unique<TSearchObject>(s); },
         [](EditorPanels& p) {
             p.setText(TextBox::searchString, "a");
             p.setText(TextBox::replaceString, "b");
             p.setChecked(CheckBox::caseSensitiveMatch, true);
             p.setChecked(CheckBox::wholeWord, true);
         }},
        // Four values, each of which used to rewrite and sync the file.
        {"end of line", [](const SettingsStore& s) { return std::make_unique<TEOLObject>(s); },
         [](EditorPanels& p) {
             p.setItemIndex(RadioGroup::convertFrom, 4);
             p.setNumber(NumberBox::fixedLineLength, 132);
             p.setChecked(CheckBox::removeExtraneous, false);
             p.setItemIndex(RadioGroup::convertTo, 0);
         }},
        // 256 values, each of which used to read the file.
        {"user defined", [](const SettingsStore& s) { return std::make_unique<TUserObject>(s); },
         [](EditorPanels& p) {
             for (int n = 0; n < 256; ++n) p.setGridCell(n, "x");
         }},
    };
}

class EntrySettingsAccess : public ::testing::Test {
  protected:
    // Opening a missing file is no event, so the file exists from the start,
    // as it does after the program's first run.
    void SetUp() override { ASSERT_TRUE(regWriteString(store_, "unrelated", "kept")); }

    TempStore temp_;
    SettingsStore store_ = temp_.store();
    SettingsFileEvents events_{store_.file()};
};

TEST_F(EntrySettingsAccess, ANewEntryReadsTheFileOnce) {
    for (const EntryRow& row : entryRows()) {
        SCOPED_TRACE(row.name);
        events_.take();
        const auto entry = row.make(store_);
        EXPECT_EQ(events_.take(), (FileAccesses{1, 0}));
    }
}

TEST_F(EntrySettingsAccess, CommittingAnEntryReadsTheFileOnceAndSavesItOnce) {
    FakePanels panels;
    for (const EntryRow& row : entryRows()) {
        SCOPED_TRACE(row.name);
        const auto entry = row.make(store_);
        entry->objectToPanel(panels);
        row.edit(panels);
        events_.take();
        entry->panelToObject(panels, store_);
        EXPECT_EQ(events_.take(), (FileAccesses{1, 1}));

        // Committed again unchanged: nothing to save.
        entry->objectToPanel(panels);
        entry->panelToObject(panels, store_);
        EXPECT_EQ(events_.take(), (FileAccesses{1, 0}));

        // And the values are there for the next entry of the kind.
        const auto next = row.make(store_);
        EXPECT_FALSE(next->hasChanged(panels));
    }
    EXPECT_EQ(regReadString(store_, "unrelated", ""), "kept");
}

}  // namespace
}  // namespace sieveworks::test
