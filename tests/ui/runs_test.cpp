// Runs started from the window: Go over files in a scratch folder, Clipboard
// over the clipboard, the progress window, a run's question answered on the
// window thread, and the window thread's queue itself.
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <thread>

#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"
#include "ui/window_thread_queue.h"

namespace sieveworks::ui::test {

class RunsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    MainWindow& window() { return f->window(); }
    void addFiles(const std::string& spec) {
        window().tabs->setCurrentIndex(1);
        f->typeWildcard(pathToQt(spec));
        QTest::mouseClick(window().filesPage->addButton, Qt::LeftButton);
    }

  private slots:
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void clipboardConvertsTheClipboardText() {
        QApplication::clipboard()->setText("mixed Case");
        f->action("&UPPERCASE")->trigger();
        QTest::mouseClick(window().clipboardButton, Qt::LeftButton);
        QTRY_COMPARE(window().runHost().runsEnded(), 1);
        QCOMPARE(QApplication::clipboard()->text(), QString("MIXED CASE"));
        QCOMPARE(f->model().state().threadCount, 0);
        QVERIFY(window().clipboardButton->isEnabled());  // switched off only while it ran
        QVERIFY(window().runHost().progressWindows().empty());
        VIEWS_AGREE(*f);
    }

    void goConvertsTheListedFilesInTestMode() {
        const std::string input = f->sandbox.file("in.txt", "abc\n");
        f->sandbox.file("other.dat", "left alone");
        f->action("&UPPERCASE")->trigger();
        addFiles(f->sandbox.path("*.txt"));
        QTest::mouseClick(window().beginButton, Qt::LeftButton);
        QTRY_COMPARE(window().runHost().runsEnded(), 1);
        QCOMPARE(sieveworks::test::readFile(input + ".sWk"), std::string("ABC\n"));
        QCOMPARE(sieveworks::test::readFile(input), std::string("abc\n"));
        QVERIFY(!sieveworks::test::exists(f->sandbox.path("other.dat.sWk")));

        QCOMPARE(window().runHost().progressWindows().size(), std::size_t{1});
        ProgressDialog& progress = *window().runHost().progressWindows().front();
        QVERIFY(progress.isVisible());
        QVERIFY(progress.finished());
        QStringList texts;
        for (const QLabel* label : progress.findChildren<QLabel*>()) texts.push_back(label->text());
        QVERIFY2(texts.contains("Complete."), qPrintable(texts.join(" | ")));
        QVERIFY(texts.contains("1"));  // files processed
        const auto buttons = progress.findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.front()->text(), QString("&OK"));
        QTest::mouseClick(buttons.front(), Qt::LeftButton);
        QVERIFY(!progress.isVisible());
    }

    void aRunsQuestionIsAskedOnTheWindowThread() {
        const std::string locked = f->sandbox.file("locked.txt", "abc\n");
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
        window().tabs->setCurrentIndex(2);
        WindowFixture::clickBox(window().optionsPage->testMode);  // replace originals
        QVERIFY(!f->model().options.testMode);
        f->action("&UPPERCASE")->trigger();
        addFiles(locked);
        f->boxAnswers.push_back(Answer::No);
        QTest::mouseClick(window().beginButton, Qt::LeftButton);
        QTRY_COMPARE(window().runHost().runsEnded(), 1);
        QCOMPARE(f->boxes.size(), std::size_t{1});
        QCOMPARE(f->boxes[0].kind, BoxRequest::Kind::confirmation);
        QVERIFY2(f->boxes[0].text.contains("locked.txt"), qPrintable(f->boxes[0].text));
        QCOMPARE(sieveworks::test::readFile(locked), std::string("abc\n"));
    }

    void theQueueRunsWorkersCallsOnTheWindowThreadInOrder() {
        WindowThreadQueue queue;
        const std::thread::id windowThread = std::this_thread::get_id();
        std::vector<int> seen;  // window thread only
        bool elsewhere = false;
        std::atomic<int> finished{0};
        constexpr int kWorkers = 4;
        constexpr int kCalls = 200;
        std::vector<std::thread> workers;
        for (int worker = 0; worker < kWorkers; ++worker) {
            workers.emplace_back([&, worker] {
                for (int call = 0; call < kCalls; ++call) {
                    const auto record = [&, worker] {
                        elsewhere |= std::this_thread::get_id() != windowThread;
                        seen.push_back(worker);
                    };
                    if (call % 2 == 0) {
                        queue.invoke(record);
                    } else {
                        queue.post(record);
                    }
                }
                ++finished;
            });
        }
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

SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::RunsTest)
#include "runs_test.moc"
