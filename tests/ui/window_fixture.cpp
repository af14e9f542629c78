/*
 * Gives each window test an environment of its own and a live main window, then compares what the
 * widgets show with what the model holds. The sandbox is a member of the fixture, so the
 * environment is already redirected when the constructor calls open() to build the window. The
 * window's boxes, dialogs, opened items and quit requests come back through callbacks into the
 * fixture's queues and records. A test fills the answer queues before it triggers an action, and
 * reads the records and disagreement() afterwards.
 */
#include "tests/ui/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>

#include "app/window_state.h"
#include "ui/qt_text.h"

namespace sieveworks::ui::test {

// The root folder is declared ahead of the path strings, so it exists when they are built from it.
Sandbox::Sandbox()
    : work(root / "work"), translations(root / "translations"), documents(root / "program files/") {
    previousDirectory_ = std::filesystem::current_path().string();
    for (const char* folder :
         {"home", "config", "data", "runtime", "work", "translations", "program files"}) {
        std::filesystem::create_directories(root / folder);
    }
    // The XDG rules want the runtime folder open to its owner alone. This call replaces the mode,
    // so any group and other bits go.
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    for (const auto& [variable, folder] :
         std::vector<std::pair<std::string, std::string>>{{"HOME", "home"},
                                                          {"XDG_CONFIG_HOME", "config"},
                                                          {"XDG_DATA_HOME", "data"},
                                                          {"XDG_RUNTIME_DIR", "runtime"}}) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. An
        // unset variable is kept as nullopt, distinct from one set to an empty text.
        const char* old = std::getenv(variable.c_str());
        saved_.emplace_back(variable, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(variable.c_str(), (root / folder).c_str(), 1);
    }
    std::filesystem::current_path(work);
}

Sandbox::~Sandbox() {
    // The error_code overload reports failure without throwing, so the variables are still put
    // back if the previous folder has gone.
    std::error_code ignored;
    std::filesystem::current_path(previousDirectory_, ignored);
    for (const auto& [variable, value] : saved_) {
        if (value) {
            ::setenv(variable.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(variable.c_str());
        }
    }
}

std::string Sandbox::file(const std::string& name, const std::string& content) const {
    return root.file("work/" + name, content);
}

WindowFixture::WindowFixture() { open(); }

// The window goes first, while the sandbox's environment and the queues its callbacks use still
// exist.
WindowFixture::~WindowFixture() { window_.reset(); }

// Runs for the first window and again after each restart. The records and queues aren't cleared,
// so they carry on across a restart.
void WindowFixture::open() {
    quietOffscreenNotes();
    MainWindowSetup setup{SettingsStore::standard(), sandbox.translations + "/",
                          [this](const std::string& item) { opened.push_back(item); },
                          [this] { ++quitRequests; }, sandbox.documents};
    window_ = std::make_unique<MainWindow>(std::move(setup));
    // Each request is recorded before it is answered, so a test also sees the boxes it queued no
    // answer for.
    window_->boxes().setAnswerer([this](const BoxRequest& request) {
        boxes.push_back(request);
        if (boxAnswers.empty()) return Answer::Cancel;
        const Answer answer = boxAnswers.front();
        boxAnswers.pop_front();
        return answer;
    });
    window_->dialogs().setAnswerer([this](const DialogRequest& request) {
        dialogs.push_back(request);
        QStringList choice;
        if (!dialogChoices.empty()) {
            choice = dialogChoices.front();
            dialogChoices.pop_front();
        }
        // With the choices {["a"], []} queued, the first dialog returns ["a"], and the second and
        // later ones return nullopt.
        return choice.isEmpty() ? std::nullopt : std::optional<QStringList>(choice);
    });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void WindowFixture::restart(const std::function<void()>& meanwhile) {
    // The old window must be gone before `meanwhile` runs. Without this reset, open() would also
    // build the new window before its assignment destroyed the old one.
    window_.reset();
    if (meanwhile) meanwhile();
    open();
}

// For a button 300 wide and 20 high the click lands at (10, 10), not at the centre (150, 10) that
// mouseClick takes by default.
void WindowFixture::clickBox(QAbstractButton* button) {
    // A check box stretched by its layout takes clicks only on its box and
    // caption, not in the empty space beside them.
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(button->height() / 2, button->height() / 2));
}

bool WindowFixture::activate() {
    window_->activateWindow();
    return QTest::qWaitForWindowActive(window_.get());
}

// The search goes down through nested children, so it reaches actions owned by submenus. The first
// exact match wins.
QAction* WindowFixture::action(const QString& caption) {
    for (QAction* candidate : window_->menuBar()->findChildren<QAction*>()) {
        if (candidate->text() == caption) return candidate;
    }
    qWarning("no menu item %s", qPrintable(caption));
    return nullptr;
}

// Key events raise textEdited, which setText() would not. Delete comes first so that an empty
// `text` still clears the edit.
void WindowFixture::typeWildcard(const QString& text) {
    QLineEdit* edit = window_->filesPage->newFile;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void quietOffscreenNotes() {
    // The static initialiser runs once, however often open() calls this. A second installation
    // would return this same lambda as the earlier handler, and it would then pass messages to
    // itself.
    static const QtMessageHandler standard = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
            standard(type, context, message);
        });
}

QStringList lineTexts(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) texts.push_back(list.item(row)->text());
    return texts;
}

// Stops at the first difference, so a later one shows only once the earlier is resolved.
QString WindowFixture::disagreement() {
    MainWindow& shown = *window_;
    MainWindowModel& held = shown.model();
    const FilterListModel& filters = held.filterList();
    QStringList heldLines;
    for (int line = 0; line < filters.count(); ++line)
        heldLines.push_back(textToQt(filters.lineText(line), held.options.textEncoding));
    const FilterListBox& listBox = *shown.filtersPage->listBox;
    if (lineTexts(listBox) != heldLines) {
        return "filter lines shown: " + lineTexts(listBox).join(" | ") +
               "; held: " + heldLines.join(" | ");
    }
    // A list can keep a current row with nothing selected. With row 2 current but unselected this
    // gives -1, not 2.
    const int shownLine = listBox.selectedItems().isEmpty() ? -1 : listBox.currentRow();
    if (shownLine != filters.selected()) {
        return QString("selected line shown %1, held %2").arg(shownLine).arg(filters.selected());
    }
    QStringList heldFiles;
    for (const std::string& item : held.fileList().items()) heldFiles.push_back(pathToQt(item));
    const FileListBox& fileList = *shown.filesPage->fileList;
    if (lineTexts(fileList) != heldFiles) {
        return "files shown: " + lineTexts(fileList).join(" | ") +
               "; held: " + heldFiles.join(" | ");
    }
    if (fileList.selectedRows() != held.fileList().selection()) return "file selection differs";
    const ButtonStates& buttons = held.buttons();
    // A fixed true in the visible column means the button must not be hidden in any state.
    const struct {
        const char* name;
        QWidget* widget;
        bool visible;
        bool enabled;
    } controls[] = {
        {"Remove", shown.removeButton, buttons.removeVisible, buttons.removeEnabled},
        {"Remove All", shown.removeAllButton, buttons.removeAllVisible, buttons.removeAllEnabled},
        {"Back", shown.prevButton, true, buttons.prevEnabled},
        {"Next", shown.nextButton, true, buttons.nextEnabled},
        {"Go", shown.beginButton, true, buttons.beginEnabled},
        {"Clipboard", shown.clipboardButton, true, buttons.clipboardEnabled},
        {"View", shown.filesPage->viewButton, true, buttons.viewEnabled},
    };
    for (const auto& control : controls) {
        // isHidden() tells whether the widget itself was hidden. isVisible() would also be false
        // for View while another tab is in front.
        if (!control.widget->isHidden() != control.visible) {
            return QString("%1 shown visible %2")
                .arg(control.name)
                .arg(!control.widget->isHidden());
        }
        // isEnabled() is also false when a parent is disabled, so a disabled page shows up here.
        if (control.widget->isEnabled() != control.enabled) {
            return QString("%1 shown enabled %2")
                .arg(control.name)
                .arg(control.widget->isEnabled());
        }
    }
    if (shown.tabs->currentIndex() != static_cast<int>(held.activePage())) return "page differs";
    if (shown.filesPage->newFile->text() != pathToQt(held.filesPage().newFile())) {
        return "wildcard shown " + shown.filesPage->newFile->text();
    }
    if (!(shown.optionsPage->shown() == held.options)) return "options differ";
    // The title is worked out afresh from the file name and the changed flag, which catches a
    // title left stale after either changes.
    const std::string title =
        applicationTitle(held.state().filterListFileName, held.state().filterListChanged());
    if (shown.windowTitle() != toQt(title)) return "title shown " + shown.windowTitle();
    return {};
}

}  // namespace sieveworks::ui::test
