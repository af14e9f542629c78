// The editor panels through their widgets: each panel shows its entry and
// gives the edits back when the selection moves, the change events mark the
// list on the user's edits only, the commits before a save, an insert and a
// run, the number-box rules, the search lengths and the end-of-line dimming.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <functional>

#include "filterlist/description_object.h"
#include "filterlist/eol_object.h"
#include "filterlist/filter_list_file.h"
#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filterlist/search_object.h"
#include "filterlist/string_object.h"
#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"

namespace sieveworks::ui::test {

namespace {

// Replaces what a box shows by `text`, typed.
void retype(QWidget* box, const QString& text) {
    // The focus comes first, so that leaving the previous box happens before the typing, as it
    // does for a user.
    box->setFocus();
    // Number boxes and line edits share no base class with selectAll(), hence the two casts. A
    // widget of another kind gets the keys without a selection.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box)) {
        spin->selectAll();
    } else if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        edit->selectAll();
    }
    // Deleting the selection separately lets an empty `text` clear the box; typing nothing would
    // leave the old content in place.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

}  // namespace

class EditorPanelsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    // This and the helpers below go through `f`, so they may be called only between init() and
    // cleanup(), and not after a test has reset the fixture itself.
    MainWindow& window() { return f->window(); }
    EditorArea& area() { return *window().filtersPage->editorArea; }
    FilterListBox& list() { return *window().filtersPage->listBox; }
    void click(int line) {
        // A real click at the middle of the row takes the same path as the user's selection,
        // including the commit of the entry being left. The rectangle is in viewport coordinates,
        // so the viewport receives the click.
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                          list().visualItemRect(list().item(line)).center());
    }
    QString lineText(int line) { return list().item(line)->text(); }
    bool marked() { return f->model().state().filterListChanged(); }
    // Adding an entry can change the list's state too, so tests clear the mark after the setup to
    // see what the step under test does.
    void unmark() { f->model().state().setFilterListChanged(false); }
    // The caption includes the ampersand of its shortcut, as in the menu.
    void add(const char* caption) { f->action(caption)->trigger(); }
    // Goes past the menu to the model, for entries holding values the menu would not give them.
    void add(std::unique_ptr<TListObject> entry) {
        f->model().filterPage().addFilter(std::move(entry));
    }
    template <typename Entry>
    Entry& entry(int line) {
        // Model and list box count lines alike, with "<input>" at 0. The cast is to a reference,
        // so an entry of another class throws and fails the test instead of yielding null.
        return dynamic_cast<Entry&>(f->model().filterList().item(line));
    }
    // The panel in front is `panel`, enabled. (A panel behind it keeps its
    // state: only a commit disables a panel, and it stays in front then.)
    void expectFront(sieveworks::Panel panel) {
        // A failing check returns from this helper alone: the calling test is reported as failed
        // but runs on to its next line.
        QCOMPARE(static_cast<int>(area().front()), static_cast<int>(panel));
        QVERIFY(area().panel(panel)->isEnabled());
    }

  private slots:
    void init() {
        f = std::make_unique<WindowFixture>();
        // Typing and focus changes need an active window, so a test that cannot have one stops
        // here.
        QVERIFY(f->activate());
    }
    void cleanup() { f.reset(); }

    void theGeneralPanelShowsUntilAnEntryIsSelected() {
        expectFront(sieveworks::Panel::pnOtherPanel);
        // Starts at 1 because widget 0 is the general panel, the one in front.
        for (int other = 1; other < area().count(); ++other) {
            QVERIFY(!area().widget(other)->isEnabled());
        }
        add("&UPPERCASE");
        click(1);
        expectFront(sieveworks::Panel::pnDescPanel);
        // "<input>" is a line of the list but has no settings, so selecting it brings the general
        // panel back.
        click(0);
        expectFront(sieveworks::Panel::pnOtherPanel);
        QVERIFY(window().filtersPage->generalPanel->toPlainText().startsWith("Add filters"));
    }

    void aWordWrapEntryIsEditedCommittedAndRemembered() {
        add("&Word wrap");
        click(1);
        expectFront(sieveworks::Panel::pnNumberPanel);
        NumberPanel& panel = *area().pnNumberPanel;
        QCOMPARE(panel.numberLabel->text(), QString("&Column width"));
        // The buddy is what makes the label's shortcut letter move the focus into the number box.
        QCOMPARE(panel.numberLabel->buddy(), panel.numberField);
        QCOMPARE(panel.numberField->statusTip(), QString("Wrap text at this column"));
        QCOMPARE(panel.numberField->text(), QString("80"));
        QVERIFY(panel.numberPanelDescription->toPlainText().contains(
            "without line feeds.\n\nThe line feed added"));

        retype(panel.numberField, "100");
        // The mark comes with the typing, before the entry itself has taken the value; the click
        // on another line then commits it.
        QVERIFY(marked());
        click(0);
        QCOMPARE(entry<TNumberObject>(1).value, 100);
        QCOMPARE(lineText(1), QString("Word wrap (column width 100)"));
        add("&Word wrap");  // the next one starts from the value committed
        QCOMPARE(lineText(1), QString("Word wrap (column width 100)"));
        VIEWS_AGREE(*f);
    }

    void aColumnWidthAboveTheRangeIsShownAndCommittedAsTheBound() {
        // Kind 2 is the word wrap entry, as its list text below shows. The value 300 lies above
        // the box's upper bound of 255.
        add(std::make_unique<TNumberObject>(2, 300));
        unmark();
        click(1);
        QCOMPARE(area().pnNumberPanel->numberField->text(), QString("255"));
        click(0);
        // Showing the entry clamps what the box holds, and leaving it writes the box back, so 300
        // becomes 255 although nobody typed anything.
        QCOMPARE(entry<TNumberObject>(1).value, 255);
        QCOMPARE(lineText(1), QString("Word wrap (column width 255)"));
    }

    void aNumberEntryOfAnUnknownKindShowsNoTexts() {
        // Kind 3 has no label, hint or description. The value 5 is still shown, so such an entry
        // stays readable.
        add(std::make_unique<TNumberObject>(3, 5));
        click(1);
        NumberPanel& panel = *area().pnNumberPanel;
        QVERIFY(panel.numberLabel->text().isEmpty());
        QVERIFY(panel.numberField->statusTip().isEmpty());
        QVERIFY(panel.numberPanelDescription->toPlainText().isEmpty());
        QCOMPARE(panel.numberField->text(), QString("5"));
    }

    void aTextEntryIsEditedAndCommitted() {
        add("Add text at &end of file");
        click(1);
        expectFront(sieveworks::Panel::pnStringPanel);
        StringPanel& panel = *area().pnStringPanel;
        QCOMPARE(panel.stringLabel->text(), QString("&File end text"));
        QCOMPARE(panel.stringLabel->buddy(), panel.stringField);
        QCOMPARE(panel.stringField->statusTip(), QString("Add this text to the end of every file"));
        QVERIFY(panel.stringPanelDescription->toPlainText().contains(
            "<ouput>\n\nUseful for adding copyright"));
        retype(panel.stringField, "-- end\\013\\010");
        click(0);
        // The escapes are stored as typed, backslashes and digits, and not as the bytes they stand
        // for.
        QCOMPARE(entry<TStringObject>(1).text, std::string("-- end\\013\\010"));
        QCOMPARE(lineText(1), toQt(entry<TStringObject>(1).title()));
    }

    void aLineNumberEntryIsEditedAndCommitted() {
        add("Add line &numbers");
        click(1);
        expectFront(sieveworks::Panel::pnLineNumberPanel);
        LineNumberPanel& panel = *area().pnLineNumberPanel;
        QCOMPARE(panel.firstLineNumber->text(), QString("100"));
        QCOMPARE(panel.lineNumberIncrement->text(), QString("10"));
        QCOMPARE(panel.firstLineNumber->singleStep(), 10);
        QCOMPARE(panel.lineNumberIncrement->singleStep(), 5);
        // The old number is selected and deleted first, so the box holds 1 and not 1 joined to
        // 100.
        retype(panel.firstLineNumber, "1");
        QTest::keyClick(panel.lineNumberIncrement, Qt::Key_Up);  // 10 + 5
        click(0);
        // The first number was typed and the increment stepped from 10 by its step of 5, which
        // gives (1,15); both boxes are committed by the one click.
        QCOMPARE(lineText(1), QString("Add line numbers (1,15)"));
    }

    void aSearchEntryIsEditedAndCommitted() {
        auto search = std::make_unique<TSearchObject>();
        search->searchString = "cat";
        search->replaceString = "mouse";
        search->caseMatch = true;
        add(std::move(search));
        click(1);
        expectFront(sieveworks::Panel::pnSearchPanel);
        SearchPanel& panel = *area().pnSearchPanel;
        QCOMPARE(panel.searchString->text(), QString("cat"));
        QCOMPARE(panel.replaceString->text(), QString("mouse"));
        QCOMPARE(panel.searchStringLength->text(), QString("3"));
        QCOMPARE(panel.replaceStringLength->text(), QString("5"));
        // "cat" has 3 bytes and "mouse" 5, so the warning shows as soon as the entry does.
        QVERIFY(!panel.mismatchWarning->text().isEmpty());
        QVERIFY(panel.caseSensitiveMatch->isChecked());
        QVERIFY(!panel.wholeWord->isChecked());

        retype(panel.replaceString, "dog");
        // Each click flips a box: case matching goes from on to off, whole words from off to on.
        // Both directions of the commit are covered.
        WindowFixture::clickBox(panel.caseSensitiveMatch);
        WindowFixture::clickBox(panel.wholeWord);
        click(0);
        const TSearchObject& edited = entry<TSearchObject>(1);
        QCOMPARE(edited.replaceString, std::string("dog"));
        QVERIFY(!edited.caseMatch);
        QVERIFY(edited.wholeWord);
        QCOMPARE(lineText(1), QString("Search and replace - cat with dog"));
    }

    void anEndOfLineEntryIsEditedAndCommitted() {
        auto eol = std::make_unique<TEOLObject>();
        eol->convertFrom = 2;
        eol->convertTo = 0;
        eol->fixedLength = 120;
        eol->removeBad = false;
        add(std::move(eol));
        click(1);
        expectFront(sieveworks::Panel::pnEOLPanel);
        EOLPanel& panel = *area().pnEOLPanel;
        // The group's index is the number stored in the entry, counted from 0.
        QCOMPARE(panel.convertFrom->itemIndex(), 2);
        QCOMPARE(panel.convertTo->itemIndex(), 0);
        QCOMPARE(panel.fixedLineLength->text(), QString("120"));
        QVERIFY(!panel.removeExtraneous->isChecked());

        // The record length takes input only with choice 4, so this click has to come before the
        // typing below.
        WindowFixture::clickBox(panel.convertFrom->item(4));
        WindowFixture::clickBox(panel.convertTo->item(3));
        retype(panel.fixedLineLength, "72");
        click(0);
        const TEOLObject& edited = entry<TEOLObject>(1);
        QCOMPARE(edited.convertFrom, 4);
        QCOMPARE(edited.convertTo, 3);
        QCOMPARE(edited.fixedLength, 72);
        // Input choice 4 puts the record length into the title, and output choice 3 reads as None.
        QCOMPARE(lineText(1), QString("Convert End of Lines - Fixed (72) to None"));
    }

    void aLineFeedChoiceOutOfRangeShowsNoChoice() {
        auto eol = std::make_unique<TEOLObject>();
        // The input choices run from 0 to 4, so 7 is past the end and -1 before the start.
        eol->convertFrom = 7;
        eol->convertTo = -1;
        add(std::move(eol));
        click(1);
        for (const ChoiceGroup* group :
             {area().pnEOLPanel->convertFrom, area().pnEOLPanel->convertTo}) {
            QCOMPARE(group->itemIndex(), -1);
            // An index of -1 alone could hide a button still checked from an earlier entry, so the
            // buttons are looked at one by one.
            for (const QRadioButton* item : group->findChildren<QRadioButton*>()) {
                QVERIFY(!item->isChecked());
            }
        }
        click(0);
        // Leaving the panel commits what it shows. No choice is -1, so the 7 is replaced by it.
        QCOMPARE(entry<TEOLObject>(1).convertFrom, -1);
    }

    void aDescriptionEntryShowsItsText() {
        add("&HTML and SGML");
        click(1);
        expectFront(sieveworks::Panel::pnDescPanel);
        // The ending spans the blank line between the two paragraphs, so it checks how they are
        // joined as well as their words.
        QVERIFY(area().pnDescPanel->filterDescription->toPlainText().endsWith(
            "<> characters.\n\nUse this filter to convert HTML documents to a readable format"));
    }

    void memosAreReadOnlyAndTabPassesThem() {
        // The search goes through the children at every depth, so memos in panels behind the front
        // one are checked too.
        for (const PanelMemo* memo : area().findChildren<PanelMemo*>()) {
            QVERIFY(memo->isReadOnly());
            QCOMPARE(memo->focusPolicy(), Qt::NoFocus);
        }
        add("&Word wrap");
        click(1);
        area().pnNumberPanel->numberField->setFocus();
        // The key goes to whichever widget holds the focus now, which may be a part of the number
        // box and not the box itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!qobject_cast<PanelMemo*>(QApplication::focusWidget()));
    }

    // Showing entries fills every kind of control; none of it is a user edit.
    void showingEntriesNeverMarksTheList() {
        for (const char* caption :
             {"&Word wrap", "Add text to start of &lines", "Add line &numbers",
              "&Search and replace", "End of &line characters", "&New translation", "&lowercase"}) {
            add(caption);
        }
        // A second search entry with different content makes the shared panel change its text and
        // check boxes when the selection moves between the two.
        auto other = std::make_unique<TSearchObject>();
        other->searchString = "x";
        other->caseMatch = true;
        other->wholeWord = true;
        add(std::move(other));
        unmark();
        // Covers "<input>" and "<output>" as well. Each click both commits the entry being left
        // and shows the next, and neither may set the mark.
        for (int line = 0; line < list().count(); ++line) {
            click(line);
            QVERIFY2(!marked(), qPrintable(lineText(line)));
        }
        click(4);  // the first search entry again, after the other one
        QVERIFY(!marked());
    }

    // The edited box stays modified after its entry is committed; showing the
    // next search entry must not count that against the saved list.
    void aSearchEditBeforeASaveDoesNotMarkTheNextSearchEntryShown() {
        for (const char* search : {"one", "two"}) {
            auto entry = std::make_unique<TSearchObject>();
            entry->searchString = search;
            add(std::move(entry));
        }
        // Two search entries share one panel, so what the first leaves in its boxes is still there
        // when the second is shown.
        click(1);
        QTest::keyClicks(area().pnSearchPanel->replaceString, "1");
        // The name is queued before the action runs, because the save asks for it while the action
        // is being triggered.
        f->dialogChoices.push_back({toQt(f->sandbox.path("searches.fll"))});
        f->action("Save &as...")->trigger();
        QVERIFY(!marked());
        // The step under test: the save has cleared the mark, and moving to "two" fills the box
        // that was edited for "one".
        click(2);
        QVERIFY(!marked());
        QCOMPARE(area().pnSearchPanel->searchString->text(), QString("two"));
    }

    // The box corrects its text as it loses the focus, also while the window
    // is taken down after the model (an AddressSanitizer build sees it).
    void closingTheWindowWhileANumberIsEditedReportsNothingLate() {
        add("&Word wrap");
        click(1);
        // An empty box is the case that gets corrected on losing the focus: its text would become
        // "1".
        retype(area().pnNumberPanel->numberField, "");
        // Without the focus in the box there would be no focus to lose during the teardown, and
        // the test would prove nothing.
        QVERIFY(area().pnNumberPanel->numberField->hasFocus());
        // Taken down inside the test so that a late report counts against it. cleanup() then
        // resets an empty pointer, which does nothing.
        f.reset();
    }

    void userEditsRaiseTheChangeCheck_data() {
        // A row carries its index into editRows() and not the row itself, since its functions are
        // not a type Qt Test can store in a column.
        QTest::addColumn<int>("row");
        for (int row = 0; row < static_cast<int>(editRows().size()); ++row) {
            QTest::newRow(editRows()[row].name) << row;
        }
    }
    void userEditsRaiseTheChangeCheck() {
        QFETCH(int, row);
        const EditRow& edit = editRows()[row];
        add(edit.caption);
        click(1);
        // A row written with {} holds an empty function, and calling that would throw.
        if (edit.prepare) edit.prepare(area());
        // Comes after the preparation, whose clicks may set the mark themselves, and before the
        // one edit whose effect is checked.
        unmark();
        edit.act(area());
        QCOMPARE(marked(), edit.marks);
    }

    void anEditIsCommittedBeforeASave() {
        add("&Word wrap");
        click(1);
        retype(area().pnNumberPanel->numberField, "100");
        const std::string file = f->sandbox.path("wrap.fll");
        // The list has no file yet, so the save asks for a name and takes this one.
        f->dialogChoices.push_back({toQt(file)});
        QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(lineText(1), QString("Word wrap (column width 100)"));
        // Committed and not shown again: the panel stays in front, disabled.
        QCOMPARE(area().front(), sieveworks::Panel::pnNumberPanel);
        QVERIFY(!area().pnNumberPanel->isEnabled());
        // Reading the file back shows that the 100 reached the disk, not just the list's text: a
        // commit after the write would leave the old width in the file.
        const auto loaded = loadFilterListFile(file);
        QCOMPARE(dynamic_cast<const TNumberObject&>(*loaded.at(0)).value, 100);
    }

    void anEditIsCommittedBeforeAnInsert() {
        // Number 5 gives the entry listed as "Convert to UPPERCASE". It goes into a file first, to
        // be inserted from there.
        const TDescriptionObject upper(5);
        const std::string file = f->sandbox.path("upper.fll");
        // The pointers own nothing; they refer to `upper`, which lives to the end of the test.
        const std::vector<const TListObject*> entries = {&upper};
        saveFilterListFile(file, entries);
        add("&Word wrap");
        click(1);
        retype(area().pnNumberPanel->numberField, "100");
        f->dialogChoices.push_back({toQt(file)});
        f->action("&Insert...")->trigger();
        QCOMPARE(lineTexts(list()), QStringList({"<input>", "Convert to UPPERCASE",
                                                 "Word wrap (column width 100)", "<output>"}));
    }

    void anEditIsCommittedBeforeARun() {
        // The clipboard is both the input and the output of this run.
        QApplication::clipboard()->setText("a\tb");
        add("&Tabs to spaces");
        click(1);
        retype(area().pnNumberPanel->numberField, "2");
        QTest::mouseClick(window().clipboardButton, Qt::LeftButton);
        // The run ends in its own time, so the check is repeated while events are processed, until
        // it holds or times out.
        QTRY_COMPARE(window().runHost().runsEnded(), 1);
        // With stops every 2 columns, the tab after "a" fills one column and gives a single space.
        // A width of 4 would have given three, so the result shows which width the run used.
        QCOMPARE(QApplication::clipboard()->text(), QString("a b"));
        QCOMPARE(lineText(1), QString("Convert Tabs to Spaces (2)"));
        // A run shows the entry again, so editing goes on.
        QVERIFY(area().pnNumberPanel->isEnabled());
    }

    void numberBoxesReadTheirTextByTheModelsRule_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("reads");
        QTest::addColumn<QString>("shownOnLeaving");
        // Puts each row's values into the types the columns were declared with; a mismatch would
        // stop the test run.
        const auto row = [](const char* name, NumberBox box, const char* typed, int reads,
                            const char* shown) {
            QTest::newRow(name) << static_cast<int>(box) << QString(typed) << reads
                                << QString(shown);
        };
        // This box has a minimum of 1, so an empty text counts as 1 even before the box corrects
        // what it shows.
        row("empty reads as the minimum", NumberBox::numberField, "", 1, "1");
        row("a number in range", NumberBox::numberField, "100", 100, "100");
        row("below the range reads as the bound", NumberBox::lineNumberIncrement, "0", 1, "1");
        // The first line number may be 0, so the same empty text reads as 0 here.
        row("empty first line number is 0", NumberBox::firstLineNumber, "", 0, "0");
        row("the top of the range", NumberBox::fixedLineLength, "99999", 99999, "99999");
        row("empty record length", NumberBox::fixedLineLength, "", 1, "1");
    }
    void numberBoxesReadTheirTextByTheModelsRule() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(int, reads);
        QFETCH(QString, shownOnLeaving);
        const auto kind = static_cast<NumberBox>(box);
        // The box has to be in front and enabled before it can take keys.
        showEntryWith(kind);
        NumberField* field = area().numberBox(kind);
        retype(field, typed);
        // Read while the box still shows the raw text, for instance an empty one. This is the
        // value a commit at this moment would use.
        QCOMPARE(area().number(kind), reads);
        window().filtersPage->listBox->setFocus();  // leaving the box, not the entry
        QCOMPARE(field->text(), shownOnLeaving);
        // Correcting the text must not change the value: what was read during the typing is what
        // is shown and read afterwards.
        QCOMPARE(area().number(kind), reads);
    }

    void numberBoxesShowTheNearestBound_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shown");
        // The range is 1 to 255, so 300 is shown as 255 and, in the next row, -4 as 1.
        QTest::newRow("column width 300") << int(NumberBox::numberField) << 300 << 255;
        QTest::newRow("tab width -4") << int(NumberBox::numberField) << -4 << 1;
        // This box runs from 0 to 10000, which makes 0 a valid number here but not in the
        // increment's box below.
        QTest::newRow("first line 20000") << int(NumberBox::firstLineNumber) << 20000 << 10000;
        QTest::newRow("first line -1") << int(NumberBox::firstLineNumber) << -1 << 0;
        QTest::newRow("increment 0") << int(NumberBox::lineNumberIncrement) << 0 << 1;
        QTest::newRow("record length 100000") << int(NumberBox::fixedLineLength) << 100000 << 99999;
    }
    void numberBoxesShowTheNearestBound() {
        QFETCH(int, box);
        QFETCH(int, value);
        QFETCH(int, shown);
        const auto kind = static_cast<NumberBox>(box);
        // Set directly on the panel, without an entry or typing, so the clamping of the box is
        // tested alone.
        area().setNumber(kind, value);
        QCOMPARE(area().numberBox(kind)->text(), QString::number(shown));
        QCOMPARE(area().number(kind), shown);
    }

    void theSearchPanelShowsLengthsAndTheWarning_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("searchLength");
        QTest::addColumn<QString>("replaceLength");
        QTest::addColumn<bool>("warning");
        // Lengths are compared, not contents: 3 against 4 warns, while "abc" against "xyz" in the
        // next row does not.
        QTest::newRow("abc, abcd") << "abc"
                                   << "abcd"
                                   << "3"
                                   << "4" << true;
        QTest::newRow("equal lengths") << "abc"
                                       << "xyz"
                                       << "3"
                                       << "3" << false;
        // The user sees \009x, five characters. The backslash and its three digits count as one
        // byte and the x as another, which makes 2.
        QTest::newRow("an escape is one byte") << "\\009x"
                                               << "ab"
                                               << "2"
                                               << "2" << false;
        // The box holds a, two backslashes and b. The pair counts as one byte, so the length is 3.
        QTest::newRow("a doubled backslash is one") << "a\\\\b"
                                                    << "abc"
                                                    << "3"
                                                    << "3" << false;
        QTest::newRow("a trailing backslash is dropped") << "ab\\"
                                                         << "ab"
                                                         << "2"
                                                         << "2" << false;
        // One digit after the backslash is too few for an escape. Without a length there is
        // nothing to compare, so the warning stays away although the other side has a length of 1.
        QTest::newRow("a malformed escape has no length") << "\\1x"
                                                          << "a"
                                                          << "?"
                                                          << "1" << false;
        // Empty text has a valid length of 0, unlike the malformed one above, so it is compared
        // with 1 and warns.
        QTest::newRow("empty search text") << ""
                                           << "x"
                                           << "0"
                                           << "1" << true;
    }
    void theSearchPanelShowsLengthsAndTheWarning() {
        QFETCH(QString, search);
        QFETCH(QString, replace);
        QFETCH(QString, searchLength);
        QFETCH(QString, replaceLength);
        QFETCH(bool, warning);
        add("&Search and replace");
        click(1);
        SearchPanel& panel = *area().pnSearchPanel;
        // Both boxes are emptied before the typing, so the lengths do not depend on what a new
        // search entry starts with.
        retype(panel.searchString, search);
        retype(panel.replaceString, replace);
        QCOMPARE(panel.searchStringLength->text(), searchLength);
        QCOMPARE(panel.replaceStringLength->text(), replaceLength);
        // The label stays in place and its text is emptied when there is nothing to warn about, so
        // the text is what gets compared.
        QCOMPARE(panel.mismatchWarning->text(),
                 warning ? QString("Warning: Lengths of Search and Replace string do not match")
                         : QString());
    }

    void theMismatchWarningIsRedAndGoesWhenTheLengthsMatch() {
        add("&Search and replace");
        click(1);
        SearchPanel& panel = *area().pnSearchPanel;
        retype(panel.searchString, "abc");
        retype(panel.replaceString, "abcd");
        QVERIFY(!panel.mismatchWarning->text().isEmpty());
        QCOMPARE(panel.mismatchWarning->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(panel.mismatchWarning->alignment() & Qt::AlignHCenter);
        QVERIFY(panel.mismatchWarning->isVisible());
        // The label may wrap its text. It has to be at least as high as the text needs at the
        // present width, or the lower part would be cut off.
        QVERIFY(panel.mismatchWarning->height() >=
                panel.mismatchWarning->heightForWidth(panel.mismatchWarning->width()));
        // Removes the "d" just typed. Both texts then have length 3, and the warning must go at
        // once, without a commit.
        QTest::keyClick(panel.replaceString, Qt::Key_Backspace);
        QVERIFY(panel.mismatchWarning->text().isEmpty());
    }

    void theInputChoiceDimsTheRecordLengthAndBadEOLs_data() {
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("lengthEnabled");
        QTest::addColumn<bool>("removeEnabled");
        // The number is the choice's position in the group. The record length applies to choice 4
        // alone, and removing bad line ends to choices 0 to 2, where the kind of line end is
        // stated.
        QTest::newRow("Unix/Amiga") << 0 << false << true;
        QTest::newRow("Macintosh") << 1 << false << true;
        QTest::newRow("DOS") << 2 << false << true;
        QTest::newRow("Auto detect") << 3 << false << false;
        QTest::newRow("Fixed length") << 4 << true << false;
    }
    void theInputChoiceDimsTheRecordLengthAndBadEOLs() {
        QFETCH(int, input);
        QFETCH(bool, lengthEnabled);
        QFETCH(bool, removeEnabled);
        EOLPanel& panel = *area().pnEOLPanel;
        // Chosen by the user, and shown from an entry.
        add("End of &line characters");
        click(1);
        // Another choice is clicked first, so that the next click is a real change even if the
        // entry starts with the choice under test. For choice 0 that other one is 1.
        WindowFixture::clickBox(panel.convertFrom->item(input == 0 ? 1 : 0));
        WindowFixture::clickBox(panel.convertFrom->item(input));
        QCOMPARE(panel.fixedLineLength->isEnabled(), lengthEnabled);
        QCOMPARE(panel.removeExtraneous->isEnabled(), removeEnabled);
        // Leaving the entry and coming back fills the panel from the stored choice, and the
        // dimming has to come out the same without a click on a button.
        click(0);
        click(1);
        QCOMPARE(panel.fixedLineLength->isEnabled(), lengthEnabled);
        QCOMPARE(panel.removeExtraneous->isEnabled(), removeEnabled);
    }

    void aTextWithALoneByteComesBackByteForByte() {
        auto search = std::make_unique<TSearchObject>();
        search->searchString = "caf\xE9";  // Windows-1252, as an old filter list holds it
        add(std::move(search));
        unmark();
        click(1);
        EntryTextBox* box = area().pnSearchPanel->searchString;
        // The lone byte E9 is not valid UTF-8, so it is read as Windows-1252 and shown as one
        // accented letter.
        QCOMPARE(box->text(), QString::fromUtf8("caf\xC3\xA9"));
        click(0);
        QVERIFY(!marked());
        // Text that was not edited goes back as the byte it came from. Encoding what the box shows
        // would have made two bytes, C3 A9, and changed the user's list merely by looking at it.
        QCOMPARE(entry<TSearchObject>(1).searchString, std::string("caf\xE9"));
        click(1);
        box->setFocus();
        // Moves the cursor behind the last letter without selecting, so the "s" is added and
        // replaces nothing.
        box->end(false);
        QTest::keyClicks(box, "s");  // an edited text is what the box shows, as UTF-8
        click(0);
        // Once edited, the whole text is encoded anew: the old E9 is now C3 A9, followed by the
        // "s".
        QCOMPARE(entry<TSearchObject>(1).searchString, std::string("caf\xC3\xA9s"));
    }

  private:
    // One edit and whether it should mark the list. `prepare` may be empty and runs before the
    // mark is cleared; `act` must be set, since it is called without a check.
    struct EditRow {
        const char* name;
        const char* caption;  // the entry shown
        std::function<void(EditorArea&)> prepare;
        std::function<void(EditorArea&)> act;
        bool marks;
    };
    static const std::vector<EditRow>& editRows() {
        // Built once, on the first call, and kept, so the references and names handed out stay
        // valid for the whole run. A row's position is its index in the data table.
        static const std::vector<EditRow> rows = {
            {"number typed",
             "&Word wrap",
             {},
             [](EditorArea& a) {
                 // The selection makes the 5 replace the 80 shown. Joined to it, the digit would
                 // give a number above the limit of 255.
                 a.pnNumberPanel->numberField->selectAll();
                 QTest::keyClicks(a.pnNumberPanel->numberField, "5");
             },
             true},
            {"number stepped",
             "&Word wrap",
             {},
             [](EditorArea& a) { QTest::keyClick(a.pnNumberPanel->numberField, Qt::Key_Up); },
             true},
            {"first line number typed",
             "Add line &numbers",
             {},
             [](EditorArea& a) { QTest::keyClicks(a.pnLineNumberPanel->firstLineNumber, "5"); },
             true},
            {"increment typed",
             "Add line &numbers",
             {},
             [](EditorArea& a) { QTest::keyClicks(a.pnLineNumberPanel->lineNumberIncrement, "5"); },
             true},
            {"record length typed", "End of &line characters",
             [](EditorArea& a) { WindowFixture::clickBox(a.pnEOLPanel->convertFrom->item(4)); },
             [](EditorArea& a) { QTest::keyClicks(a.pnEOLPanel->fixedLineLength, "5"); }, true},
            {"line text typed",
             "Add text to start of &lines",
             {},
             [](EditorArea& a) { QTest::keyClicks(a.pnStringPanel->stringField, "x"); },
             true},
            {"search text typed",
             "&Search and replace",
             {},
             [](EditorArea& a) { QTest::keyClicks(a.pnSearchPanel->searchString, "x"); },
             true},
            {"replace text typed",
             "&Search and replace",
             {},
             [](EditorArea& a) { QTest::keyClicks(a.pnSearchPanel->replaceString, "x"); },
             true},
            {"case box clicked",
             "&Search and replace",
             {},
             [](EditorArea& a) { WindowFixture::clickBox(a.pnSearchPanel->caseSensitiveMatch); },
             true},
            {"whole words clicked",
             "&Search and replace",
             {},
             [](EditorArea& a) { WindowFixture::clickBox(a.pnSearchPanel->wholeWord); },
             true},
            {"bad EOLs clicked",
             "End of &line characters",
             {},
             [](EditorArea& a) { WindowFixture::clickBox(a.pnEOLPanel->removeExtraneous); },
             true},
            {"another output chosen",
             "End of &line characters",
             {},
             [](EditorArea& a) { WindowFixture::clickBox(a.pnEOLPanel->convertTo->item(0)); },
             true},
            {"the chosen output clicked again",
             "End of &line characters",
             {},
             [](EditorArea& a) { WindowFixture::clickBox(a.pnEOLPanel->convertTo->item(2)); },
             false},
            {"another input chosen",
             "End of &line characters",
             {},
             [](EditorArea& a) { WindowFixture::clickBox(a.pnEOLPanel->convertFrom->item(3)); },
             true},
            {"grid cell typed",
             "&New translation",
             {},
             [](EditorArea& a) {
                 TranslationGridWidget* grid = a.pnUserPanel->userReplacement;
                 grid->setFocus();
                 // The current cell is set in code, which is no edit in itself; the typing that
                 // follows is what has to set the mark.
                 grid->setCurrentCell(65, TranslationGridWidget::kCellColumn);
                 // The grid may hand the focus to an editor within it, so the key is sent to the
                 // widget that holds the focus.
                 QTest::keyClicks(grid->focusWidget(), "z");
             },
             true},
            {"grid clicked without an edit",
             "&New translation",
             {},
             [](EditorArea& a) {
                 TranslationGridWidget* grid = a.pnUserPanel->userReplacement;
                 // The click selects a cell and types nothing. Items are drawn in the viewport, so
                 // the click and its position belong there.
                 QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                   grid->visualItemRect(grid->item(3, 2)).center());
             },
             false},
            {"focus passing without an edit",
             "&Word wrap",
             {},
             [](EditorArea& a) {
                 a.pnNumberPanel->numberField->setFocus();
                 // Leaving the box makes it check its text. The 80 it shows is in range and stays
                 // as it is, so there is no change to report.
                 a.window()->setFocus();
             },
             false},
        };
        return rows;
    }

    // Shows an entry whose panel holds `box`, with the box enabled.
    void showEntryWith(NumberBox box) {
        switch (box) {
            case NumberBox::numberField:
                add("&Word wrap");
                break;
            // Both boxes sit in the same panel, so one entry serves them.
            case NumberBox::firstLineNumber:
            case NumberBox::lineNumberIncrement:
                add("Add line &numbers");
                break;
            // The braces give `eol` a scope of its own, as a later case label could not jump past
            // its initialization.
            case NumberBox::fixedLineLength: {
                auto eol = std::make_unique<TEOLObject>();
                // Choice 4 is what enables the record length box; with another input choice the
                // box would be dimmed and take no keys.
                eol->convertFrom = 4;
                eol->fixedLength = 80;
                add(std::move(eol));
                break;
            }
        }
        click(1);
    }
};

}  // namespace sieveworks::ui::test

// As this class too is declared in a .cpp file, its generated meta-object code is included right
// below.
SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::EditorPanelsTest)
#include "editor_panels_test.moc"
