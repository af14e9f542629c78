// The file dialogs and message boxes as the user meets them: the real
// QFileDialog and QMessageBox, answered by a timer where a box is modal.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "tests/ui/window_fixture.h"
#include "ui/dialog_filter.h"
#include "ui/file_dialogs.h"
#include "ui/message_boxes.h"
#include "ui/qt_text.h"

namespace sieveworks::ui::test {

namespace {

// Presses `button` in the next modal box, and records its text.
void answerNextBox(QMessageBox::StandardButton button, QString* text = nullptr) {
    // A modal box blocks its caller in an event loop of its own, so the answer is queued before
    // the box opens and fires inside that loop. The captures are copies, which means that whatever
    // `text` points to must outlive the timer.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // No box is up yet, or the modal widget is of another kind and the cast gave null:
            // queue the same answer for the next pass of the event loop.
            answerNextBox(button, text);
            return;
        }
        // The text is read before the press, because the press ends the box and its owner may then
        // destroy it.
        if (text) *text = box->text();
        if (button == QMessageBox::Escape) {
            // Escape stands for the key here. No push button belongs to it, so looking one up by
            // that value would give null.
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            box->button(button)->click();
        }
    });
}

}  // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, whose rows it then runs one by one.
class DialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void theFilterTextBecomesStructuredFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QStringList>("forQt");
        // The description keeps its own pattern and the Qt form appends the patterns once more. Qt
        // reads the last parentheses as the patterns, so hiding the details still leaves "Filter
        // list (*.fll)" on screen.
        QTest::newRow("filter lists")
            << "Filter list (*.fll)|*.fll" << QStringList{"Filter list (*.fll)"}
            << QStringList{"Filter list (*.fll) (*.fll)"};
        // `*.*` turns into `*`, because to Qt the first form matches only names that contain a
        // dot.
        QTest::newRow("every name")
            << "All files (*.*)|*.*|Text files (*.txt)|*.txt"
            << QStringList{"All files (*.*)", "Text files (*.txt)"}
            << QStringList{"All files (*.*) (*)", "Text files (*.txt) (*.txt)"};
        // Patterns are split at semicolons in the dialog text but at spaces in Qt's form.
        QTest::newRow("several patterns")
            << "Texts|*.txt;*.md" << QStringList{"Texts"} << QStringList{"Texts (*.txt *.md)"};
        // The text is read in pairs of description and patterns. "Lonely" is a third piece without
        // a partner, so one filter comes out of it.
        QTest::newRow("a description without patterns")
            << "Odd|*.x|Lonely" << QStringList{"Odd"} << QStringList{"Odd (*.x)"};
    }
    void theFilterTextBecomesStructuredFilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, descriptions);
        QFETCH(QStringList, forQt);
        const std::vector<NameFilter> filters = parseDialogFilter(fromQt(filter));
        QStringList shown;
        for (const NameFilter& one : filters) shown.push_back(one.description);
        QCOMPARE(shown, descriptions);
        QCOMPARE(qtNameFilters(filters), forQt);
    }

    void theDialogIsQtsOwnAndShowsDotFilesAndEveryName() {
        const Sandbox sandbox;
        FileDialogSetup setup{"List File(s) to Open", "All files (*.*)|*.*", ".txt", "", true};
        FileDialog dialog(nullptr, dialogRequest(setup, DialogRequest::Kind::open));
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(dialog.testOption(QFileDialog::HideNameFilterDetails));
        QVERIFY(dialog.filter() & QDir::Hidden);
        QCOMPARE(dialog.nameFilters(), QStringList{"All files (*.*) (*)"});
        // The setup gives the suffix with its dot, ".txt", while the dialog holds it without one.
        QCOMPARE(dialog.defaultSuffix(), QString("txt"));
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFiles);
        QCOMPARE(dialog.windowTitle(), QString("List File(s) to Open"));
        // What the dialog's filter lets through: dot files and names without a dot.
        QDir folder(toQt(sandbox.work));
        for (const char* name : {".hidden", "README", "notes.txt"}) sandbox.file(name, "x");
        // Folders are masked out so that the listing holds just the three files; the hidden flag
        // under test stays in.
        folder.setFilter(dialog.filter() & ~(QDir::Dirs | QDir::AllDirs));
        folder.setNameFilters({"*"});
        QStringList listed = folder.entryList();
        // Sorting makes the result independent of the folder's own order. The comparison is by
        // character code: the dot comes before "R", and "R" before "n".
        listed.sort();
        QCOMPARE(listed, QStringList({".hidden", "README", "notes.txt"}));
    }

    void theSaveDialogStartsWithTheNameGiven() {
        FileDialogSetup setup{"Save Filter List", "Filter list (*.fll)|*.fll", ".fll", "/tmp/a.fll",
                              false};
        FileDialog dialog(nullptr, dialogRequest(setup, DialogRequest::Kind::save));
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
        // value(0) gives an empty string when nothing is selected, so a missing name fails the
        // comparison instead of running past the list.
        QCOMPARE(dialog.selectedFiles().value(0), QString("/tmp/a.fll"));
    }

    void theRealOpenDialogRefusesAReadOnlyFile() {
        const Sandbox sandbox;
        const std::string locked = sandbox.file("locked.fll", "x");
        // This replaces the whole permission set, leaving the file readable by its owner and
        // writable by nobody.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
        FileDialogSetup setup{"Open Filter List", "Filter list (*.fll)|*.fll", ".fll", locked,
                              true};
        FileDialog dialog(nullptr, dialogRequest(setup, DialogRequest::Kind::open));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QString warning;
        // Queued before accept(), which does not return until the warning it raises has been
        // answered.
        answerNextBox(QMessageBox::Ok, &warning);
        dialog.accept();
        QVERIFY2(warning.contains("read-only"), qPrintable(warning));
        QVERIFY(dialog.isVisible());
        // A refused accept() must leave the dialog open and its result as it was, so the user can
        // pick another file.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        dialog.reject();
    }

    void refusalsOfTheChecks_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refused");  // a word of the refusal, or empty
        QTest::newRow("open, writable") << false << "plain.txt"
                                        << "";
        QTest::newRow("open, read-only") << false << "locked.txt"
                                         << "read-only";
        QTest::newRow("open, missing") << false << "gone.txt"
                                       << "not found";
        // A folder exists on disk, yet as a file to open it gets the same refusal as a missing
        // name.
        QTest::newRow("open, a folder") << false << "folder"
                                        << "not found";
        QTest::newRow("save, new name") << true << "new.txt"
                                        << "";
        // The same file that cannot be opened passes the check for a save, which gives no refusal.
        QTest::newRow("save over read-only") << true << "locked.txt"
                                             << "";
        // For a save the name may be new, but its parent folder has to exist; "nowhere" does not.
        QTest::newRow("save, no such folder") << true << "nowhere/new.txt"
                                              << "folder";
    }
    void refusalsOfTheChecks() {
        QFETCH(bool, save);
        QFETCH(QString, name);
        QFETCH(QString, refused);
        const Sandbox sandbox;
        sandbox.file("plain.txt", "x");
        std::filesystem::permissions(sandbox.file("locked.txt", "x"),
                                     std::filesystem::perms::owner_read);
        std::filesystem::create_directories(sandbox.path("folder"));
        DialogRequest request;
        request.kind = save ? DialogRequest::Kind::save : DialogRequest::Kind::open;
        const QString refusal = refusalOf(request, {toQt(sandbox.path(fromQt(name)))});
        // An empty expectation needs its own branch, since every string contains the empty string
        // and the check below would pass with any refusal.
        if (refused.isEmpty()) {
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        } else {
            QVERIFY2(refusal.contains(refused), qPrintable(refusal));
        }
    }

    void questionsAnswerWithTheButtonPressed_data() {
        // Both enums travel as int, a type Qt Test can store and print without registration.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(QMessageBox::Yes) << int(Answer::Yes);
        QTest::newRow("no") << int(QMessageBox::No) << int(Answer::No);
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << int(Answer::Cancel);
        QTest::newRow("escape is cancel") << int(QMessageBox::Escape) << int(Answer::Cancel);
    }
    void questionsAnswerWithTheButtonPressed() {
        QFETCH(int, button);
        QFETCH(int, answer);
        QtMessageBoxes boxes(nullptr);
        QString text;
        // Queued first, because ask() returns only after the box is closed.
        answerNextBox(static_cast<QMessageBox::StandardButton>(button), &text);
        QCOMPARE(static_cast<int>(boxes.ask(BoxKind::Warning, "Line one\r\nLine two")), answer);
        // The carriage return is dropped on the way to the box, so "\r\n" arrives as one line
        // break.
        QCOMPARE(text, QString("Line one\nLine two"));
    }
};

}  // namespace sieveworks::ui::test

// The class is declared in a .cpp file, so the generated meta-object code has to be included here
// or the class would not link.
SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::DialogsTest)
#include "dialogs_test.moc"
