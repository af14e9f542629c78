// The "&Tools" and "&Help" menus of the real window, over a PATH of the
// test's own: a fake xdg-open and fake tools that write down how they were
// started, so the targets, their arguments and the status texts can be seen.
#include <signal.h>

#include <QClipboard>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"

namespace sieveworks::ui::test {

namespace fs = std::filesystem;
using sieveworks::test::readFile;

namespace {

// The record a fake program leaves: its blocked signals, its name, then one
// line per argument in brackets. Bash, because dash unblocks every signal as
// it starts and would hide an inherited mask.
const char* const kFakeProgram =
    "#!/bin/bash\n"
    "name=$(basename \"$0\")\n"
    "{ grep '^SigBlk:' /proc/self/status; echo \"$name\"\n"
    "  for argument in \"$@\"; do printf '[%s]\\n' \"$argument\"; done\n"
    "} >\"$FAKE_RECORDS/$name.tmp\" && mv \"$FAKE_RECORDS/$name.tmp\" \"$FAKE_RECORDS/$name\"\n";

}  // namespace

class ToolsAndHelpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    std::string previousPath_;
    std::string bin_;
    std::string records_;

    MainWindow& window() { return f->window(); }
    QString status() { return window().statusText->text(); }
    void putProgram(const std::string& name) {
        const std::string file = f->sandbox.root.file("bin/" + name, kFakeProgram);
        fs::permissions(file, fs::perms::owner_all);
    }
    // What the fake program `name` was started with, once it has run.
    std::string record(const std::string& name) {
        const std::string file = records_ + "/" + name;
        for (int wait = 0; wait < 300 && !fs::exists(file); ++wait) QTest::qWait(20);
        return fs::exists(file) ? readFile(file) : "(not started)";
    }
    void choose(const QString& caption) {
        QAction* item = f->action(caption);
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        item->trigger();
    }

  private slots:
    void init() {
        f = std::make_unique<WindowFixture>();
        const char* path = std::getenv("PATH");
        previousPath_ = path ? path : "";
        bin_ = f->sandbox.root / "bin";
        records_ = f->sandbox.root / "records";
        fs::create_directories(bin_);
        fs::create_directories(records_);
        // The fakes need bash (by its full path), basename, grep and mv.
        ::setenv("PATH", (bin_ + ":/usr/bin:/bin").c_str(), 1);
        ::setenv("FAKE_RECORDS", records_.c_str(), 1);
    }
    void cleanup() {
        f.reset();
        ::setenv("PATH", previousPath_.c_str(), 1);
        ::unsetenv("FAKE_RECORDS");
    }

    void theUserManualOpensThroughXdgOpenAsOneArgument() {
        putProgram("xdg-open");
        const std::string manual = f->sandbox.root.file("program files/ReadMe.Txt", "manual\n");
        QVERIFY(manual.find(' ') != std::string::npos);
        // Started with the stop signals blocked, as the program runs; the
        // started program must not inherit that.
        sigset_t stop, previous;
        sigemptyset(&stop);
        sigaddset(&stop, SIGHUP);
        sigaddset(&stop, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &stop, &previous);
        QVERIFY(f->activate());
        QTest::keyClick(&window(), Qt::Key_F1);
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        QCOMPARE(status(), "Opening document " + pathToQt(manual));
        QCOMPARE(record("xdg-open"), "SigBlk:\t0000000000000000\nxdg-open\n[" + manual + "]\n");
    }

    void eachHelpDocumentAndItsFailures() {
        putProgram("xdg-open");
        const std::string documents = f->sandbox.documents;
        const struct {
            const char* caption;
            const char* document;
        } rows[] = {{"&What's new", "WhatsNew.Txt"},
                    {"&Licence agreement", "Licence.Txt"},
                    {"Other &products", "Products.Txt"},
                    {"&Corporate modifications", "Corporat.Txt"}};
        for (const auto& row : rows) {
            const QString path = pathToQt(documents + row.document);
            choose(row.caption);
            QCOMPARE(status(), "Error: " + path + " - The specified file was not found.");
            f->sandbox.root.file(std::string("program files/") + row.document, "text\n");
            choose(row.caption);
            QCOMPARE(status(), "Opening document " + path);
            QCOMPARE(record("xdg-open"),
                     "SigBlk:\t0000000000000000\nxdg-open\n[" + documents + row.document + "]\n");
            fs::remove(records_ + "/xdg-open");
        }
        // Without xdg-open nothing can open a document.
        fs::remove(bin_ + "/xdg-open");
        choose("&Licence agreement");
        QCOMPARE(status(), "Error: " + pathToQt(documents) +
                               "Licence.Txt - There is no application associated with the given "
                               "filename extension.");
    }

    void eachToolStartsTheFirstProgramFound() {
        putProgram("pluma");
        putProgram("xed");
        choose("&Notepad");
        QCOMPARE(status(), QString("Starting application pluma"));
        QCOMPARE(record("pluma"), std::string("SigBlk:\t0000000000000000\npluma\n"));
        putProgram("libreoffice");
        choose("&Wordpad");
        QCOMPARE(status(), QString("Starting application libreoffice"));
        QCOMPARE(record("libreoffice"),
                 std::string("SigBlk:\t0000000000000000\nlibreoffice\n[--writer]\n"));
        choose("C&haracter map");
        QCOMPARE(status(), QString("Error: gucharmap - The specified file was not found."));
        QVERIFY(!fs::exists(records_ + "/xed"));
    }

    void theClipboardViewerFollowsTheClipboard() {
        QApplication::clipboard()->setText(QString::fromUtf8("d\u00e9j\u00e0 vu \U0001F600"));
        choose("&Clipboard viewer");
        QCOMPARE(status(), QString("Starting application Clipboard viewer"));
        ClipboardViewer* viewer = window().toolsAndHelp().clipboardViewer();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->text->isReadOnly());
        QCOMPARE(viewer->text->toPlainText(), QString::fromUtf8("d\u00e9j\u00e0 vu \U0001F600"));
        QCOMPARE(viewer->length->text(), QString("9 characters"));
        QApplication::clipboard()->setText("x");
        QTRY_COMPARE(viewer->text->toPlainText(), QString("x"));
        QCOMPARE(viewer->length->text(), QString("1 character"));
        // Chosen again, the same window comes forward.
        choose("&Clipboard viewer");
        QCOMPARE(window().toolsAndHelp().clipboardViewer(), viewer);
    }

    void aboutShowsTheVersion() {
        choose("&About Sieveworks...");
        QCOMPARE(f->boxes.size(), std::size_t{1});
        QCOMPARE(f->boxes[0].kind, BoxRequest::Kind::information);
        QCOMPARE(f->boxes[0].text, QString("Sieveworks v3.2"));
    }

    void theWebAndMailEntriesNeedTheirAddresses() {
        // This build sets none of the addresses.
        for (const QString& caption :
             {QString("&Sieveworks home page"), QString("&Marrowgate on the Web"),
              QString("Send &e-mail to Marrowgate support")}) {
            QAction* item = f->action(caption);
            QVERIFY(item);
            QVERIFY2(!item->isEnabled(), qPrintable(caption));
        }
    }
};

}  // namespace sieveworks::ui::test

SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::ToolsAndHelpTest)
#include "tools_and_help_test.moc"
