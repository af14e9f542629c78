// The "&Filter list" page: entries added from the menus at the selection,
// Remove and Remove All, the Delete key, dragging, and the filter list as a
// document (New, Open, Insert, Save, Save as).
#include <QAction>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"

namespace sieveworks::ui::test {

namespace {
// Line titles as the list shows them. The menu captions used to add the entries are worded
// differently and carry "&" mnemonics, so the two are not interchangeable.
const QString kUpper = "Convert to UPPERCASE";
const QString kLower = "Convert to lowercase";
const QString kBlank = "Remove blank lines";
const QString kToggle = "tOGGLE cASE";

// Wraps a copy of the entries in the two fixed lines. With n entries the list has n + 2 lines,
// entry k stands on line k counting from 1, and framed({}) is the empty list of two lines.
QStringList framed(QStringList entries) {
    entries.prepend("<input>");
    entries.append("<output>");
    return entries;
}
}  // namespace

class FilterPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    MainWindow& window() { return f->window(); }
    FilterListBox& list() { return *window().filtersPage->listBox; }
    QStringList lines() { return lineTexts(list()); }
    // `line` counts from 0 at <input> and must exist, since the point clicked is taken from that
    // item's rectangle.
    void click(int line) {
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                          list().visualItemRect(list().item(line)).center());
    }
    // "<input>", upper, lower, blank, toggle, "<output>", unchanged.
    void fourEntries() {
        // Each entry goes in before the selected "<output>", so the list ends in the order of
        // these captions. Call it on a new window: another selection would put them elsewhere.
        for (const char* caption : {"&UPPERCASE", "&lowercase", "Blank &lines", "tOGGLE &cASE"}) {
            f->action(caption)->trigger();
        }
        // Adding set the changed mark. Clearing it lets a test see whether its own step sets it
        // again.
        f->model().state().setFilterListChanged(false);
    }
    QPoint centreOf(int line) { return list().visualItemRect(list().item(line)).center(); }

  private slots:
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void entriesGoInBeforeTheSelectedLine() {
        f->action("&UPPERCASE")->trigger();
        f->action("&lowercase")->trigger();
        f->action("Blank &lines")->trigger();
        QCOMPARE(lines(), framed({kUpper, kLower, kBlank}));
        QCOMPARE(list().currentRow(), 4);  // still "<output>"
        click(2);
        f->action("tOGGLE &cASE")->trigger();
        QCOMPARE(lines(), framed({kUpper, kToggle, kLower, kBlank}));
        QCOMPARE(list().currentRow(), 3);
        VIEWS_AGREE(*f);
    }

    void aClickBelowTheLinesKeepsTheSelection() {
        f->action("&UPPERCASE")->trigger();
        click(1);
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                          QPoint(5, list().viewport()->height() - 3));
        QCOMPARE(f->model().filterList().selected(), 1);
        VIEWS_AGREE(*f);
        click(1);
        // Ctrl and a click on a selected line would normally deselect it. The list keeps it, so
        // there is still a line to insert at.
        QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(1));
        QCOMPARE(f->model().filterList().selected(), 1);
        VIEWS_AGREE(*f);
    }

    void anEntryAddedWithInputSelectedGoesDirectlyBelowIt() {
        f->action("&UPPERCASE")->trigger();
        click(0);
        f->action("&lowercase")->trigger();
        QCOMPARE(lines(), framed({kLower, kUpper}));
        QCOMPARE(list().currentItem()->text(), kUpper);
        VIEWS_AGREE(*f);
    }

    void addingFromAnotherPageShowsTheFilterListAndMarksTheTitle() {
        window().tabs->setCurrentIndex(2);
        // Qt matches a window's shortcuts while that window is active, so it is activated before
        // the key is sent.
        QVERIFY(f->activate());
        QTest::keyClick(&window(), Qt::Key_W, Qt::ControlModifier);  // "&Word wrap"
        QCOMPARE(window().tabs->currentIndex(), 0);
        QCOMPARE(lines(), framed({"Word wrap (column width 80)"}));
        QCOMPARE(window().windowTitle(), QString("Sieveworks (modified)"));
        QVERIFY(!window().prevButton->isEnabled());
        VIEWS_AGREE(*f);
    }

    void everyShortcutAddsItsEntry_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("className");
        QTest::newRow("Ctrl+E") << int(Qt::Key_E) << "TEOLObject";
        // Ctrl+T and Ctrl+W give the same class, so the class name does not tell these two entries
        // apart; the title of the Ctrl+W entry is checked in the test before.
        QTest::newRow("Ctrl+T") << int(Qt::Key_T) << "TNumberObject";
        QTest::newRow("Ctrl+H") << int(Qt::Key_H) << "TSearchObject";
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << "TNumberObject";
        QTest::newRow("Ctrl+L") << int(Qt::Key_L) << "TLineNumberObject";
        QTest::newRow("Ctrl+U") << int(Qt::Key_U) << "TUserObject";
    }
    void everyShortcutAddsItsEntry() {
        QFETCH(int, key);
        QFETCH(QString, className);
        QVERIFY(f->activate());
        QTest::keyClick(&window(), static_cast<Qt::Key>(key), Qt::ControlModifier);
        QCOMPARE(list().count(), 3);
        QCOMPARE(toQt(f->model().filterList().item(1).className()), className);
        VIEWS_AGREE(*f);
    }

    void removeTakesOnlyEntries_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("an entry, by the button")
            << 2 << false << framed({kUpper, kBlank, kToggle}) << 2;
        QTest::newRow("an entry, by Delete") << 2 << true << framed({kUpper, kBlank, kToggle}) << 2;
        QTest::newRow("the last entry") << 4 << true << framed({kUpper, kLower, kBlank}) << 4;
        QTest::newRow("<input>") << 0 << true << framed({kUpper, kLower, kBlank, kToggle}) << 0;
        QTest::newRow("<output>") << 5 << true << framed({kUpper, kLower, kBlank, kToggle}) << 5;
    }
    void removeTakesOnlyEntries() {
        QFETCH(int, selected);
        QFETCH(bool, byKey);
        QFETCH(QStringList, after);
        QFETCH(int, selectedAfter);
        fourEntries();
        click(selected);
        if (byKey) {
            QTest::keyClick(&list(), Qt::Key_Delete);
        } else {
            QTest::mouseClick(window().removeButton, Qt::LeftButton);
        }
        QCOMPARE(lines(), after);
        QCOMPARE(list().currentRow(), selectedAfter);
        // Six lines means nothing was removed, and a refused removal must not mark the list as
        // changed.
        QCOMPARE(f->model().state().filterListChanged(), after.size() < 6);
        VIEWS_AGREE(*f);
    }

    void removingTheOnlyEntryLeavesOutputSelectedAndRemoveDisabled() {
        f->action("&UPPERCASE")->trigger();
        click(1);
        QTest::mouseClick(window().removeButton, Qt::LeftButton);
        QCOMPARE(lines(), framed({}));
        QCOMPARE(list().currentRow(), 1);
        QVERIFY(!window().removeButton->isEnabled());
        VIEWS_AGREE(*f);
    }

    void removeAllAsksFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("title");
        QTest::newRow("yes, no file") << int(Answer::Yes) << false << true << "Sieveworks";
        // Clearing a list that came from a file keeps its file name and counts as a change to it;
        // without a file the title goes back to plain "Sieveworks".
        QTest::newRow("yes, opened from a file")
            << int(Answer::Yes) << true << true << "(modified)";
        QTest::newRow("no") << int(Answer::No) << false << false << "Sieveworks";
        QTest::newRow("cancel") << int(Answer::Cancel) << false << false << "Sieveworks";
    }
    void removeAllAsksFirst() {
        QFETCH(int, answer);
        QFETCH(bool, withFile);
        QFETCH(bool, cleared);
        QFETCH(QString, title);
        fourEntries();
        if (withFile) {
            f->dialogChoices.push_back({toQt(f->sandbox.path("four.fll"))});
            f->action("Save &as...")->trigger();
        }
        f->boxAnswers.push_back(static_cast<Answer>(answer));
        QTest::mouseClick(window().removeAllButton, Qt::LeftButton);
        QCOMPARE(f->boxes.size(), std::size_t{1});
        QCOMPARE(f->boxes[0].text, QString("Remove all filters - are you sure?"));
        QCOMPARE(f->boxes[0].kind, BoxRequest::Kind::warning);
        QCOMPARE(lines().size(), cleared ? 2 : 6);
        QVERIFY2(window().windowTitle().endsWith(title), qPrintable(window().windowTitle()));
        VIEWS_AGREE(*f);
    }

    // Drags go through the list box's drag steps; the platform here has no
    // drag and drop of its own.
    void draggingMovesAnEntryOntoAnother_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("onto");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("changed");
        QTest::newRow("third onto first")
            << 3 << 1 << framed({kBlank, kUpper, kLower, kToggle}) << true;
        QTest::newRow("first onto third")
            << 1 << 3 << framed({kLower, kBlank, kUpper, kToggle}) << true;
        QTest::newRow("onto itself")
            << 2 << 2 << framed({kUpper, kLower, kBlank, kToggle}) << false;
        QTest::newRow("<input> is not dragged")
            << 0 << 2 << framed({kUpper, kLower, kBlank, kToggle}) << false;
        QTest::newRow("<output> is not dragged")
            << 5 << 2 << framed({kUpper, kLower, kBlank, kToggle}) << false;
        QTest::newRow("nothing drops on <input>")
            << 2 << 0 << framed({kUpper, kLower, kBlank, kToggle}) << false;
        QTest::newRow("nothing drops on <output>")
            << 2 << 5 << framed({kUpper, kLower, kBlank, kToggle}) << false;
    }
    void draggingMovesAnEntryOntoAnother() {
        QFETCH(int, from);
        QFETCH(int, onto);
        QFETCH(QStringList, after);
        QFETCH(bool, changed);
        fourEntries();
        click(from);
        const QPoint target = centreOf(onto);
        list().dragStarted();
        const auto isEntry = [](int line) { return line >= 1 && line <= 4; };
        // Being accepted and changing something differ: an entry dropped onto itself is accepted,
        // yet the list and its changed mark stay as they were.
        QCOMPARE(list().acceptsDrop(target, true), isEntry(from) && isEntry(onto));
        QVERIFY(!list().acceptsDrop(target, false));  // only from this list
        // Called even where acceptsDrop() said no, so dropAt() has to refuse such targets by
        // itself.
        list().dropAt(target, true);
        list().dragEnded();
        QCOMPARE(lines(), after);
        QCOMPARE(f->model().state().filterListChanged(), changed);
        if (changed) QCOMPARE(list().currentRow(), onto);
        VIEWS_AGREE(*f);
    }

    void saveOpenAndInsertGoThroughTheirDialogs() {
        const QString file = toQt(f->sandbox.path("cleanup"));  // typed without ".fll"
        fourEntries();
        f->dialogChoices.push_back({file});
        QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier);  // Save with no file: Save as
        QCOMPARE(f->dialogs.size(), std::size_t{1});
        const DialogRequest& saveAs = f->dialogs[0];
        QCOMPARE(saveAs.title, QString("Save Filter List"));
        QCOMPARE(saveAs.kind, DialogRequest::Kind::save);
        QCOMPARE(saveAs.defaultSuffix, QString("fll"));
        QCOMPARE(saveAs.filters, (std::vector<NameFilter>{{"Filter list (*.fll)", {"*.fll"}}}));
        QCOMPARE(window().windowTitle(), "Sieveworks - " + file + ".fll");
        QCOMPARE(window().statusText->text(), "Saving filter list to " + file + ".fll");
        QVERIFY(sieveworks::test::exists(fromQt(file + ".fll")));

        f->boxAnswers.push_back(Answer::Yes);
        f->action("&New...")->trigger();
        QCOMPARE(f->boxes.back().text, QString("Clear all filters and files - Are you sure?"));
        QCOMPARE(lines(), framed({}));
        // New forgets the file as well as the entries: the title has no name left.
        QCOMPARE(window().windowTitle(), QString("Sieveworks"));

        f->dialogChoices.push_back({file + ".fll"});
        QTest::keyClick(&window(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(f->dialogs.back().title, QString("Open Filter List"));
        QCOMPARE(lines(), framed({kUpper, kLower, kBlank, kToggle}));
        QCOMPARE(window().windowTitle(), "Sieveworks - " + file + ".fll");
        QCOMPARE(window().statusText->text(), "Opening filter list " + file + ".fll");

        click(2);
        f->dialogChoices.push_back({file + ".fll"});
        f->action("&Insert...")->trigger();
        QCOMPARE(f->dialogs.back().title, QString("Insert Filter List"));
        QCOMPARE(lines(),
                 framed({kUpper, kUpper, kLower, kBlank, kToggle, kLower, kBlank, kToggle}));
        QCOMPARE(window().windowTitle(), "Sieveworks - " + file + ".fll (modified)");
        QCOMPARE(window().statusText->text(), "Inserting filter list " + file + ".fll");

        f->action("&Save")->trigger();  // to its file, without a dialog
        // Save as, Open and Insert made the three; New asks in a box, which is counted elsewhere.
        QCOMPARE(f->dialogs.size(), std::size_t{3});
        QCOMPARE(window().windowTitle(), "Sieveworks - " + file + ".fll");
        VIEWS_AGREE(*f);
    }

    void theOpenDialogRefusesReadOnlyAndMissingFiles() {
        fourEntries();
        const std::string readOnly = f->sandbox.path("locked.fll");
        f->dialogChoices.push_back({toQt(f->sandbox.path("kept.fll"))});
        f->action("Save &as...")->trigger();
        // A copy of a valid list, so its permissions are the one thing wrong with it.
        std::filesystem::copy_file(f->sandbox.path("kept.fll"), readOnly);
        std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
        // Three choices for one Open: the first two are refused and the dialog is shown again
        // after each. With the earlier Save as that makes four requests.
        f->dialogChoices.push_back({toQt(readOnly)});
        f->dialogChoices.push_back({toQt(f->sandbox.path("missing.fll"))});
        f->dialogChoices.push_back({toQt(f->sandbox.path("kept.fll"))});
        f->action("&Open...")->trigger();
        QCOMPARE(f->dialogs.size(), std::size_t{4});
        // A request carries the refusal of the choice before it. The first Open has none; the
        // read-only and missing files show up one request later, in dialogs[2] and dialogs[3].
        QVERIFY(f->dialogs[1].refusal.isEmpty());
        QVERIFY2(f->dialogs[2].refusal.contains("read-only"), qPrintable(f->dialogs[2].refusal));
        QVERIFY2(f->dialogs[3].refusal.contains("not found"), qPrintable(f->dialogs[3].refusal));
        QCOMPARE(window().windowTitle(), "Sieveworks - " + toQt(f->sandbox.path("kept.fll")));
    }

    void aFileThatCannotBeReadIsReportedAndLeavesANewList() {
        fourEntries();
        const std::string bad = f->sandbox.file("bad.fll", "not a filter list");
        f->dialogChoices.push_back({toQt(bad)});
        f->action("&Open...")->trigger();
        QCOMPARE(f->boxes.size(), std::size_t{1});
        QCOMPARE(f->boxes[0].kind, BoxRequest::Kind::error);
        // The failed read does not bring the former entries back: the list is left empty, under
        // the name of the file that failed and without the changed mark.
        QCOMPARE(lines(), framed({}));
        QCOMPARE(window().windowTitle(), "Sieveworks - " + toQt(bad));
        VIEWS_AGREE(*f);
    }

    void aSaveThatFailsShowsAnErrorAndKeepsTheMark() {
        fourEntries();
        // fourEntries() cleared the mark, so one more entry is needed to have a mark that the
        // failed save could lose.
        f->action("&UPPERCASE")->trigger();
        // A folder of that name cannot be replaced by a file, not even by root.
        std::filesystem::create_directories(f->sandbox.path("taken.fll"));
        f->dialogChoices.push_back({toQt(f->sandbox.path("taken.fll"))});
        f->action("Save &as...")->trigger();
        QCOMPARE(f->boxes.size(), std::size_t{1});
        QCOMPARE(f->boxes[0].kind, BoxRequest::Kind::error);
        QVERIFY(window().windowTitle().endsWith(" (modified)"));
    }

    void refreshListOffersTheTranslationFilesFound() {
        QVERIFY(window().menus().translationActions().empty());
        std::filesystem::create_directories(f->sandbox.translations);
        {
            std::FILE* table = std::fopen((f->sandbox.translations + "/R&D.udt").c_str(), "wb");
            std::fputs("65 B\r\n", table);
            // Closed before F5, so that the text is written out from the stdio buffer when the
            // list is refreshed.
            std::fclose(table);
        }
        QVERIFY(f->activate());
        QTest::keyClick(&window(), Qt::Key_F5);
        QCOMPARE(window().menus().translationActions().size(), std::size_t{1});
        QAction* item = window().menus().translationActions().front();
        QCOMPARE(item->text(), QString("R&&D"));  // shown as "R&D", not as a mnemonic
        item->trigger();
        // The entry uses the file's name with its single "&" and without ".udt".
        QCOMPARE(lines(), framed({"R&D - User defined translation"}));
        VIEWS_AGREE(*f);
    }

    void theEditorAreaShowsTheGeneralHelpText() {
        const QString text = window().filtersPage->generalPanel->toPlainText();
        // The start is checked past the word <input> because the text must show it literally;
        // taken as HTML, it would vanish as a tag.
        QVERIFY(
            text.startsWith("Add filters to the list shown on the left by selecting them from "
                            "the pop-down menus.\n\nThe <input> item"));
        QVERIFY(text.endsWith("properties in the right hand area."));
        QVERIFY(window().filtersPage->generalPanel->isReadOnly());
    }
};

}  // namespace sieveworks::ui::test

// Q_OBJECT in a .cpp file needs the .moc included below, which defines the meta-object functions
// of the class; without it the program does not link.
SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::FilterPageTest)
#include "filter_page_test.moc"
