// What the desktop program does as it starts and ends: its entry in the
// application menu, the desktop shortcut of the first start, "/uninstall",
// and a stop signal. Real processes where nothing must be answered, the
// start-up itself in this process where a box must be.
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "run/uninstall.h"
#include "settings/settings_store.h"
#include "tests/run/temporaries.h"
#include "tests/ui/window_fixture.h"
#include "ui/desktop_program.h"
#include "ui/qt_text.h"

namespace sieveworks::ui::test {

namespace fs = std::filesystem;
using sieveworks::test::readFile;

namespace {

// The probe asks for a real connection, since the socket's file alone proves nothing: it can
// outlive a killed program. It gives up after 200 ms and drops the connection without sending a
// byte, so a polling loop can call it repeatedly.
bool listening(const Sandbox& sandbox) {
    QLocalSocket probe;
    probe.connectToServer(toQt((sandbox.root / "runtime/sieveworks.socket")));
    const bool connected = probe.waitForConnected(200);
    probe.abort();
    return connected;
}

// Starts the program, waits until its window is up and ends it with SIGTERM.
// Returns what went wrong, empty when nothing did.
QString startAndStop(const Sandbox& sandbox) {
    // The process belongs to this function. On an early return the destructor of QProcess kills a
    // program that is still running, so a failed start leaves none behind for the next test.
    QProcess program;
    program.setWorkingDirectory(toQt(sandbox.work));
    program.start(QStringLiteral(SIEVEWORKS_PATH), {"-platform", "offscreen"});
    QDeadlineTimer deadline(15000);
    // Polls until the socket answers. A program that has already exited ends the wait at once
    // instead of using up the 15 seconds.
    while (!listening(sandbox)) {
        if (deadline.hasExpired() || program.state() == QProcess::NotRunning)
            return "the program did not start";
        // qWait runs the event loop between probes, which lets QProcess notice that the program
        // has ended and update its state.
        QTest::qWait(50);
    }
    // On Unix terminate() sends SIGTERM. QProcess reports a death by signal as CrashExit and gives
    // the signal's number as the exit code, so a program that caught the signal and returned
    // normally would fail the check below.
    program.terminate();
    if (!program.waitForFinished(15000)) return "SIGTERM did not end the program";
    // It ends by the signal, as a program that was stopped.
    if (program.exitStatus() != QProcess::CrashExit || program.exitCode() != SIGTERM)
        return QString("ended with status %1").arg(program.exitCode());
    return {};
}

// Answers every message box this process shows: questions with `answer`,
// the others with OK. Keeps the texts.
class BoxAnswerer {
  public:
    // A modal box holds up its caller but runs an event loop of its own, and that loop serves this
    // timer. The answerer must therefore exist before the call that shows the boxes, and live
    // until it returns.
    explicit BoxAnswerer(QMessageBox::StandardButton answer) {
        QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            // The text is kept before the click, because the click closes the box. The list thus
            // has the texts in the order the boxes came up.
            texts.push_back(box->text());
            QAbstractButton* button = box->button(answer);
            if (!button) button = box->button(QMessageBox::Ok);
            if (button) button->click();
        });
        // The first look comes 20 ms after the event loop runs, and a later box is met by a later
        // tick.
        timer_.start(20);
    }
    QStringList texts;

  private:
    QTimer timer_;
};

}  // namespace

// Tests that need no answer run the program as a process through its start, socket and SIGTERM.
// The uninstall tests call runDesktopProgram here, because the timer of BoxAnswerer cannot reach a
// box of another process. Each test makes its own Sandbox, so the files one test leaves do not
// decide what another sees.
class StartUpTest : public QObject {
    Q_OBJECT

  private slots:
    // Goes through three starts: one without a desktop folder, one with the folder and no settings
    // file, and one with both. Only the middle one may leave a shortcut.
    void theShortcutIsMadeOnlyAtTheFirstStart() {
        const Sandbox sandbox;
        const fs::path desktop = sandbox.root / "home/Desktop";
        const fs::path shortcut = desktop / "Sieveworks.desktop";
        QVERIFY2(startAndStop(sandbox).isEmpty(), "no desktop folder");
        QVERIFY(!fs::exists(desktop));
        // The start above has written its settings. Without them the next start counts as a first
        // one again.
        fs::remove(sandbox.root / "config/Marrowgate/Sieveworks.json");

        fs::create_directories(desktop);
        const QString first = startAndStop(sandbox);
        QVERIFY2(first.isEmpty(), qPrintable(first));
        QVERIFY(fs::exists(shortcut));
        // The shortcut names the program by its resolved path, so the build path is resolved too
        // before comparing. The quotes and the line end in the search make sure the whole value
        // matches, not just its beginning.
        const std::string program = fs::canonical(SIEVEWORKS_PATH).string();
        QVERIFY(readFile(shortcut).find("Exec=\"" + program + "\"\n") != std::string::npos);
        // The stop signal still let it write its settings: the next start
        // is not a first start.
        QVERIFY(fs::exists(sandbox.root / "config/Marrowgate/Sieveworks.json"));
        // With the old shortcut gone, finding one after the next start could only mean that a
        // later start makes it again.
        fs::remove(shortcut);
        QVERIFY(startAndStop(sandbox).isEmpty());
        QVERIFY(!fs::exists(shortcut));
    }

    void everyStartWritesTheUninstallEntry() {
        const Sandbox sandbox;
        const fs::path entry = sandbox.root / "data/applications/sieveworks.desktop";
        QVERIFY(startAndStop(sandbox).isEmpty());
        const std::string program = fs::canonical(SIEVEWORKS_PATH).string();
        // The expected text comes from the program's own function, so this shows that the entry
        // was written whole. The icon line is then checked against a literal, with a line end on
        // both sides so that it must be a complete line.
        QCOMPARE(readFile(entry), uninstallEntryText("Sieveworks", program));
        QVERIFY(readFile(entry).find("\nIcon=sieveworks\n") != std::string::npos);
        // The second start finds settings from the first. The entry coming back shows that, unlike
        // the shortcut, it does not depend on a first start.
        fs::remove(entry);
        QVERIFY(startAndStop(sandbox).isEmpty());
        QVERIFY(fs::exists(entry));
        // The test needs desktop-file-validate on the PATH: if the shell cannot find it, the
        // result is not 0 and the check fails. The quotes keep a path with spaces in one piece.
        const std::string validate = "desktop-file-validate '" + entry.string() + "'";
        QCOMPARE(std::system(validate.c_str()), 0);
    }

    void aStopSignalCancelsTheRunsAndEndsTheProgramByIt() {
        const Sandbox sandbox;
        // The sample line has 20 bytes, so the loop stops after 3,355,444 lines with 67,108,880
        // bytes, the first multiple of 20 that reaches 64 MiB.
        std::string original;
        while (original.size() < (64u << 20)) original += "line of sample text\n";
        const std::string path = sandbox.file("big.txt", original);
        QProcess program;
        program.setWorkingDirectory(toQt(sandbox.work));
        // Many filters, so that the run is still under way when the signal
        // comes; the original is to be replaced.
        program.start(QStringLiteral(SIEVEWORKS_PATH),
                      {"-platform", "offscreen", "/CU", "/CL", "/CT", "/CI", "/CS", "/WW30", "/TS8",
                       "/ST8", "/AL1,1", "/DW", toQt(path), "/G"});
        QDeadlineTimer deadline(60000);
        bool underWay = false;
        while (!underWay && !deadline.hasExpired() && program.state() != QProcess::NotRunning) {
            // Output first grows in a temporary file. Waiting until one exceeds 100,000 bytes
            // ensures that there is converted text to keep when the signal arrives.
            for (const std::string& partial : sieveworks::test::temporariesIn(sandbox.root)) {
                if (fs::file_size(partial) > 100000) underWay = true;
            }
            QTest::qWait(5);
        }
        QVERIFY2(underWay, "the run never got under way, or ended before the signal");
        program.terminate();
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        QCOMPARE(program.exitCode(), SIGTERM);
        QVERIFY2(readFile(path) == original, "the original is kept");
        // The partial output must have left its temporary name; the next check finds it beside the
        // original with ".sWk" added.
        QVERIFY(sieveworks::test::temporariesIn(sandbox.root).empty());
        const std::uintmax_t part = fs::file_size(path + ".sWk");
        QVERIFY2(part > 100000, "the converted part is kept beside it");
        QVERIFY(fs::exists(sandbox.root / "config/Marrowgate/Sieveworks.json"));
    }

    void uninstallAnsweredYesRemovesTheEntryAndTheSettings() {
        const Sandbox sandbox;
        // Without a desktop folder no start makes a shortcut, and the last check of this test
        // would prove nothing.
        fs::create_directories(sandbox.root / "home/Desktop");
        const BoxAnswerer boxes(QMessageBox::Yes);
        StopSignals stopSignals;
        // The two uninstall tests spell the switch differently, so its letter case must not
        // matter.
        QCOMPARE(runDesktopProgram(*qApp, {"/Uninstall"}, stopSignals), 0);
        // Comparing the whole list checks the order and that no further box came up. The closing
        // message is answered with OK when it has no Yes button.
        QCOMPARE(boxes.texts,
                 QStringList({"Are you sure you wish to Uninstall Sieveworks ?",
                              "Sieveworks Uninstall Complete!\n\nPlease exit Sieveworks and then "
                              "remove the Sieveworks files from the installation directory, " +
                                  pathToQt(programFolder())}));
        QVERIFY(!fs::exists(sandbox.root / "data/applications/sieveworks.desktop"));
        QVERIFY2(!fs::exists(sandbox.root / "config/Marrowgate/Sieveworks.json"),
                 "the settings are not written back");
        QVERIFY2(!fs::exists(sandbox.root / "home/Desktop/Sieveworks.desktop"),
                 "an uninstall makes no shortcut");
    }

    void uninstallAnsweredNoKeepsEverything() {
        const Sandbox sandbox;
        const BoxAnswerer boxes(QMessageBox::No);
        StopSignals stopSignals;
        // Declining is not a failure, so the result is 0 here as well.
        QCOMPARE(runDesktopProgram(*qApp, {"/UNINSTALL"}, stopSignals), 0);
        QCOMPARE(boxes.texts, QStringList{"Are you sure you wish to Uninstall Sieveworks ?"});
        QVERIFY(fs::exists(sandbox.root / "data/applications/sieveworks.desktop"));
        QVERIFY(fs::exists(sandbox.root / "config/Marrowgate/Sieveworks.json"));
    }
};

}  // namespace sieveworks::ui::test

// The class with Q_OBJECT is defined in this source file, so its generated moc code is included
// after it, where the full definition is known.
SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::StartUpTest)
#include "start_up_test.moc"
