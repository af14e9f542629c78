// Runs started from the window, for real, over files in a scratch folder:
// the progress window from its start to its end, Cancel midway, the three
// questions and an error box answered through the injected boxes, two runs
// at once, the clipboard run with its status texts and button, Go with no
// stage, the command line at start, and the window thread's queue itself.
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "filterlist/chain_assembly.h"
#include "run/processing_thread.h"
#include "tests/run/worker_hook.h"
#include "tests/ui/window_fixture.h"
#include "ui/desktop_program.h"
#include "ui/qt_text.h"
#include "ui/window_thread_queue.h"

namespace sieveworks::ui::test {

using sieveworks::test::exists;
using sieveworks::test::readFile;
using sieveworks::test::WorkerHook;

namespace {

// Holds a worker at a point of its conversion until the window thread lets
// it go on.
struct Gate {
    // The worker sets this and the window thread waits on it. Both flags are atomic because the
    // two threads touch them without a lock.
    std::atomic<bool> reached{false};
    // Set by the test on the window thread. Until then the worker stays in waitHere, so a test has
    // to set it before it waits for the run to end.
    std::atomic<bool> released{false};

    // Announces the arrival first and then polls once a millisecond. With the two steps swapped, a
    // test waiting for `reached` would time out while the worker waited for `released`.
    void waitHere() {
        reached = true;
        while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// A missing label gives a text such as "(no statusBar)" instead of a null access, so the failed
// comparison names the widget that was not found.
QString labelText(const QWidget& window, const char* name) {
    const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
}

// Gives -1 for a missing bar, which matches none of the values the tests expect.
int barValue(const QWidget& window, const char* name) {
    const auto* bar = window.findChild<QProgressBar*>(QString::fromLatin1(name));
    return bar ? bar->value() : -1;
}

// The one button serves as Cancel during a run and as OK after it, so it keeps the name
// "cancelButton" throughout. It is dereferenced without a check and must exist in the window
// passed in.
QPushButton& progressButton(const QWidget& window) {
    return *window.findChild<QPushButton*>(QStringLiteral("cancelButton"));
}

}  // namespace

// Says which question a row of theQuestionsTakeTheirAnswers provokes. It is declared outside the
// unnamed namespace, and the metatype macro below names it in full from global scope.
enum class Question { prompt, binary, readOnly };

}  // namespace sieveworks::ui::test

// Lets the data tables hold these enums as column values that QFETCH can read back. The macro has
// to stand outside every namespace, which is why the namespace is closed and opened again around
// it.
Q_DECLARE_METATYPE(sieveworks::ui::test::Question)
Q_DECLARE_METATYPE(sieveworks::Answer)

namespace sieveworks::ui::test {

// Tests start a run either by clicking Go, which takes the options from the model, or through
// startRun, which lets them pass their own RunOptions and a hooked chain. Workers report through
// the window thread's event loop, so results are awaited with the QTRY macros, which keep that
// loop turning. A plain blocking wait would hold those reports back.
class RunsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    MainWindow& window() { return f->window(); }
    RunHost& runs() { return window().runHost(); }
    // Enters a wildcard as a user would. The tab is changed first so that the Add button is
    // clicked on the page in front.
    void addFiles(const std::string& spec) {
        window().tabs->setCurrentIndex(1);
        f->typeWildcard(pathToQt(spec));
        QTest::mouseClick(window().filesPage->addButton, Qt::LeftButton);
    }
    // Windows are numbered in the order the runs were started and stay in the list after their run
    // has ended or they were closed. at() throws if there is no such run.
    ProgressDialog& progress(std::size_t run) { return *runs().progressWindows().at(run); }
    // The entries' chain, one per call, as Go builds them.
    ChainFactory chains() {
        // The filter list is read when the factory is called, not when chains() is, so a change to
        // the list in between would show up in the chain.
        return [this] { return assembleChain(f->model().filterList().entries(), BuildContext{}); };
    }
    // The same behind `hook`.
    ChainFactory hookedChains(int chunk, std::function<void()> action) {
        // The factory copies `action`, but the actions used here refer to a Gate local to the
        // test, so that Gate has to outlive the run. chains()() makes the plain factory and calls
        // it at once for the chain behind the hook.
        return [this, chunk, action] {
            return std::make_unique<WorkerHook>(chunk, action, chains()());
        };
    }

  private slots:
    // QTest calls this before each test and each data row, so the counters, recorded boxes and
    // scratch files start afresh every time.
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void theProgressWindowFollowsARunToItsEnd() {
        const std::string deep = "a fairly long folder name/another long folder name/and one more";
        std::vector<std::string> inputs;
        for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
            inputs.push_back(f->sandbox.file(deep + "/" + name, "abc\n"));
        }
        // Does not match *.txt; its missing output further down shows that the wildcard was
        // respected.
        f->sandbox.file(deep + "/other.dat", "left alone");
        f->action("&UPPERCASE")->trigger();
        addFiles(f->sandbox.path(deep + "/*.txt"));
        QTest::mouseClick(window().beginButton, Qt::LeftButton);

        // Compared without waiting: the click itself creates the progress window, before any event
        // from the worker is handled.
        QCOMPARE(runs().progressWindows().size(), std::size_t{1});
        ProgressDialog& shown = progress(0);
        QVERIFY(shown.isVisible());
        QCOMPARE(shown.windowTitle(), QString("Sieveworks: Processing files..."));
        QCOMPARE(progressButton(shown).text(), QString("&Cancel"));
        QTRY_COMPARE(runs().runsEnded(), 1);

        // In test mode the result goes to a file beside the input with .sWk added, and the input
        // keeps its old text.
        for (const std::string& input : inputs) {
            QCOMPARE(readFile(input + ".sWk"), std::string("ABC\n"));  // test mode
            QCOMPARE(readFile(input), std::string("abc\n"));
        }
        QVERIFY(!exists(f->sandbox.path(deep + "/other.dat.sWk")));
        QVERIFY(shown.isVisible());
        QVERIFY(shown.finished());
        QCOMPARE(labelText(shown, "processedCount"), QString("3"));
        QCOMPARE(labelText(shown, "skippedCount"), QString("0"));
        QCOMPARE(barValue(shown, "fileProgress"), 100);
        QCOMPARE(barValue(shown, "taskProgress"), 100);
        QCOMPARE(labelText(shown, "statusBar"), QString("Complete."));

        // The last file, too long for its label, loses folders from the left
        // and keeps its name, measured in the label's own font.
        const auto* path = shown.findChild<QLabel*>(QStringLiteral("filename"));
        // The folder names were chosen long so that the full path cannot fit the label. What is
        // checked is the shortened text as shown.
        const QString caption = path->text();
        QVERIFY2(caption.startsWith(QStringLiteral(".../")), qPrintable(caption));
        // By name the files go one, three, two, so the last is two.txt although it was created
        // second.
        QVERIFY2(caption.endsWith(QStringLiteral("/two.txt")), qPrintable(caption));
        QVERIFY(path->fontMetrics().horizontalAdvance(caption) <= path->contentsRect().width());

        QCOMPARE(progressButton(shown).text(), QString("&OK"));
        QTest::mouseClick(&progressButton(shown), Qt::LeftButton);
        QVERIFY(!shown.isVisible());
        // The run is no longer counted once it has ended, whether or not its window is still open.
        QCOMPARE(f->model().state().threadCount, 0);
        QVERIFY(f->boxes.empty());
    }

    void closingTheProgressWindowOnlyHidesIt() {
        // At three times 16384 bytes the file is long enough for a hook at 1 to stop the worker
        // partway through it.
        const std::string big = f->sandbox.file("big.txt", std::string(3 * 16384, 'x'));
        f->action("&UPPERCASE")->trigger();
        Gate gate;
        f->model().startRun({big}, hookedChains(1, [&] { gate.waitHere(); }),
                            RunOptions{.testMode = true});
        ProgressDialog& shown = progress(0);
        QTRY_VERIFY(gate.reached);
        // The worker is held at the gate here, so the window is certainly closed during the run
        // and not after it.
        shown.close();
        QVERIFY(!shown.isVisible());
        gate.released = true;
        QTRY_COMPARE(runs().runsEnded(), 1);
        // The run went on unseen, to its end.
        QCOMPARE(readFile(big + ".sWk"), std::string(3 * 16384, 'X'));
        // The hidden window still receives the run's reports, so its texts and button are right if
        // looked at later.
        QCOMPARE(labelText(shown, "statusBar"), QString("Complete."));
        QCOMPARE(progressButton(shown).text(), QString("&OK"));
    }

    void cancelMidwayEndsTheFileUnderWayAndStartsNoOther_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("the Cancel button") << false;
        QTest::newRow("Escape") << true;
    }

    void cancelMidwayEndsTheFileUnderWayAndStartsNoOther() {
        QFETCH(bool, byEscape);
        const std::string first = f->sandbox.file("a.txt", "abc\n");
        const std::string big = f->sandbox.file("b.txt", std::string(3 * 16384, 'x'));
        const std::string later = f->sandbox.file("c.txt", "abc\n");
        f->action("&UPPERCASE")->trigger();
        Gate gate;
        // One job keeps the files strictly one after another. With more, c.txt could already be
        // converted when Cancel comes. The four bytes of a.txt go by without stopping at a hook
        // placed at 1, so the gate holds b.txt.
        f->model().startRun({f->sandbox.path("*.txt")}, hookedChains(1, [&] { gate.waitHere(); }),
                            RunOptions{.testMode = true, .jobs = 1});
        ProgressDialog& shown = progress(0);
        QTRY_VERIFY(gate.reached);

        // Midway: the first file done, the second under way.
        QTRY_COMPARE(labelText(shown, "processedCount"), QString("1"));
        // One part of 16384 out of 49152 bytes is done, which is 33 percent.
        QTRY_COMPARE(barValue(shown, "fileProgress"), 33);
        // Also 33, but for another reason: one file of three is finished, and the part of b.txt
        // already done adds nothing.
        QCOMPARE(barValue(shown, "taskProgress"), 33);
        QVERIFY2(labelText(shown, "filename").endsWith("b.txt"),
                 qPrintable(labelText(shown, "filename")));
        QCOMPARE(labelText(shown, "statusBar"), QString("Processing files..."));

        // Used twice: the first call cancels the run, the second closes the window once the same
        // button says OK. Escape has to do both as well.
        const auto cancel = [&] {
            if (byEscape) {
                QTest::keyClick(&shown, Qt::Key_Escape);
            } else {
                QTest::mouseClick(&progressButton(shown), Qt::LeftButton);
            }
        };
        cancel();
        QVERIFY(shown.isVisible());  // Cancel stops the run, not the window
        // The gate opens only after Cancel was given, so the worker finds the request waiting when
        // it goes on. In the other order the run might finish first.
        gate.released = true;
        QTRY_COMPARE(runs().runsEnded(), 1);
        QCOMPARE(labelText(shown, "statusBar"), QString("Interrupted."));
        // The file that was cut short still counts as processed, giving 2, while the task bar
        // below stays at the 33 of the one finished file.
        QCOMPARE(labelText(shown, "processedCount"), QString("2"));
        QCOMPARE(barValue(shown, "taskProgress"), 33);
        QCOMPARE(readFile(first + ".sWk"), std::string("ABC\n"));
        QCOMPARE(readFile(big), std::string(3 * 16384, 'x'));
        QVERIFY(!exists(later + ".sWk"));
        QCOMPARE(progressButton(shown).text(), QString("&OK"));
        cancel();  // now OK: it closes
        QVERIFY(!shown.isVisible());
    }

    // Crosses three questions with three answers into nine rows, named like "binary No".
    void theQuestionsTakeTheirAnswers_data() {
        QTest::addColumn<Question>("question");
        QTest::addColumn<Answer>("answer");
        const struct {
            const char* name;
            Question question;
        } questions[] = {{"prompt", Question::prompt},
                         {"binary", Question::binary},
                         {"read-only", Question::readOnly}};
        const struct {
            const char* name;
            Answer answer;
        } answers[] = {{"Yes", Answer::Yes}, {"No", Answer::No}, {"Cancel", Answer::Cancel}};
        for (const auto& question : questions) {
            for (const auto& answer : answers) {
                QTest::addRow("%s %s", question.name, answer.name)
                    << question.question << answer.answer;
            }
        }
    }

    // The file asked about comes first; the one after it shows whether the
    // run went on.
    void theQuestionsTakeTheirAnswers() {
        QFETCH(Question, question);
        QFETCH(Answer, answer);
        // The binary case is 100 bytes, "abc" and then 97 zero bytes. It begins with the same
        // three letters as the text case, so one check of the first three bytes serves both.
        const std::string asked = f->sandbox.file(
            "a.txt", question == Question::binary ? std::string("abc") + std::string(97, '\0')
                                                  : std::string("abc\n"));
        const std::string after = f->sandbox.file("b.txt", "abc\n");
        FileOptions& options = f->model().options;
        // Without test mode the result replaces the input, so the checks below read the answer's
        // effect from the files themselves.
        options.testMode = false;
        QString words;
        switch (question) {
            case Question::prompt:
                options.promptEachFile = true;
                words = "Process this file?";
                // Here b.txt is asked about too, so a second answer is supplied. It goes unused
                // when the first is Cancel. In the other two cases b.txt is plain writable text
                // and raises no question.
                f->boxAnswers = {answer, Answer::Yes};
                break;
            case Question::binary:
                // With this value a binary file brings up the question instead of being decided
                // without one.
                options.skipBinary = 2;
                words = "appears to be a binary file. Process it?";
                f->boxAnswers = {answer};
                break;
            case Question::readOnly:
                // Takes away write permission after the content is in place. A Yes must still get
                // the file converted.
                std::filesystem::permissions(asked, std::filesystem::perms::owner_read);
                words = "is Read Only. Process this file?";
                f->boxAnswers = {answer};
                break;
        }
        f->action("&UPPERCASE")->trigger();
        addFiles(f->sandbox.path("*.txt"));
        QTest::mouseClick(window().beginButton, Qt::LeftButton);
        QTRY_COMPARE(runs().runsEnded(), 1);

        QVERIFY(!f->boxes.empty());
        QCOMPARE(f->boxes[0].kind, BoxRequest::Kind::confirmation);
        QCOMPARE(f->boxes[0].text, pathToQt(asked) + "\n\n" + words);
        const std::string original = readFile(asked);
        // Only Yes converts the file. The comparison stops after three bytes because the binary
        // case has zero bytes behind them.
        QCOMPARE(original.substr(0, 3), std::string(answer == Answer::Yes ? "ABC" : "abc"));
        // No skips just the file asked about, so b.txt is converted. Cancel ends the run before
        // b.txt is touched.
        QCOMPARE(readFile(after), std::string(answer == Answer::Cancel ? "abc\n" : "ABC\n"));
        const ProgressDialog& shown = progress(0);
        // Cancel counts the file asked about as skipped, just as No does; the status text tells
        // the two apart.
        QCOMPARE(labelText(shown, "skippedCount"), QString(answer == Answer::Yes ? "0" : "1"));
        QCOMPARE(labelText(shown, "statusBar"),
                 QString(answer == Answer::Cancel ? "Interrupted." : "Complete."));
    }

    void aFileThatCannotBeWrittenShowsAnErrorBoxAndTheRunGoesOn() {
        const std::string first = f->sandbox.file("a.txt", "abc\n");
        const std::string blocked = f->sandbox.file("b.txt", "abc\n");
        const std::string last = f->sandbox.file("c.txt", "abc\n");
        // A directory already holding the output's name makes creating that file fail, whatever
        // rights the test runs with.
        std::filesystem::create_directory(blocked + ".sWk");  // not a file: no output there
        f->action("&UPPERCASE")->trigger();
        addFiles(f->sandbox.path("*.txt"));
        QTest::mouseClick(window().beginButton, Qt::LeftButton);
        QTRY_COMPARE(runs().runsEnded(), 1);

        QCOMPARE(f->boxes.size(), std::size_t{1});
        QCOMPARE(f->boxes[0].kind, BoxRequest::Kind::error);
        // Only the start of the message is compared; what follows the file name is left open.
        QVERIFY2(f->boxes[0].text.startsWith("Cannot create file " + pathToQt(blocked) + ".sWk"),
                 qPrintable(f->boxes[0].text));
        QCOMPARE(readFile(first + ".sWk"), std::string("ABC\n"));
        QCOMPARE(readFile(last + ".sWk"), std::string("ABC\n"));
        QCOMPARE(readFile(blocked), std::string("abc\n"));
        const ProgressDialog& shown = progress(0);
        // The file that failed is not counted as processed, so three inputs give 2.
        QCOMPARE(labelText(shown, "processedCount"), QString("2"));
        QCOMPARE(labelText(shown, "statusBar"), QString("Complete."));
    }

    void twoRunsAtOnceEachHaveTheirOwnWindow() {
        const std::string left = f->sandbox.file("left/a.txt", "abc\n");
        const std::string right = f->sandbox.file("right/b.txt", "abc\n");
        f->sandbox.file("right/c.txt", "abc\n");
        f->action("&UPPERCASE")->trigger();
        Gate gate;
        // The input is only four bytes long, so the hook sits at 0 to catch the run at the start
        // of its data.
        f->model().startRun({f->sandbox.path("left/*.txt")},
                            hookedChains(0, [&] { gate.waitHere(); }),
                            RunOptions{.testMode = true});
        f->model().startRun({f->sandbox.path("right/*.txt")}, chains(),
                            RunOptions{.testMode = true});
        QCOMPARE(runs().progressWindows().size(), std::size_t{2});
        QCOMPARE(f->model().state().threadCount, 2);
        // The second ends while the first waits.
        QTRY_COMPARE(runs().runsEnded(), 1);
        // The first run is still held at its gate, so the one that ended must be the second, which
        // has two files.
        QCOMPARE(labelText(progress(1), "processedCount"), QString("2"));
        QCOMPARE(labelText(progress(1), "statusBar"), QString("Complete."));
        QCOMPARE(progressButton(progress(1)).text(), QString("&OK"));
        QCOMPARE(progressButton(progress(0)).text(), QString("&Cancel"));
        QCOMPARE(f->model().state().threadCount, 1);
        gate.released = true;
        QTRY_COMPARE(runs().runsEnded(), 2);
        QCOMPARE(labelText(progress(0), "processedCount"), QString("1"));
        QCOMPARE(readFile(left + ".sWk"), std::string("ABC\n"));
        QCOMPARE(readFile(right + ".sWk"), std::string("ABC\n"));
        QCOMPARE(f->model().state().threadCount, 0);
        // The end of the last run does not by itself ask the program to quit.
        QCOMPARE(f->quitRequests, 0);
    }

    // Real boxes: the second opens while the first is still waiting, and
    // each answer reaches the run that asked.
    void twoRunsAskingAtOnceAreBothAnswered() {
        const std::string yes = f->sandbox.file("yes/a.txt", "abc\n");
        const std::string no = f->sandbox.file("no/b.txt", "abc\n");
        f->action("&UPPERCASE")->trigger();
        // Removes the injected answers, so real message boxes open and the timer below has to
        // click them.
        window().boxes().setAnswerer({});
        std::size_t mostOpen = 0;
        QStringList asked;
        QTimer user;
        // Plays the user. A timer is needed because each open box runs an event loop of its own,
        // and timers still fire inside it.
        connect(&user, &QTimer::timeout, this, [&] {
            std::size_t open = 0;
            for (QWidget* widget : QApplication::topLevelWidgets())
                open += qobject_cast<QMessageBox*>(widget) && widget->isVisible();
            mostOpen = std::max(mostOpen, open);
            // Only the box on top can be clicked. Until the first answer this returns unless two
            // boxes are open; after it `asked` is no longer empty, so the one box left is answered
            // as well.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The user waits for both before answering the one on top.
            if (!box || (asked.isEmpty() && open < 2)) return;
            asked.push_back(box->text());
            // The answer depends on the path in the text, not on which box came up first, so an
            // answer delivered to the wrong run would show in the files.
            box->button(box->text().contains("/yes/") ? QMessageBox::Yes : QMessageBox::No)
                ->click();
        });
        user.start(20);
        for (const char* folder : {"yes/*.txt", "no/*.txt"}) {
            f->model().startRun({f->sandbox.path(folder)}, chains(),
                                RunOptions{.promptEachFile = true});
        }
        QTRY_COMPARE(runs().runsEnded(), 2);
        QCOMPARE(mostOpen, std::size_t{2});
        QCOMPARE(asked.size(), 2);
        QCOMPARE(readFile(yes), std::string("ABC\n"));
        QCOMPARE(readFile(no), std::string("abc\n"));
        // Run 0 was started on the yes folder and run 1 on the no folder, so the counts show which
        // run received which answer.
        QCOMPARE(labelText(progress(0), "processedCount"), QString("1"));
        QCOMPARE(labelText(progress(0), "skippedCount"), QString("0"));
        QCOMPARE(labelText(progress(1), "processedCount"), QString("0"));
        QCOMPARE(labelText(progress(1), "skippedCount"), QString("1"));
    }

    void clipboardConvertsTheClipboardText() {
        QApplication::clipboard()->setText("mixed Case");
        f->action("&UPPERCASE")->trigger();
        QTest::mouseClick(window().clipboardButton, Qt::LeftButton);
        QTRY_COMPARE(runs().runsEnded(), 1);
        QCOMPARE(QApplication::clipboard()->text(), QString("MIXED CASE"));
        QCOMPARE(window().statusText->text(), QString("Clipboard processing done."));
        QCOMPARE(f->model().state().threadCount, 0);
        QVERIFY(window().clipboardButton->isEnabled());
        QVERIFY(window().beginButton->isEnabled() == f->model().buttons().beginEnabled);
        // A clipboard run opens no progress window; it shows itself only through the status text
        // and the button.
        QVERIFY(runs().progressWindows().empty());
        VIEWS_AGREE(*f);
    }

    void theClipboardButtonIsOffWhileTheRunGoesOnAndBackOnEveryPath_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("done") << false;
        QTest::newRow("a stage fails") << true;
    }

    void theClipboardButtonIsOffWhileTheRunGoesOnAndBackOnEveryPath() {
        QFETCH(bool, fails);
        QApplication::clipboard()->setText("mixed Case");
        f->action("&UPPERCASE")->trigger();
        Gate gate;
        // Takes a finished chain where startRun takes a factory. The hook sits at 0, so even this
        // short text stops at the gate.
        f->model().startClipboardRun(std::make_unique<WorkerHook>(
            0,
            [&] {
                gate.waitHere();
                // Thrown on the worker after the gate opens, so the failure comes from inside a
                // running conversion. Its text has to arrive unchanged in the error box.
                if (fails) throw std::runtime_error("the stage gave up");
            },
            assembleChain(f->model().filterList().entries(), BuildContext{})));
        QTRY_VERIFY(gate.reached);
        QCOMPARE(window().statusText->text(), QString("Processing clipboard"));
        QVERIFY(!window().clipboardButton->isEnabled());
        gate.released = true;
        QTRY_COMPARE(runs().runsEnded(), 1);
        QVERIFY(window().clipboardButton->isEnabled());
        if (fails) {
            QCOMPARE(f->boxes.size(), std::size_t{1});
            QCOMPARE(f->boxes[0].text, QString("the stage gave up"));
            // A failed run leaves the clipboard as it was, with no partly converted text.
            QCOMPARE(QApplication::clipboard()->text(), QString("mixed Case"));
        } else {
            QVERIFY(f->boxes.empty());
            QCOMPARE(window().statusText->text(), QString("Clipboard processing done."));
            QCOMPARE(QApplication::clipboard()->text(), QString("MIXED CASE"));
        }
    }

    void goWithNoStageSaysSoInABox() {
        f->action("&Search and replace")->trigger();  // no search text: no stage
        addFiles(f->sandbox.path("*.txt"));
        // The filter has an entry in the list, which is enough to enable Go. That it yields no
        // stage comes out only when the click builds the chain.
        QVERIFY(window().beginButton->isEnabled());
        QTest::mouseClick(window().beginButton, Qt::LeftButton);
        QCOMPARE(f->boxes.size(), std::size_t{1});
        QCOMPARE(f->boxes[0].kind, BoxRequest::Kind::error);
        QCOMPARE(f->boxes[0].text, QString("No filters specified"));
        QCOMPARE(f->model().state().threadCount, 0);
        QVERIFY(runs().progressWindows().empty());
    }

    void aStartWithQuitEndsTheProgramAfterItsRun() {
        const std::string input = f->sandbox.file("notes/a.txt", "one\r\ntwo\r\n");
        // Returns while the run is still going. The end of the run is handled by the event loop,
        // so the quit cannot have been requested by the next lines.
        processStartCommandLine(window(), {"/EDU", f->sandbox.path("notes/*.txt"), "/G", "/Q"});
        QVERIFY(f->model().state().interactive);
        QCOMPARE(f->quitRequests, 0);  // not before its run has ended
        QTRY_COMPARE(f->quitRequests, 1);
        // The line ends are converted in the file itself: a start from the command line with these
        // switches writes no .sWk file.
        QCOMPARE(readFile(input), std::string("one\ntwo\n"));
        QVERIFY(f->boxes.empty());
    }

    void aStartWithoutQuitKeepsTheWindowWithWhatTheCommandLineLeft() {
        const std::string input = f->sandbox.file("notes/a.txt", "one\r\n");
        // /G starts a run with what stands before it. The filter and the wildcard after it belong
        // to no run and are left for the window.
        processStartCommandLine(window(), {"/EDU", f->sandbox.path("notes/*.txt"), "/G", "/CU",
                                           f->sandbox.path("later/*.txt")});
        QTRY_COMPARE(runs().runsEnded(), 1);
        QCOMPARE(readFile(input), std::string("one\n"));
        QCOMPARE(f->quitRequests, 0);
        QVERIFY(window().isVisible());
        // The line end filter and the notes wildcard are gone from the lists, used up by the run.
        // Only what followed /G remains.
        QCOMPARE(lineTexts(*window().filtersPage->listBox),
                 QStringList({"<input>", "Convert to UPPERCASE", "<output>"}));
        QCOMPARE(lineTexts(*window().filesPage->fileList),
                 QStringList({pathToQt(f->sandbox.path("later/*.txt"))}));
        VIEWS_AGREE(*f);
    }

    void aFailureOfTheCommandLineGoesToTheStatusBarAndTheLog() {
        // Created empty beforehand, so the whole file can be compared with the one line expected.
        const std::string log = f->sandbox.file("Sieveworks.log", "");
        const std::string missing = f->sandbox.path("missing.fll");
        processStartCommandLine(window(), {"/F=" + missing});
        QVERIFY(f->boxes.empty());
        const std::string expected = "Cannot open file " + missing + " (No such file or directory)";
        QCOMPARE(window().statusText->text(), pathToQt(expected));
        QCOMPARE(readFile(log), expected + "\r\n");
        QVERIFY(f->model().state().interactive);
        // Once the command line is done, failures are boxes again.
        f->model().reporting().logError("later");
        // The later error opens a box and adds nothing to the log, which is why the log is
        // compared a second time.
        QCOMPARE(f->boxes.size(), std::size_t{1});
        QCOMPARE(readFile(log), expected + "\r\n");
    }

    // Both calls are queued before the window thread takes up the first,
    // which waits in an event loop of its own as a box does.
    void aCallThatOpensABoxHoldsBackNoCallQueuedBehindIt() {
        WindowThreadQueue queue;
        bool secondRan = false;
        bool secondRanInsideFirst = false;
        std::thread worker([&] {
            // Waits up to five seconds inside the first call, handling events meanwhile. If the
            // queue held the second call back until this one returned, secondRan would still be
            // false at the end and the flag would record that.
            queue.post(
                [&] { secondRanInsideFirst = QTest::qWaitFor([&] { return secondRan; }, 5000); });
            queue.post([&] { secondRan = true; });
        });
        // Joining before any events are handled makes sure that both calls are in the queue. This
        // works because post does not wait for its call to run.
        worker.join();
        QTRY_VERIFY(secondRan);
        // Set only when the first call returns from its inner wait, so it gets a wait of its own.
        QTRY_VERIFY(secondRanInsideFirst);
    }

    void theQueueRunsWorkersCallsOnTheWindowThreadInOrder() {
        WindowThreadQueue queue;
        const std::thread::id windowThread = std::this_thread::get_id();
        std::vector<int> seen;  // window thread only
        bool elsewhere = false;
        // Atomic because the workers add to it directly; `seen` and `elsewhere` are touched only
        // inside queued calls.
        std::atomic<int> finished{0};
        constexpr int kWorkers = 4;
        constexpr int kCalls = 200;
        std::vector<std::thread> workers;
        for (int worker = 0; worker < kWorkers; ++worker) {
            workers.emplace_back([&, worker] {
                for (int call = 0; call < kCalls; ++call) {
                    // `worker` is copied because a posted call may run after the loop has moved
                    // on. The vector needs no lock as long as the calls run on the window thread,
                    // and `elsewhere` notes any that does not.
                    const auto record = [&, worker] {
                        elsewhere |= std::this_thread::get_id() != windowThread;
                        seen.push_back(worker);
                    };
                    // Each worker alternates, making 100 calls of each kind, so both ways in are
                    // mixed under load from four threads.
                    if (call % 2 == 0) {
                        queue.invoke(record);
                    } else {
                        queue.post(record);
                    }
                }
                ++finished;
            });
        }
        // Expects 4 × 200 = 800 entries, so a lost or doubled call shows. The wait comes before
        // the joins because the window thread has to keep handling events while the workers' calls
        // depend on it.
        QTRY_COMPARE(static_cast<int>(seen.size()), kWorkers * kCalls);
        for (std::thread& worker : workers) worker.join();
        QCOMPARE(finished.load(), kWorkers);
        QVERIFY(!elsewhere);
        // On the window thread itself invoke runs the call at once.
        bool ranAtOnce = false;
        queue.invoke([&] { ranAtOnce = true; });
        QVERIFY(ranAtOnce);
    }
};

}  // namespace sieveworks::ui::test

// Supplies the program's main function for this class. The moc file is included below because the
// Q_OBJECT class is defined in a source file, not in a header.
SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::RunsTest)
#include "runs_test.moc"
