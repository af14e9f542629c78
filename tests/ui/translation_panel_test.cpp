// The user-defined translation panel through its widgets: the grid and what
// it shows, its seven buttons with their questions, Reverse, Open and Save of
// translation files, and the "&User defined" menu over the three folders
// that translation files are found in.
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "filterlist/user_object.h"
#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"
#include "ui/translation_folders.h"

namespace sieveworks::ui::test {

namespace {

// The one column that can be edited. Tests type into it and read its texts.
constexpr int kCell = TranslationGridWidget::kCellColumn;

// Counts a line only when "\r\n" ends it, so text after the last line end is dropped: "a\r\nb"
// gives just "a". A saved file that lacks its final line end therefore shows up as one line too
// few.
std::vector<std::string> crLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

}  // namespace

// A translation exists twice while it is edited: as cells in the grid, read with gridCell(), and
// as the entry in the filter list, read with entry(). Edits reach the entry when another list line
// is clicked or Reverse runs, and many tests compare the two before and after that. Answers to
// boxes and dialogs are queued in the fixture before the click that raises them, and the requests
// are read from it afterwards.
class TranslationPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    // These shortcuts return references into the fixture, so they hold only between init() and
    // cleanup().
    MainWindow& window() { return f->window(); }
    EditorArea& area() { return *window().filtersPage->editorArea; }
    TranslationPanel& panel() { return *area().pnUserPanel; }
    TranslationGridWidget& grid() { return *panel().userReplacement; }
    FilterListBox& list() { return *window().filtersPage->listBox; }
    // Item views take mouse events on their viewport, and visualItemRect uses the viewport's
    // coordinates, so both must come from the same widget.
    void click(int line) {
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                          list().visualItemRect(list().item(line)).center());
    }
    void clickCell(int row, int column, Qt::KeyboardModifiers modifiers = {}) {
        // The grid has 256 rows. Without scrolling first, a row out of view would have its
        // rectangle outside the viewport, and the click would miss it.
        grid().scrollToItem(grid().item(row, column));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, modifiers,
                          grid().visualItemRect(grid().item(row, column)).center());
    }
    bool marked() { return f->model().state().filterListChanged(); }
    TUserObject& entry(int line = 1) {
        // The cast is to a reference, so a list line of another type throws std::bad_cast instead
        // of giving a null pointer.
        return dynamic_cast<TUserObject&>(f->model().filterList().item(line));
    }
    // A new translation, shown in the grid, the list unmarked.
    void showNewTranslation() {
        f->action("&New translation")->trigger();
        click(1);
        f->model().state().setFilterListChanged(false);
    }
    QStringList menuCaptions() {
        QStringList captions;
        for (const QAction* action : window().menus().translationActions())
            captions.push_back(action->text());
        return captions;
    }
    // The path ends with a slash, so a file name can be added directly. The folder need not exist
    // yet; tests that put files there create it first.
    std::string userFolder() { return translationFoldersOf(f->sandbox.translations).own; }

  private slots:
    void init() {
        f = std::make_unique<WindowFixture>();
        // Many tests type into the widgets, and keyboard focus needs an active window.
        QVERIFY(f->activate());
    }
    void cleanup() { f.reset(); }

    void theGridShowsTheTableInThreeColumns() {
        showNewTranslation();
        QCOMPARE(area().front(), sieveworks::Panel::pnUserPanel);
        QVERIFY(panel().isEnabled());
        QCOMPARE(grid().rowCount(), 256);
        QCOMPARE(grid().columnCount(), 3);
        QStringList headers;
        for (int column = 0; column < 3; ++column)
            headers.push_back(grid().horizontalHeaderItem(column)->text());
        QCOMPARE(headers, QStringList({"Num", "Char", "Replacement Text"}));
        // A row's number is the byte it stands for, and a new translation gives back the same
        // byte. Row 65 thus holds "A", row 9 the escape "\009" with three decimal digits, and row
        // 92 a doubled backslash, as a single one begins an escape.
        QCOMPARE(grid().item(65, 0)->text(), QString("65"));
        QCOMPARE(grid().item(65, kCell)->text(), QString("A"));
        QCOMPARE(grid().item(9, kCell)->text(), QString("\\009"));
        QCOMPARE(grid().item(92, kCell)->text(), QString("\\\\"));
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(bool(grid().item(200, column)->flags() & Qt::ItemIsEditable), column == kCell);
        }
        // This mode lets a Shift click extend the selection over several rows, which the test of
        // Reset and Clear relies on.
        QCOMPARE(grid().selectionMode(), QAbstractItemView::ExtendedSelection);
        // Every column holds its texts whole.
        for (int column = 0; column < 2; ++column) {
            QVERIFY(grid().columnWidth(column) >
                    grid().fontMetrics().horizontalAdvance(headers[column]));
        }
    }

    // Bytes are read as Windows-1252: 128 is the euro sign there, while 129 has no character and
    // shows as its decimal number. The soft hyphen, 173, has a character but is escaped as well.
    void theCharColumnShowsTheByteOrItsEscape_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a letter") << 65 << "A";
        QTest::newRow("space") << 32 << " ";
        QTest::newRow("tab") << 9 << "\\009";
        QTest::newRow("delete") << 127 << "\\127";
        QTest::newRow("euro sign") << 128 << QString::fromUtf8("\u20AC");
        QTest::newRow("undefined in Windows-1252") << 129 << "\\129";
        QTest::newRow("soft hyphen") << 173 << "\\173";
        QTest::newRow("e acute") << 233 << QString::fromUtf8("\u00E9");
        QTest::newRow("y diaeresis") << 255 << QString::fromUtf8("\u00FF");
    }
    void theCharColumnShowsTheByteOrItsEscape() {
        QFETCH(int, byte);
        QFETCH(QString, shown);
        // No translation is shown first, so this also checks that the column is filled without an
        // entry.
        QCOMPARE(grid().item(byte, TranslationGridWidget::kCharacterColumn)->text(), shown);
    }

    void tabAndClicksKeepToTheReplacementColumn() {
        showNewTranslation();
        clickCell(10, kCell);
        // Tab moves down a row rather than along it, from row 10 to row 11, since the other
        // columns take no text. Backtab goes the same way back.
        QTest::keyClick(grid().focusWidget(), Qt::Key_Tab);
        QCOMPARE(grid().currentRow(), 11);
        QCOMPARE(grid().currentColumn(), kCell);
        QTest::keyClick(grid().focusWidget(), Qt::Key_Backtab);
        QCOMPARE(grid().currentRow(), 10);
        // A click on the number of row 20 makes its replacement cell the current one, so typing
        // works straight away and replaces the old text.
        clickCell(20, 0);
        QCOMPARE(grid().currentRow(), 20);
        QCOMPARE(grid().currentColumn(), kCell);
        QTest::keyClicks(grid().focusWidget(), "xy");
        QCOMPARE(area().gridCell(20), std::string("xy"));  // in the cell at once
    }

    // Before the button is pressed, cells 65 to 67 hold x, y and z, and rows 65 and 66 are
    // selected. An answer of -1 means that no question is expected and none is queued. Byte 0 is
    // neither edited nor selected, so it shows whether a button reached the whole table.
    void theButtonsChangeTheGridAndAskFirstForAll_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("cells");  // 65, 66, 67 and 0 afterwards
        const QString resetAll = "Reset all translations - are you sure?";
        const QString clearAll = "Clear all translations - are you sure?";
        // Only the selected rows go back to their own bytes: 65 to "A" and 66 to "B", while 67
        // keeps its "z".
        QTest::newRow("Reset") << "&Reset" << -1 << "" << QStringList({"A", "B", "z", "\\000"});
        QTest::newRow("Reset all, Yes")
            << "&All" << int(Answer::Yes) << resetAll << QStringList({"A", "B", "C", "\\000"});
        QTest::newRow("Reset all, No")
            << "&All" << int(Answer::No) << resetAll << QStringList({"x", "y", "z", "\\000"});
        QTest::newRow("Clear") << "&Clear" << -1 << "" << QStringList({"", "", "z", "\\000"});
        QTest::newRow("Clear all, Yes")
            << "A&ll" << int(Answer::Yes) << clearAll << QStringList({"", "", "", ""});
        QTest::newRow("Clear all, Cancel")
            << "A&ll" << int(Answer::Cancel) << clearAll << QStringList({"x", "y", "z", "\\000"});
    }
    void theButtonsChangeTheGridAndAskFirstForAll() {
        QFETCH(QString, button);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, cells);
        showNewTranslation();
        for (const auto& [row, text] : {std::pair{65, "x"}, {66, "y"}, {67, "z"}}) {
            clickCell(row, kCell);
            QTest::keyClicks(grid().focusWidget(), text);
        }
        // Builds the selection that Reset and Clear work on, rows 65 and 66. Clicking in the
        // number column is enough to select them.
        clickCell(65, 0);
        clickCell(66, 0, Qt::ShiftModifier);
        f->model().state().setFilterListChanged(false);  // the grid differs since the edits
        // The answer has to be queued before the click, because the box is raised and answered
        // while the click is handled.
        if (answer >= 0) f->boxAnswers.push_back(static_cast<Answer>(answer));

        QPushButton* pushed = nullptr;
        // The two buttons for the whole table differ only in where the ampersand stands, "&All"
        // for Reset and "A&ll" for Clear, so the full caption is compared.
        for (QPushButton* candidate : panel().findChildren<QPushButton*>()) {
            if (candidate->text() == button) pushed = candidate;
        }
        QVERIFY(pushed);
        QTest::mouseClick(pushed, Qt::LeftButton);

        QCOMPARE(f->boxes.size(), std::size_t(question.isEmpty() ? 0 : 1));
        if (!question.isEmpty()) {
            QCOMPARE(f->boxes[0].text, question);
            QCOMPARE(f->boxes[0].kind, BoxRequest::Kind::warning);
        }
        QStringList after;
        for (int b : {65, 66, 67, 0}) after.push_back(toQt(area().gridCell(b)));
        QCOMPARE(after, cells);
        // Reset and Clear act without asking, and the other two act only on Yes. After No or
        // Cancel the mark must stay off.
        const bool changedSomething = question.isEmpty() || answer == int(Answer::Yes);
        QCOMPARE(marked(), changedSomething);
        // Only the grid: the entry takes it at the next commit.
        QCOMPARE(entry().replacements[65], std::string("A"));
        // Leaving the line commits the grid. After a refusal this stores the typed "x", so
        // refusing gives up the button's action but not the earlier edits.
        click(0);
        QCOMPARE(toQt(entry().replacements[65]), cells[0]);
    }

    void reverseSwapsBytesAndReplacements_data() {
        QTest::addColumn<QStringList>("edits");  // byte=cell
        QTest::addColumn<QStringList>("after");  // byte=cell
        QTest::newRow("a and A swapped stay swapped")
            << QStringList({"65=a", "97=A"}) << QStringList({"65=a", "97=A", "66=B"});
        // "\066" is byte 66, so rows 65 and 66 both give "B". Reversed, byte 66 could come from
        // either, and the higher row, 66, is taken. No row gives 65 any more, so its cell becomes
        // empty.
        QTest::newRow("the highest byte wins, and a byte no row gives is deleted")
            << QStringList({"65=\\066"}) << QStringList({"66=B", "65=", "67=C"});
    }
    void reverseSwapsBytesAndReplacements() {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, after);
        showNewTranslation();
        for (const QString& edit : edits) {
            // An expectation such as "65=" still splits into two parts, the second one empty, so
            // parts[1] exists for a deleted byte too.
            const QStringList parts = edit.split('=');
            clickCell(parts[0].toInt(), kCell);
            QTest::keyClicks(grid().focusWidget(), parts[1]);
        }
        QTest::mouseClick(panel().invertTranslationButton, Qt::LeftButton);
        for (const QString& cell : after) {
            const QStringList parts = cell.split('=');
            const int b = parts[0].toInt();
            QCOMPARE(toQt(area().gridCell(b)), parts[1]);
            QCOMPARE(toQt(entry().replacements[b]), parts[1]);  // committed, then shown
        }
        QVERIFY(panel().isEnabled());
        QVERIFY(f->boxes.empty());
    }

    // A row names either a status text or the text of an error box. A cell must hold exactly one
    // byte: the empty one has none, and "\013\010" has two. In "\0x1" the three characters after
    // the backslash must form a decimal number, and "0x1" does not.
    void reverseRefusesATableItCannotReverse_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("an empty cell") << 10 << ""
                                       << "Replacement for cell 10 must be a single character"
                                       << "";
        QTest::newRow("two bytes") << 10 << "\\013\\010"
                                   << "Replacement for cell 10 must be a single character"
                                   << "";
        QTest::newRow("a malformed escape") << 5 << "\\0x1"
                                            << ""
                                            << "'0x1' is not a valid integer value";
    }
    void reverseRefusesATableItCannotReverse() {
        QFETCH(int, byte);
        QFETCH(QString, cell);
        QFETCH(QString, status);
        QFETCH(QString, error);
        showNewTranslation();
        const std::string before = entry().replacements[static_cast<std::size_t>(byte)];
        clickCell(byte, kCell);
        // Delete empties the cell first. The row with the empty cell types nothing, so without
        // this key it would test the old replacement.
        QTest::keyClick(grid().focusWidget(), Qt::Key_Delete);
        QTest::keyClicks(grid().focusWidget(), cell);
        QTest::mouseClick(panel().invertTranslationButton, Qt::LeftButton);
        if (!status.isEmpty()) QCOMPARE(window().statusText->text(), status);
        QCOMPARE(f->boxes.size(), std::size_t(error.isEmpty() ? 0 : 1));
        if (!error.isEmpty()) {
            QCOMPARE(f->boxes[0].kind, BoxRequest::Kind::error);
            QCOMPARE(f->boxes[0].text, error);
        }
        QCOMPARE(toQt(area().gridCell(byte)), cell);  // nothing changed, nothing committed
        QCOMPARE(entry().replacements[static_cast<std::size_t>(byte)], before);
        // A row that was fine must stay as it was too: the refusal may not leave the table half
        // reversed.
        QCOMPARE(area().gridCell(66), std::string("B"));
    }

    void saveWritesTheGridToTheUsersFolderAndListsIt() {
        showNewTranslation();
        clickCell(65, kCell);
        QTest::keyClicks(grid().focusWidget(), "a");
        const QString folder = toQt(userFolder());
        // Queued before the button is clicked, as the dialog takes its choice from here. The name
        // lacks its extension, and the status text and the file checked below must both have it.
        f->dialogChoices.push_back({folder + "Lower"});  // typed without ".udt"
        QTest::mouseClick(panel().saveUserDefined, Qt::LeftButton);

        QCOMPARE(f->dialogs.size(), std::size_t{1});
        const DialogRequest& request = f->dialogs[0];
        QCOMPARE(request.kind, DialogRequest::Kind::save);
        QCOMPARE(request.title, QString("Save User Defined Translation"));
        QCOMPARE(request.filters,
                 (std::vector<NameFilter>{{"User defined translations (*.udt)", {"*.udt"}}}));
        QCOMPARE(request.defaultSuffix, QString("udt"));
        QCOMPARE(request.fileName, folder);  // the folder to start in, made for the dialog
        QVERIFY(std::filesystem::is_directory(userFolder()));

        const std::string saved = userFolder() + "Lower.udt";
        QCOMPARE(window().statusText->text(), "Saving to " + toQt(saved));
        const std::vector<std::string> lines = crLfLines(sieveworks::test::readFile(saved));
        // Six lines stand before the table and one follows for each of the 256 bytes, 262 in all.
        // The line for byte 65 is therefore at index 6 + 65 = 71.
        QCOMPARE(lines.size(), std::size_t{262});
        QCOMPARE(lines[6 + 65], std::string("65 a"));  // as shown, not yet committed
        QCOMPARE(entry().replacements[65], std::string("A"));
        // The menu lists the new file without F5, so saving must refresh it.
        QCOMPARE(menuCaptions(), QStringList({"Lower"}));
        // Leaving the line commits the entry, and its text in the list then carries the name of
        // the file.
        click(0);
        QCOMPARE(list().item(1)->text(), QString("Lower - User defined translation"));

        // Saved again, the dialog proposes the file it came from.
        click(1);
        f->dialogChoices.push_back({toQt(saved)});
        QTest::mouseClick(panel().saveUserDefined, Qt::LeftButton);
        QCOMPARE(f->dialogs.back().fileName, toQt(saved));
    }

    // Handed a folder, Qt's dialog would offer the folder's own name as the
    // file name.
    void aDialogStartedInAFolderOffersNoName() {
        // The dialog is to start in this folder, so it has to exist before the dialog is built.
        std::filesystem::create_directories(userFolder());
        DialogRequest request;
        request.kind = DialogRequest::Kind::save;
        request.fileName = toQt(userFolder());
        const FileDialog dialog(&window(), request);
        QCOMPARE(dialog.directory().absolutePath() + "/", toQt(userFolder()));
        // This is the object name Qt gives the name field of its own dialog. The check for null
        // makes the test fail plainly if the field cannot be found.
        const auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        QVERIFY2(name->text().isEmpty(), qPrintable(name->text()));
    }

    // Qt Test calls a data function before init(), when there is no fixture and so no sandbox
    // path. "@work" holds the place until the test itself can fill it in.
    void theSaveDialogProposesAWritableFolder_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("no file yet") << ""
                                     << "/own/";
        QTest::newRow("a file in a folder that can be written") << "@work/Rot13.udt"
                                                                << "@work/Rot13.udt";
        // The file's folder cannot be written to, so the proposal keeps the name, Rot13.udt, and
        // moves it to the user's folder.
        QTest::newRow("a file in a folder that cannot") << "/nonexistent-folder/Rot13.udt"
                                                        << "/own/Rot13.udt";
    }
    void theSaveDialogProposesAWritableFolder() {
        QFETCH(QString, fileName);
        QFETCH(QString, proposed);
        const QString work = toQt(f->sandbox.work);
        QCOMPARE(toQt(proposedTranslationName(fromQt(fileName.replace("@work", work)), "/own")),
                 proposed.replace("@work", work));
    }

    void openLoadsAFileIntoTheGrid() {
        // The file starts with a comment line, which must be skipped, and names two bytes. Byte 67
        // is left out and must still read "C" afterwards.
        const std::string file = f->sandbox.file("ab.udt", ";comment\r\n65 a\r\n66 b\r\n");
        showNewTranslation();
        f->dialogChoices.push_back({toQt(file)});
        QTest::mouseClick(panel().loadUserDefined, Qt::LeftButton);
        QCOMPARE(f->dialogs.at(0).title, QString("Open User Defined Translation"));
        QCOMPARE(f->dialogs.at(0).kind, DialogRequest::Kind::open);
        QCOMPARE(window().statusText->text(), "Opening " + toQt(file));
        QCOMPARE(area().gridCell(65), std::string("a"));
        QCOMPARE(area().gridCell(66), std::string("b"));
        QCOMPARE(area().gridCell(67), std::string("C"));
        // Loading marks the list although the user typed nothing.
        QVERIFY(marked());
        click(0);
        QCOMPARE(list().item(1)->text(), QString("ab - User defined translation"));
    }

    // Both files begin with a good line for byte 66. Cell 66 must still be "B" after the error, so
    // lines read before the bad one may not reach the grid. The line "65" has no space and leaves
    // an empty number to convert, and 300 lies beyond the last byte, 255.
    void aFileThatStopsLoadingShowsAnErrorAndLeavesTheGrid_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("no space") << "66 b\r\n65\r\n"
                                  << "'' is not a valid integer value";
        QTest::newRow("out of range") << "66 b\r\n300 x\r\n"
                                      << "Range check error";
    }
    void aFileThatStopsLoadingShowsAnErrorAndLeavesTheGrid() {
        QFETCH(QString, content);
        QFETCH(QString, error);
        const std::string file = f->sandbox.file("bad.udt", fromQt(content));
        showNewTranslation();
        f->dialogChoices.push_back({toQt(file)});
        QTest::mouseClick(panel().loadUserDefined, Qt::LeftButton);
        QCOMPARE(f->boxes.size(), std::size_t{1});
        QCOMPARE(f->boxes[0].kind, BoxRequest::Kind::error);
        QCOMPARE(f->boxes[0].text, error);
        QCOMPARE(area().gridCell(66), std::string("B"));
    }

    void theMenuListsTheThreeFoldersAndRefreshRebuildsIt() {
        const std::filesystem::path program = f->sandbox.translations;
        const std::filesystem::path installed = f->sandbox.root / "share/sieveworks";
        const std::filesystem::path own = userFolder();
        f->sandbox.root.file("translations/Rot13.udt", "65 N\r\n");
        f->sandbox.root.file("share/sieveworks/Upper.udt", "97 A\r\n");
        std::filesystem::create_directories(own);
        // Rot13.udt now exists in both the program's and the user's folder, while Mine.udt is in
        // the user's folder alone.
        for (const char* name : {"Mine.udt", "Rot13.udt"}) {
            std::filesystem::copy_file(program / "Rot13.udt", own / name);
        }
        f->sandbox.root.file("share/sieveworks/notes.txt", "not a table");
        QVERIFY(menuCaptions().isEmpty());  // listed at start, when there were none

        QTest::keyClick(&window(), Qt::Key_F5);
        // The folders are listed in turn: the program's, the installed one, then the user's. Rot13
        // appears once, in the place of the program's copy, and notes.txt is left out because it
        // is not a translation file.
        QCOMPARE(menuCaptions(), QStringList({"Rot13", "Upper", "Mine"}));
        window().menus().translationActions().front()->trigger();
        // The menu keeps the first place but opens the user's file, so an own copy takes
        // precedence over one of the same name.
        QCOMPARE(entry().fileName, (own / "Rot13.udt").string());  // the user's own copy
        window().menus().translationActions()[1]->trigger();
        QCOMPARE(entry(2).fileName, (installed / "Upper.udt").string());
        QCOMPARE(entry(2).replacements[97], std::string("A"));

        std::filesystem::remove(own / "Mine.udt");
        QTest::keyClick(&window(), Qt::Key_F5);
        QCOMPARE(menuCaptions(), QStringList({"Rot13", "Upper"}));
    }

    void aCellWithALoneByteComesBackByteForByte() {
        // A lone byte E9 is not valid UTF-8. Read as Windows-1252 it shows as an accented e, and
        // it must return as that one byte, not as the two bytes UTF-8 uses for the letter.
        f->sandbox.root.file("translations/Latin.udt", "65 \xE9\r\n");
        QTest::keyClick(&window(), Qt::Key_F5);
        window().menus().translationActions().front()->trigger();
        // The mark is cleared before the entry is shown. Showing it and leaving again must not set
        // it, which would happen if the trip through the grid altered the bytes.
        f->model().state().setFilterListChanged(false);
        click(1);
        QCOMPARE(grid().item(65, kCell)->text(), QString::fromUtf8("\u00E9"));
        QCOMPARE(area().gridCell(65), std::string("\xE9"));
        click(0);
        QVERIFY(!marked());
        QCOMPARE(entry().replacements[65], std::string("\xE9"));
    }
};

}  // namespace sieveworks::ui::test

SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::TranslationPanelTest)
#include "translation_panel_test.moc"
