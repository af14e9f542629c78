// One copy at a time, with real processes of the desktop program over a
// sandbox of their own (runtime, settings and data folders).
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <filesystem>

#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"
#include "ui/single_instance.h"

namespace sieveworks::ui::test {

namespace {

// A copy of the program, started in the sandbox's working folder.
std::unique_ptr<QProcess> startCopy(const Sandbox& sandbox, const QStringList& arguments = {}) {
    auto program = std::make_unique<QProcess>();
    program->setWorkingDirectory(toQt(sandbox.work));
    program->start(QStringLiteral(SIEVEWORKS_PATH),
                   QStringList{"-platform", "offscreen"} + arguments);
    return program;
}

// Whether a first copy is listening for others: its socket takes a connection.
bool listening(const Sandbox& sandbox) {
    QLocalSocket probe;
    probe.connectToServer(toQt((sandbox.root / "runtime/sieveworks.socket")));
    const bool connected = probe.waitForConnected(200);
    probe.abort();
    return connected;
}

// A later copy: it must end by itself, at once and without a failure, and
// say what the running copy answered.
QString secondCopyEnds(const Sandbox& sandbox, const QStringList& arguments = {}) {
    const auto second = startCopy(sandbox, arguments);
    if (!second->waitForFinished(15000)) return "the second copy did not end";
    if (second->exitStatus() != QProcess::NormalExit || second->exitCode() != 0)
        return QString("the second copy ended with status %1").arg(second->exitCode());
    return QString::fromUtf8(second->readAllStandardError());
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

  private slots:
    void aSecondCopyBringsTheFirstForwardAndEnds() {
        const Sandbox sandbox;
        const auto first = startCopy(sandbox);
        QTRY_VERIFY_WITH_TIMEOUT(listening(sandbox), 15000);
        QVERIFY(secondCopyEnds(sandbox).contains(
            "Sieveworks is already running; its window was brought forward."));
        QCOMPARE(first->state(), QProcess::Running);
        first->terminate();
        QVERIFY(first->waitForFinished(15000));
    }

    void aSecondCopyRunsNothingFromItsCommandLine() {
        const Sandbox sandbox;
        const std::string input = sandbox.file("letter.txt", "dear sir\n");
        const auto first = startCopy(sandbox);
        QTRY_VERIFY_WITH_TIMEOUT(listening(sandbox), 15000);
        QVERIFY(secondCopyEnds(sandbox, {"/CU", "/T", toQt(input), "/G", "/Q"})
                    .contains("already running"));
        QVERIFY(!std::filesystem::exists(input + ".sWk"));
        first->terminate();
        QVERIFY(first->waitForFinished(15000));
    }

    void theFirstStaysBehindWhileItsTitleNamesMore() {
        // A filter added by the command line marks the list: the title is
        // "Sieveworks (modified)".
        const Sandbox sandbox;
        const auto first = startCopy(sandbox, {"/CU"});
        QTRY_VERIFY_WITH_TIMEOUT(listening(sandbox), 15000);
        const QString said = secondCopyEnds(sandbox);
        QVERIFY2(said.contains("Sieveworks is already running.\n"), qPrintable(said));
        first->terminate();
        QVERIFY(first->waitForFinished(15000));
    }

    void aCopyKilledWithSigkillStopsNoLaterCopy() {
        const Sandbox sandbox;
        const auto killed = startCopy(sandbox);
        QTRY_VERIFY_WITH_TIMEOUT(listening(sandbox), 15000);
        killed->kill();  // SIGKILL: its lock file and socket stay behind
        QVERIFY(killed->waitForFinished(15000));
        QVERIFY(std::filesystem::exists(sandbox.root / "runtime/sieveworks.lock"));
        QVERIFY(std::filesystem::exists(sandbox.root / "runtime/sieveworks.socket"));

        const auto first = startCopy(sandbox);
        QTRY_VERIFY_WITH_TIMEOUT(listening(sandbox), 15000);
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(secondCopyEnds(sandbox).contains("its window was brought forward"));
        QCOMPARE(first->state(), QProcess::Running);
        first->terminate();
        QVERIFY(first->waitForFinished(15000));
    }

    void aFolderWithoutRoomForALockStopsNoCopy() {
        const Sandbox sandbox;
        sandbox.root.file("a-file", "");
        const SingleInstance first(toQt(sandbox.root / "a-file/runtime"));
        QVERIFY(first.isFirst());
        const SingleInstance second(toQt(sandbox.root / "a-file/runtime"));
        QVERIFY(second.isFirst());
        // Where a lock can be made, the second holder is not first.
        const SingleInstance holder(toQt(sandbox.root / "runtime"));
        QVERIFY(holder.isFirst());
        QVERIFY(!SingleInstance(toQt(sandbox.root / "runtime")).isFirst());
    }
};

}  // namespace sieveworks::ui::test

SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::SingleInstanceTest)
#include "single_instance_test.moc"
