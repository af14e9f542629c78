// A clipboard run under a real X display (tests/ui/under_xvfb.sh starts one):
// the text comes from another X client, and the result is there for the
// next one, through the X selection rather than Qt's own copy.
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "tests/ui/window_fixture.h"

namespace sieveworks::ui::test {

class XClipboardTest : public QObject {
    Q_OBJECT

  private slots:
    void aClipboardRunConvertsWhatAnotherProgramPutThere() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display: run through tests/ui/under_xvfb.sh");
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) QSKIP("needs xclip");
        WindowFixture f;
        const QString before = QString::fromUtf8("mixed Case, café");
        // xclip keeps serving the text in the background until another
        // client owns the clipboard.
        QProcess put;
        put.setStandardOutputFile(QProcess::nullDevice());
        put.setStandardErrorFile(QProcess::nullDevice());
        put.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"});
        QVERIFY(put.waitForStarted());
        put.write(before.toUtf8());
        put.closeWriteChannel();
        QVERIFY(put.waitForFinished());
        QTRY_COMPARE(QApplication::clipboard()->text(), before);

        f.action("&UPPERCASE")->trigger();
        QTest::mouseClick(f.window().clipboardButton, Qt::LeftButton);
        QTRY_COMPARE(f.window().runHost().runsEnded(), 1);
        QVERIFY(f.boxes.empty());

        // The window serves the selection now: its event loop must run while
        // the other client reads.
        QProcess get;
        get.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"});
        QVERIFY(get.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(get.state(), QProcess::NotRunning, 10000);
        QCOMPARE(get.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(get.readAllStandardOutput()),
                 QString::fromUtf8("MIXED CASE, CAFÉ"));
    }
};

}  // namespace sieveworks::ui::test

SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::XClipboardTest)
#include "x_clipboard_xvfb_test.moc"
