// The desktop program as a whole, started as a user would start it, with a
// command line, over files in a scratch folder.
#include <QProcess>
#include <QTest>
#include <filesystem>

#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"

namespace sieveworks::ui::test {

class ProgramTest : public QObject {
    Q_OBJECT

  private slots:
    void aCommandLineRunEndsTheProgramWhenAskedTo() {
        const Sandbox sandbox;
        const std::string input = sandbox.file("letter.txt", "dear sir\n");
        QProcess program;
        program.setWorkingDirectory(toQt(sandbox.work));
        program.start(QStringLiteral(SIEVEWORKS_PATH), {"-platform", "offscreen", "/CU", "/T",
                                                        toQt(sandbox.path("*.txt")), "/G", "/Q"});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(sieveworks::test::readFile(input + ".sWk"), std::string("DEAR SIR\n"));
        QCOMPARE(sieveworks::test::readFile(input), std::string("dear sir\n"));
        // It wrote its settings and its entry in the application menu, in the
        // sandbox's folders.
        QVERIFY(std::filesystem::exists(sandbox.root / "config/Marrowgate/Sieveworks.json"));
        QVERIFY(std::filesystem::exists(sandbox.root / "data/applications/sieveworks.desktop"));
    }
};

}  // namespace sieveworks::ui::test

SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::ProgramTest)
#include "program_test.moc"
