// What the desktop program's tests share: a sandbox of scratch folders for
// each test (home, settings, data, runtime and a working folder, all set in
// the environment), the real main window over it with its boxes and dialogs
// answered from queues, and the check that the widgets show what the model
// holds.
#pragma once

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/run/temp_dir.h"
#include "ui/main_window.h"

namespace sieveworks::ui::test {

// Sets HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR to folders of
// its own and makes its working folder current; puts everything back when it
// goes. The window's documents are looked for in a folder of its own too,
// whose name has a space.
class Sandbox {
  public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // A file in the working folder, with its folders made.
    std::string file(const std::string& name, const std::string& content) const;
    std::string path(const std::string& name) const { return work + "/" + name; }

    sieveworks::test::TempDir root;
    std::string work;
    std::string translations;
    std::string documents;  // the window's document folder, ending with "/"

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    std::string previousDirectory_;
};

class WindowFixture {
  public:
    WindowFixture();
    ~WindowFixture();

    MainWindow& window() { return *window_; }
    MainWindowModel& model() { return window_->model(); }
    // Ends the program as a user would see it end (the settings are written)
    // and starts it again over the same folders; `meanwhile` runs between.
    void restart(const std::function<void()>& meanwhile = {});
    // Raises the window for keyboard input.
    bool activate();
    // The menu item whose caption (with its "&") is `caption`; fails the
    // test when there is none.
    QAction* action(const QString& caption);
    // Clicks a check box or radio button where a user would: on its box.
    static void clickBox(QAbstractButton* button);
    // Types `text` into the wildcard edit, replacing what it shows.
    void typeWildcard(const QString& text);

    // Empty when every widget shows what the model holds; otherwise what
    // differs.
    QString disagreement();

    Sandbox sandbox;
    std::deque<Answer> boxAnswers;  // taken in turn; Cancel once used up
    std::vector<BoxRequest> boxes;
    std::deque<QStringList> dialogChoices;  // an empty choice, or none left, cancels
    std::vector<DialogRequest> dialogs;
    std::vector<std::string> opened;  // View's items
    int quitRequests = 0;

  private:
    void open();
    std::unique_ptr<MainWindow> window_;
};

// The texts of a list widget's lines.
QStringList lineTexts(const QListWidget& list);

// Drops the offscreen platform's note that it cannot pass size hints on,
// which every window raises and which says nothing about the program. Call
// it once the test run has begun: QTest installs its own handler first.
void quietOffscreenNotes();

}  // namespace sieveworks::ui::test

// Every widget shows what the model holds.
#define VIEWS_AGREE(fixture)                              \
    do {                                                  \
        const QString differs = (fixture).disagreement(); \
        QVERIFY2(differs.isEmpty(), qPrintable(differs)); \
    } while (false)

// main() for one QTest class, under the offscreen platform unless the
// environment names another, with Qt's own files in a sandbox too.
#define SIEVEWORKS_UI_TEST_MAIN(TestClass)                  \
    int main(int argc, char** argv) {                       \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) \
            qputenv("QT_QPA_PLATFORM", "offscreen");        \
        const sieveworks::ui::test::Sandbox processSandbox; \
        QApplication application(argc, argv);               \
        TestClass tests;                                    \
        return QTest::qExec(&tests, argc, argv);            \
    }
