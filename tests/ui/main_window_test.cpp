// The main window: start-up, pages, the bottom buttons' rules, the Enter
// rule, the title, hints, the menu bar and closing.
#include <QAction>
#include <QClipboard>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QTest>

#include "app/menu_table.h"
#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"

namespace sieveworks::ui::test {

// Drives a real main window, built by a fixture, with clicks, key presses and triggered menu
// actions, then compares the widgets' texts and states with fixed expectations. Qt Test runs
// init() and cleanup() around each test function and each data row, so entries, files and the page
// do not carry over from one case to the next. A slot ending in _data fills the table that the
// slot of the same name fetches by column name. Message boxes and file dialogs are answered from
// queues in the fixture, so an answer has to be queued before the action that asks for it is
// triggered.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    // Asks the fixture on every call instead of keeping a reference, because init() puts a new
    // fixture in place for each case.
    MainWindow& window() { return f->window(); }
    // Goes through the menu action, as a user would, so the list, the buttons and the title all
    // react. One trigger adds one entry, which also marks the filter list as changed; closing()
    // and the title test rely on that.
    void addEntries(int count) {
        for (int entry = 0; entry < count; ++entry) f->action("&UPPERCASE")->trigger();
    }

  private slots:
    void init() { f = std::make_unique<WindowFixture>(); }
    // Destroys the fixture before the next init(). Without this, make_unique there would build the
    // new window while the old one still existed, because the assignment releases the old object
    // last.
    void cleanup() { f.reset(); }

    void theWindowStartsOnTheFilterListWithTheWelcomeText() {
        QCOMPARE(window().windowTitle(), QString("Sieveworks"));
        QCOMPARE(window().tabs->currentIndex(), 0);
        QCOMPARE(lineTexts(*window().filtersPage->listBox), QStringList({"<input>", "<output>"}));
        QCOMPARE(window().statusText->text(),
                 QString("Welcome to Sieveworks! Add filters, choose clipboard or files and "
                         "options and Go!"));
        // QApplication::focusWidget() reports a widget only while the application has an active
        // window, and this test does not activate it. The window's own focusWidget() remembers the
        // child that will get the focus, so either answer is accepted.
        QCOMPARE(QApplication::focusWidget() == window().filtersPage->listBox ||
                     window().focusWidget() == window().filtersPage->listBox,
                 true);
        // A new list and an empty file list: nothing to remove, nothing to run.
        QVERIFY(!window().removeButton->isEnabled());
        QVERIFY(!window().removeAllButton->isEnabled());
        QVERIFY(!window().prevButton->isEnabled());
        QVERIFY(window().nextButton->isEnabled());
        QVERIFY(!window().beginButton->isEnabled());
        QVERIFY(!window().clipboardButton->isEnabled());
        VIEWS_AGREE(*f);
    }

    void theControlsCarryTheirCaptionsAndHints() {
        // The captions are compared with their '&', which marks the mnemonic letter. Changing that
        // letter fails here even when the visible words stay the same.
        const struct {
            QAbstractButton* button;
            const char* caption;
            const char* hint;
        } rows[] = {
            {window().removeButton, "Re&move", "Remove the selected item(s)"},
            {window().removeAllButton, "Remove &All", "Remove all items"},
            {window().prevButton, "< &Back", "View the previous tab sheet"},
            {window().nextButton, "&Next >", "View the next tab sheet"},
            {window().beginButton, "&Go", "Click here to start conversion"},
            {window().clipboardButton, "&Clipboard",
             "Process the clipboard contents and leave the result in the clipboard"},
        };
        for (const auto& row : rows) {
            QCOMPARE(row.button->text(), QString(row.caption));
            QCOMPARE(row.button->statusTip(), QString(row.hint));
        }
        QCOMPARE(window().tabs->tabText(0), QString("&Filter list"));
        QCOMPARE(window().tabs->tabText(1), QString("Files to &Process"));
        QCOMPARE(window().tabs->tabText(2), QString("File &Options"));
        // Hints go to the status bar only.
        for (QWidget* widget : window().findChildren<QWidget*>()) {
            // The loop covers all child widgets, so the object name in the message is what tells
            // which one has a tool tip.
            QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
        }
    }

    void aHintRaisedAnywhereShowsInTheStatusBarAndNothingClearsIt() {
        // The event is sent by hand, so no pointer has to hover. Qt passes a status tip from a
        // widget up through its parents to the window, which is why sending it to the button is
        // enough.
        QStatusTipEvent tip(window().beginButton->statusTip());
        QCoreApplication::sendEvent(window().beginButton, &tip);
        QCOMPARE(window().statusText->text(), QString("Click here to start conversion"));
        // A tip with no text is handled like any other: it replaces the hint, and the status text
        // must then be empty.
        QStatusTipEvent none{QString()};
        QCoreApplication::sendEvent(window().filtersPage->listBox, &none);
        QCOMPARE(window().statusText->text(), QString());
        // A menu item's hint arrives the same way.
        f->action("&Save")->showStatusText(&window());
        QCOMPARE(window().statusText->text(), QString("Save the filter list"));
    }

    void theMenuBarIsBuiltFromTheTable() {
        // The menu bar's actions are the top-level menus in display order. The order matters
        // below, where the "&Remove" menu is fetched by its index.
        const QList<QAction*> menus = window().menuBar()->actions();
        QStringList captions;
        for (QAction* menu : menus) captions.push_back(menu->text());
        QCOMPARE(captions, QStringList({"&File", "&Convert", "&Remove", "&Special", "&User defined",
                                        "&Tools", "&Help"}));
        // An empty shortcut or hint in a row is an expectation too: the item must then have none.
        struct Row {
            const char* caption;
            const char* shortcut;
            const char* hint;
            bool enabled;
        };
        for (const Row& row :
             {Row{"&New...", "Ctrl+N", "Clears all filters and files", true},
              Row{"&Print...", "", "Prints the filter list, file list and file options settings",
                  true},
              Row{"E&xit", "", "Leave Sieveworks", true},
              Row{"End of &line characters", "Ctrl+E", "", true},
              Row{"&Word wrap", "Ctrl+W", "", true},
              Row{"&Refresh list", "F5", "Re-read the list of available translations", true},
              Row{"&User manual", "F1", "Detailed information about how to use Sieveworks",
                  true}}) {
            QAction* item = f->action(row.caption);
            // Stops the test when no item has this caption, before the lines below use the
            // pointer.
            QVERIFY2(item, row.caption);
            // PortableText gives the same key names on any platform and in any language, so the
            // table can hold plain strings.
            QCOMPARE(item->shortcut().toString(QKeySequence::PortableText), QString(row.shortcut));
            QCOMPARE(item->statusTip(), QString(row.hint));
            QCOMPARE(item->isEnabled(), row.enabled);
        }
        // The "&Remove" menu's separators stand before "&HTML and SGML" and
        // before "&Binary characters".
        QStringList removeMenu;
        // Index 2 is known to be "&Remove", because the comparison of the captions above would
        // have ended the test otherwise. Separators have no caption to compare, so they are
        // written as "-" to check their places as well.
        for (QAction* item : menus.at(2)->menu()->actions()) {
            removeMenu.push_back(item->isSeparator() ? "-" : item->text());
        }
        QCOMPARE(removeMenu,
                 QStringList({"Blanks from &start of line", "Blanks from &end of line",
                              "Blank &lines", "Multiple &whitespace", "-", "&HTML and SGML",
                              "Bac&kspaces", "-", "&Binary characters", "&ANSI codes"}));
    }

    // Each letter of "steps" is one action and each number in "pages" is the page showing after
    // it, so both have the same length. N and B click Next and Back, T, S and K press key
    // combinations, and 2 selects page 2 directly. Each row starts on page 0.
    void backAndNextStopAtTheEndsAndTheShortcutsWrap_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("next to the end") << "NNN" << QList<int>{1, 2, 2};
        // Two N reach page 2 and two B return through 1 to 0. The third B must leave the page at 0
        // instead of wrapping to 2.
        QTest::newRow("back from the end") << "NNBBB" << QList<int>{1, 2, 1, 0, 0};
        QTest::newRow("ctrl+tab wraps forward") << "TTT" << QList<int>{1, 2, 0};
        QTest::newRow("ctrl+shift+tab wraps back") << "SS" << QList<int>{2, 1};
        // The Backtab key must wrap from page 0 to 2 just as Ctrl+Shift+Tab does, and Ctrl+Tab
        // then wraps from 2 to 0.
        QTest::newRow("backtab as X sends it") << "KT" << QList<int>{2, 0};
        QTest::newRow("a tab clicked") << "2N" << QList<int>{2, 2};
    }
    void backAndNextStopAtTheEndsAndTheShortcutsWrap() {
        QFETCH(QString, steps);
        QFETCH(QList<int>, pages);
        // Shortcuts are matched for the active window, so the key steps would do nothing without
        // this.
        QVERIFY(f->activate());
        QList<int> seen;
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
                case 'N':
                    // The click is made only while the button is enabled. A step that finds it off
                    // moves nothing, and the same page is recorded once more.
                    if (window().nextButton->isEnabled())
                        QTest::mouseClick(window().nextButton, Qt::LeftButton);
                    break;
                case 'B':
                    if (window().prevButton->isEnabled())
                        QTest::mouseClick(window().prevButton, Qt::LeftButton);
                    break;
                case 'T':
                    QTest::keyClick(&window(), Qt::Key_Tab, Qt::ControlModifier);
                    break;
                case 'S':
                    QTest::keyClick(&window(), Qt::Key_Tab,
                                    Qt::ControlModifier | Qt::ShiftModifier);
                    break;
                case 'K':
                    // X11 reports Shift+Tab as a key of its own, Key_Backtab, with Shift still
                    // set, so a shortcut that knew only Key_Tab would miss it.
                    QTest::keyClick(&window(), Qt::Key_Backtab,
                                    Qt::ControlModifier | Qt::ShiftModifier);
                    break;
                case '2':
                    window().tabs->setCurrentIndex(2);
                    break;
            }
            // The page is recorded after each step, so a wrong page halfway fails even if the last
            // one is right.
            seen.push_back(window().tabs->currentIndex());
            VIEWS_AGREE(*f);
        }
        QCOMPARE(seen, pages);
    }

    void theMnemonicsOfTheBottomButtonsClickThem() {
        QVERIFY(f->activate());
        QTest::keyClick(&window(), Qt::Key_N, Qt::AltModifier);
        // A mnemonic starts an animated click, which presses the button at once and releases it a
        // moment later from a timer. The page turns only on the release, so the check has to be
        // retried.
        QTRY_COMPARE(window().tabs->currentIndex(), 1);
        QTest::keyClick(&window(), Qt::Key_B, Qt::AltModifier);  // "< &Back" beside "&Browse..."
        QTest::keyClick(&window(), Qt::Key_N, Qt::AltModifier);
        // Page 2 shows that Alt+B did not turn the page: from page 1, Back and then Next would end
        // on 1 again. Qt does not click a button whose mnemonic is ambiguous, it only moves the
        // focus.
        QTRY_COMPARE(window().tabs->currentIndex(), 2);
        VIEWS_AGREE(*f);
    }

    void theButtonRulesFollowTheListsTheirSelectionAndThePage_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("selectedLine");  // -1 leaves the selection as adding left it
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>(
            "expected");  // Remove, Remove All, Go, Clipboard, View; '-' hidden
        QTest::newRow("new list, no files") << 0 << -1 << 0 << 0 << "00000";
        // Read digit by digit: Remove is off because no entry is selected after adding, Remove All
        // is on, Go is off for want of a file, Clipboard is on because it needs only an entry, and
        // View is off.
        QTest::newRow("one entry, no files") << 1 << -1 << 0 << 0 << "01010";
        QTest::newRow("one entry, a file") << 1 << -1 << 1 << 0 << "01110";
        QTest::newRow("an entry selected") << 2 << 1 << 0 << 0 << "11010";
        QTest::newRow("<input> selected") << 2 << 0 << 0 << 0 << "01010";
        QTest::newRow("<output> selected") << 2 << 3 << 0 << 0 << "01010";
        QTest::newRow("files page, none selected") << 1 << -1 << 2 << 1 << "01110";
        // On the files page the removers follow the file list: Remove All is off although the
        // filter list has an entry.
        QTest::newRow("files page, no files") << 1 << -1 << 0 << 1 << "00010";
        QTest::newRow("options page hides the removers") << 1 << -1 << 1 << 2 << "--110";
        // Files alone allow no run, so Go stays off, and Remove All on this page looks at the
        // entries and is off as well.
        QTest::newRow("files but no entry") << 0 << -1 << 1 << 0 << "00000";
    }
    void theButtonRulesFollowTheListsTheirSelectionAndThePage() {
        QFETCH(int, entries);
        QFETCH(int, selectedLine);
        QFETCH(int, files);
        QFETCH(int, page);
        QFETCH(QString, expected);
        addEntries(entries);
        // A value of -1 must be skipped and not passed on, because setCurrentRow(-1) would itself
        // change the current line that adding left behind.
        if (selectedLine >= 0) window().filtersPage->listBox->setCurrentRow(selectedLine);
        for (int file = 0; file < files; ++file) {
            f->typeWildcard("*.txt");
            QTest::mouseClick(window().filesPage->addButton, Qt::LeftButton);
        }
        window().tabs->setCurrentIndex(page);
        // The order here has to match the order of the digits in "expected".
        const QWidget* controls[] = {window().removeButton, window().removeAllButton,
                                     window().beginButton, window().clipboardButton,
                                     window().filesPage->viewButton};
        QString shown;
        for (const QWidget* control : controls) {
            // isHidden() is true only for a widget that was itself hidden, not for one whose page
            // is not showing. That is why the View button reads as '0' and not '-' while another
            // page is in front.
            shown += control->isHidden() ? '-' : control->isEnabled() ? '1' : '0';
        }
        QCOMPARE(shown, expected);
        VIEWS_AGREE(*f);
    }

    void theRemoversComeBackWithTheStatesOfTheirPage() {
        addEntries(1);
        window().filtersPage->listBox->setCurrentRow(1);
        window().tabs->setCurrentIndex(2);
        QVERIFY(window().removeButton->isHidden());
        window().tabs->setCurrentIndex(0);
        QVERIFY(!window().removeButton->isHidden());
        QVERIFY(window().removeButton->isEnabled());
        window().tabs->setCurrentIndex(1);
        QVERIFY(!window().removeButton->isEnabled());
        VIEWS_AGREE(*f);
    }

    void enterRunsClipboardButAddOnTheFilesPage() {
        QVERIFY(f->activate());
        // No entry: Clipboard is disabled and Enter does nothing.
        QTest::keyClick(window().filtersPage->listBox, Qt::Key_Return);
        // Both values are checked because the count of ended runs would still be 0 for a run that
        // had only just begun.
        QCOMPARE(f->model().state().threadCount, 0);
        QCOMPARE(window().runHost().runsEnded(), 0);

        window().tabs->setCurrentIndex(1);
        f->typeWildcard(toQt(f->sandbox.path("*.txt")));
        QTest::keyClick(window().filesPage->newFile, Qt::Key_Return);
        QCOMPARE(lineTexts(*window().filesPage->fileList),
                 QStringList{toQt(f->sandbox.path("*.txt"))});
        // The keypad's Enter is a different key from Return. It is pressed here with the list as
        // target and nothing typed in between, and must still add a second line.
        QTest::keyClick(window().filesPage->fileList, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(window().filesPage->fileList->count(), 2);
        VIEWS_AGREE(*f);

        // On the options page Enter in a check box runs Clipboard.
        addEntries(1);
        // The clipboard is filled before the key press, since Enter starts the run that reads it.
        QApplication::clipboard()->setText("enter");
        window().tabs->setCurrentIndex(2);
        window().optionsPage->testMode->setFocus();
        QTest::keyClick(window().optionsPage->testMode, Qt::Key_Return);
        // The run ends after the key press has returned, so its end is waited for. The
        // "&UPPERCASE" entry then must have turned "enter" into "ENTER", and the file count of 2
        // shows that Enter did not also add a file.
        QTRY_COMPARE(window().runHost().runsEnded(), 1);
        QCOMPARE(QApplication::clipboard()->text(), QString("ENTER"));
        QCOMPARE(window().filesPage->fileList->count(), 2);
    }

    void enterOnAFocusedButtonClicksThatButton() {
        QVERIFY(f->activate());
        window().nextButton->setFocus();
        // A focused button takes Enter before the page's own rule applies. One key press must
        // therefore do one thing: turn to page 1 without adding a file there.
        QTest::keyClick(window().nextButton, Qt::Key_Return);
        QTRY_COMPARE(window().tabs->currentIndex(), 1);
        QCOMPARE(window().filesPage->fileList->count(), 0);  // not Add
    }

    void theTitleShowsTheFileAndTheChange() {
        const std::string file = f->sandbox.path("a.fll");
        addEntries(1);
        QCOMPARE(window().windowTitle(), QString("Sieveworks (modified)"));
        // The choice is queued first because "Save &as..." asks for the file name while trigger()
        // is still running. A successful save then takes "(modified)" out of the title, and the
        // next added entry brings it back.
        f->dialogChoices.push_back(QStringList{toQt(file)});
        f->action("Save &as...")->trigger();
        QCOMPARE(window().windowTitle(), "Sieveworks - " + toQt(file));
        addEntries(1);
        QCOMPARE(window().windowTitle(), "Sieveworks - " + toQt(file) + " (modified)");
        VIEWS_AGREE(*f);
    }

    // The answers travel as plain ints and are cast back to Answer in closing(). "questions"
    // counts the message boxes shown, not the file dialogs.
    void closing_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("quitWhenDone");
        QTest::addColumn<QList<int>>("answers");  // Answer values
        QTest::addColumn<bool>("saveChosen");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("questions");
        const int yes = static_cast<int>(Answer::Yes);
        const int no = static_cast<int>(Answer::No);
        const int cancel = static_cast<int>(Answer::Cancel);
        QTest::newRow("unchanged closes without a question")
            << false << false << QList<int>{} << false << true << 0;
        QTest::newRow("cancel keeps the window")
            << true << false << QList<int>{cancel} << false << false << 1;
        QTest::newRow("no loses the changes")
            << true << false << QList<int>{no} << false << true << 1;
        // No file is queued for the save dialog in this row, which stands for cancelling it.
        // Answering yes is then not enough to close, because the changes would be lost.
        QTest::newRow("yes, save as cancelled, stays")
            << true << false << QList<int>{yes} << false << false << 1;
        QTest::newRow("yes, saved, closes")
            << true << false << QList<int>{yes} << true << true << 1;
        // The list is changed here as well, but with quitWhenDone set the window closes without a
        // box and without writing a file.
        QTest::newRow("quit when done never asks")
            << true << true << QList<int>{} << false << true << 0;
    }
    void closing() {
        QFETCH(bool, changed);
        QFETCH(bool, quitWhenDone);
        QFETCH(QList<int>, answers);
        QFETCH(bool, saveChosen);
        QFETCH(bool, closes);
        QFETCH(int, questions);
        if (changed) addEntries(1);
        f->model().state().quitWhenDone = quitWhenDone;
        // Queued before the exit action is triggered, because the question is asked and answered
        // inside it.
        for (const int answer : answers) f->boxAnswers.push_back(static_cast<Answer>(answer));
        const std::string file = f->sandbox.path("closing.fll");
        if (saveChosen) f->dialogChoices.push_back(QStringList{toQt(file)});
        f->action("E&xit")->trigger();
        QCOMPARE(window().isVisible(), !closes);
        // The window closing and the request to quit have to go together: a window that stays must
        // not have asked the program to end.
        QCOMPARE(f->quitRequests, closes ? 1 : 0);
        QCOMPARE(static_cast<int>(f->boxes.size()), questions);
        // Rows that expect no question have no box to look at, so boxes[0] is read only when the
        // count above has shown there is one.
        if (questions > 0) {
            QCOMPARE(f->boxes[0].text, QString("Filter list has changed. Save it before exiting?"));
            QCOMPARE(f->boxes[0].kind, BoxRequest::Kind::confirmation);
        }
        // The file must exist exactly when a name was chosen, so the row that answers no also
        // proves that nothing was saved behind the user's back.
        QCOMPARE(sieveworks::test::exists(file), saveChosen);
    }
};

}  // namespace sieveworks::ui::test

// The class with Q_OBJECT is defined in a .cpp file, so its moc output is included after it.
// Without that, the meta-object through which Qt Test finds the slots would be undefined.
SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::MainWindowTest)
#include "main_window_test.moc"
