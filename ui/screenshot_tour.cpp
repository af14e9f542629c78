// sieveworks-screenshots FOLDER: opens the main window in a few prepared
// states (the pages, a menu, each editor panel, a run) and saves a PNG of each to
// FOLDER, for the README and for looking at the layout. Run it on a real
// display (`./dev screenshots` starts it under Xvfb), from a scratch folder and with scratch
// settings folders: it adds the files of the current folder to the file list.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "filterlist/entry_kinds.h"
#include "filterlist/eol_object.h"
#include "run/uninstall.h"
#include "settings/settings_store.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"

namespace sieveworks::ui {
namespace {

// Searches the whole widget tree under `root`, submenus included, and compares the full text, so a
// caption must carry its "&" where the menu has it. The first match wins. Null comes back after
// the message, and callers must check for it.
QAction* findAction(QWidget& root, const QString& text) {
    for (QAction* action : root.findChildren<QAction*>()) {
        if (action->text() == text) return action;
    }
    std::fprintf(stderr, "no menu item %s\n", qPrintable(text));
    return nullptr;
}

// An unknown caption is only printed and does not fail the tour. trigger() runs the command at
// once, so for a modal dialog this returns only after that dialog has closed.
void choose(MainWindow& window, const char* caption) {
    if (QAction* action = findAction(window, QString::fromUtf8(caption))) action->trigger();
}

// Waits about 300 ms in five short rounds. qWait runs the event loop, so queued work, popups and
// repaints get done in the meantime.
void settle() {
    for (int round = 0; round < 5; ++round) QTest::qWait(60);
}

// The screen, cut to `area`: popups are windows of their own, so grabbing
// the main window alone would miss an open menu.
bool save(const QRect& area, const QString& file) {
    // The grab takes what the screen shows at that moment, so pending repaints have to come first.
    settle();
    // Window 0 stands for the whole screen, which is why `area` has to be in screen coordinates,
    // as frameGeometry() of a top-level window is.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0).copy(area);
    if (!shot.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// Selects the first filter line whose text starts with `start`.
void selectLine(MainWindow& window, const QString& start) {
    // Without a match the current row stays where it was and only a message is printed.
    FilterListBox& list = *window.filtersPage->listBox;
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text().startsWith(start)) {
            list.setCurrentRow(row);
            return;
        }
    }
    std::fprintf(stderr, "no filter line %s\n", qPrintable(start));
}

// Sends key events rather than setting the text, so the control's own handling of edits runs as it
// does for a user.
void typeInto(QWidget* control, const QString& text) {
    control->setFocus();
    QTest::keyClicks(control, text);
}

// Each editor panel with a typical entry selected.
bool panelTour(MainWindow& window, const QRect& frame, const QString& folder) {
    // Adds only four of the lines selected below. The title case, line ends and line number
    // entries come from the menu commands tour() chose earlier, so this has to run before
    // previewTour() resets the list.
    for (const char* caption :
         {"&Word wrap", "Add text to start of &lines", "&Search and replace", "&New translation"}) {
        choose(window, caption);
    }
    EditorArea& area = *window.filtersPage->editorArea;
    // The pointer off the window, so no control's hint fills the status bar.
    QCursor::setPos(window.frameGeometry().bottomRight() + QPoint(20, 20));
    // `&=` does not short-circuit: after one failed picture the others are still taken, and the
    // failure is kept for the result.
    bool saved = true;
    const auto shot = [&](const char* name) {
        saved &= save(frame, folder + QStringLiteral("/panel-%1.png").arg(QLatin1String(name)));
    };

    selectLine(window, QStringLiteral("<input>"));
    shot("general");
    selectLine(window, QStringLiteral("Convert to Title Case"));
    shot("description");
    selectLine(window, QStringLiteral("Word wrap"));
    area.pnNumberPanel->numberField->setFocus();
    shot("number");
    selectLine(window, QStringLiteral("Add text to start of lines"));
    typeInto(area.pnStringPanel->stringField, QStringLiteral("> "));
    shot("text");
    selectLine(window, QStringLiteral("Add line numbers"));
    area.pnLineNumberPanel->firstLineNumber->setFocus();
    shot("line-numbers");
    selectLine(window, QStringLiteral("Search and replace"));
    typeInto(area.pnSearchPanel->searchString, QStringLiteral("colour\\009"));
    typeInto(area.pnSearchPanel->replaceString, QStringLiteral("color"));
    shot("search");
    selectLine(window, QStringLiteral("Convert End of Lines"));
    area.pnEOLPanel->convertFrom->item(4)->click();
    shot("end-of-line");
    selectLine(window, QStringLiteral("User defined translation"));
    TranslationGridWidget& grid = *area.pnUserPanel->userReplacement;
    // A row's number is its byte value. With row 60 at the top, "A" (65) stands five rows below
    // it, which brings the rows changed next into view.
    grid.scrollToItem(grid.item(60, TranslationGridWidget::kCellColumn),
                      QAbstractItemView::PositionAtTop);
    // Maps capitals to small letters: row 65 gets 65 + 97 - 65 = 97, "a", and so on to row 68,
    // "d". The key goes to the grid itself, whose edit triggers open the cell's editor.
    for (int row = 'A'; row <= 'D'; ++row) {
        grid.setCurrentCell(row, TranslationGridWidget::kCellColumn);
        typeInto(&grid, QString(QChar(row + 'a' - 'A')));
    }
    // Leaves the row of "D" first, so that its editor is done with. The range then selects rows 69
    // to 71 across all three columns.
    grid.setCurrentCell('E', TranslationGridWidget::kCellColumn);
    grid.setRangeSelected(QTableWidgetSelectionRange('E', 0, 'G', 2), true);
    shot("translation");
    return saved;
}

// The preview of a CR LF letter with tabs and trailing blanks under
// DOS-to-Unix and blanks-at-end, in its Text and its Bytes view.
bool previewTour(MainWindow& window, const QString& folder) {
    // Empties the filter list so that the preview shows the work of just the two filters added
    // here. Whatever needs the earlier entries must have run before.
    MainWindowModel& model = window.model();
    model.filterPage().resetFilterList();
    auto lineEnds = std::make_unique<TEOLObject>();
    lineEnds->convertFrom = 2;  // DOS
    lineEnds->convertTo = 0;    // Unix
    lineEnds->removeBad = true;
    model.filterPage().addFilter(std::move(lineEnds));
    model.filterPage().addDescriptionFilter(kRemoveBlanksFromEndOfLine);

    const QString letter = QDir::current().absoluteFilePath(QStringLiteral("letter.txt"));
    QFile file(letter);
    // Opened without the text flag, so the CR LF pairs below reach the file as written. A
    // letter.txt already in the current folder is overwritten.
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(
        "Dear Sir,   \r\n\r\nThank you for your letter of the 3rd.  \r\n"
        "\tItem\tQuantity\tPrice \r\n\tNails\t200\t4.50\t\r\n"
        "\tScrews\t150\t6.20\r\n\r\nYours faithfully,\r\n  J. Smith   \r\n");
    file.close();
    window.tabs->setCurrentIndex(1);
    // Deselects the files listed so far, leaving the letter as the one selected file once it has
    // been appended as the last row.
    window.filesPage->fileList->clearSelection();
    model.fileList().append(fromQt(letter));
    FileListBox& files = *window.filesPage->fileList;
    files.item(files.count() - 1)->setSelected(true);
    window.tabs->setCurrentIndex(0);

    PreviewWindow& preview = window.openPreview();
    preview.sourceButtons[0]->click();
    // Halves the main window's offset from the screen corner and adds 30: a window at (200, 100)
    // puts the preview at (130, 80).
    preview.move(window.frameGeometry().topLeft() / 2 + QPoint(30, 30));
    QCursor::setPos(preview.frameGeometry().bottomRight() + QPoint(20, 20));
    // Gives the preview up to 40 waits of 25 ms, about a second, to answer its latest request.
    // When the time runs out the picture is taken all the same.
    for (int round = 0; round < 40 && preview.preview().answered() != preview.preview().requested();
         ++round)
        QTest::qWait(25);
    bool saved = save(preview.frameGeometry(), folder + QStringLiteral("/preview.png"));
    preview.views->setCurrentIndex(1);
    saved &= save(preview.frameGeometry(), folder + QStringLiteral("/preview-bytes.png"));
    preview.close();
    return saved;
}

// A run over the listed files with a question before each: the progress
// window midway, with the third question open, and at its end.
bool runTour(MainWindow& window, const QString& folder) {
    // The click toggles, so the box is looked at first: the option has to be on for the questions
    // to come. It is clicked off again at the end.
    window.tabs->setCurrentIndex(2);
    if (!window.optionsPage->promptEachFile->isChecked())
        window.optionsPage->promptEachFile->click();
    window.tabs->setCurrentIndex(0);
    bool saved = true;
    int asked = 0;
    bool busy = false;  // saving waits in event loops of its own
    // Declared after the locals its slot captures by reference, so on each return the timer is
    // destroyed before they are.
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, &window, [&] {
        // The timer also fires inside the question box's own event loop, which is how a modal box
        // gets answered from here. With no message box open, the tick does nothing and the next
        // one looks again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (busy || !box) return;
        // One save() waits about 300 ms, long enough for several 50 ms ticks. Without this flag
        // such a tick would answer the box while it is still being photographed.
        busy = true;
        if (++asked == 3) {
            QWidget& progress = *window.runHost().progressWindows().back();
            saved &=
                save(progress.frameGeometry(), folder + QStringLiteral("/progress-midway.png"));
            saved &= save(box->frameGeometry(), folder + QStringLiteral("/question.png"));
        }
        // Yes lets the run go on to its next file, and the flag is cleared only after the click
        // has been handled.
        box->button(QMessageBox::Yes)->click();
        busy = false;
    });
    // Started before the run, so that a question opening while the click below is still being
    // handled is answered too.
    answering.start(50);
    window.beginButton->click();
    // The progress window is expected to exist by the time the click returns; everything after
    // this reads it.
    if (window.runHost().progressWindows().empty()) {
        std::fprintf(stderr, "no progress window\n");
        return false;
    }
    // Beside the question box, which opens over the main window.
    QWidget& progress = *window.runHost().progressWindows().back();
    // The loop below waits for the count of ended runs to leave 0. It waits by qWait because the
    // run's calls to the window thread need a turning event loop.
    progress.move(10, 10);
    while (window.runHost().runsEnded() == 0) QTest::qWait(20);
    answering.stop();
    // Both midway pictures are taken at the third question, so with two files listed `asked` stops
    // at 2 and the tour counts as failed.
    if (asked < 3) {
        std::fprintf(stderr, "only %d questions\n", asked);
        saved = false;
    }
    saved &= save(progress.frameGeometry(), folder + QStringLiteral("/progress-done.png"));
    progress.close();
    window.optionsPage->promptEachFile->click();
    return saved;
}

// Closes menus wherever they hang, since each popup is a top-level widget, then takes the
// highlight off the menu bar. The wait lets the screen be redrawn before the next picture.
void closeMenus(MainWindow& window) {
    for (QWidget* popup : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(popup)) popup->close();
    }
    window.menuBar()->setActiveAction(nullptr);
    settle();
}

// The print and printer setup dialogs are modal: each is saved and
// cancelled from inside its loop, so nothing is printed.
bool printDialogShots(MainWindow& window, const QString& folder) {
    bool saved = true;
    for (const auto& [caption, name] : {std::pair{"&Print...", "print-dialog"},
                                        std::pair{"Printer &setup...", "printer-setup"}}) {
        QTimer::singleShot(0, &window, [&] {
            // Queued before the command is chosen, because choose() does not return while the
            // dialog is open. The captures by reference, the loop's own names among them, hold
            // only while this runs inside that dialog's loop.
            settle();
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                saved &= save(dialog->frameGeometry(),
                              folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
                dialog->close();
            } else {
                std::fprintf(stderr, "no dialog for %s\n", caption);
                saved = false;
            }
        });
        choose(window, caption);
    }
    return saved;
}

// The order matters: entries and files added first are what runTour() and panelTour() work on, and
// previewTour() comes last because it resets the filter list. Returns 0 when every picture was
// saved, otherwise 1.
int tour(const QString& folder) {
    QDir().mkpath(folder);
    MainWindow window(MainWindowSetup{SettingsStore::standard(), programFolder(),
                                      [](const std::string&) {}, [] {}});
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    // Read once the window is exposed, when its frame is in place, and reused for later pictures,
    // so the main window must not be moved or resized during the tour.
    const QRect frame = window.frameGeometry();
    bool saved = true;

    for (const char* caption : {"End of &line characters", "&Tabs to spaces", "&Title Case",
                                "Blank &lines", "&HTML and SGML", "Add line &numbers"}) {
        choose(window, caption);
    }
    // Rows count from 0, so this is the fourth line of the list.
    window.filtersPage->listBox->setCurrentRow(3);
    window.filtersPage->listBox->setFocus();
    saved &= save(frame, folder + QStringLiteral("/filter-list.png"));

    window.tabs->setCurrentIndex(1);
    const auto type = [&](const QString& text) {
        // Selecting everything first makes the typed path replace the one before it.
        window.filesPage->newFile->selectAll();
        QTest::keyClicks(window.filesPage->newFile, text);
    };
    // Lists each .txt file of the current folder, including a letter.txt that an earlier tour left
    // there.
    for (const QString& name : QDir::current().entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        type(QDir::current().absoluteFilePath(name));
        window.filesPage->addButton->click();
    }
    // Typed but not added: the pattern is there to be seen in the field.
    type(QDir::currentPath() + QStringLiteral("/*.*"));
    // Takes the second entry, so the folder needs at least two .txt files here, and three for
    // runTour().
    window.filesPage->fileList->item(1)->setSelected(true);
    window.filesPage->fileList->setFocus();
    saved &= save(frame, folder + QStringLiteral("/files.png"));

    window.tabs->setCurrentIndex(2);
    window.optionsPage->skipBinaryChoices[1]->click();
    window.optionsPage->testMode->setFocus();
    saved &= save(frame, folder + QStringLiteral("/options.png"));

    window.tabs->setCurrentIndex(0);
    // Found by its position in the menu bar, so a menu inserted before it would shift this index
    // and those used below.
    QMenu* convert = window.menuBar()->actions().at(1)->menu();
    window.menuBar()->setActiveAction(convert->menuAction());
    settle();
    if (QAction* cases = findAction(window, QStringLiteral("&Character cAsE"))) {
        convert->setActiveAction(cases);
        // Opens the submenu at its item's right edge. The item's place is relative to the menu, so
        // the menu's screen position is added: (180, 40) in a menu at (60, 50) gives (240, 90).
        cases->menu()->popup(convert->actionGeometry(cases).topRight() +
                             convert->geometry().topLeft());
    }
    // Grows the picture to the rectangle around the window and its open menus, which may reach
    // past the frame. Hidden menus are top-level widgets too, hence the visibility test.
    QRect area = frame;
    for (QWidget* popup : QApplication::topLevelWidgets()) {
        if (popup->isVisible() && qobject_cast<QMenu*>(popup)) area |= popup->frameGeometry();
    }
    saved &= save(area, folder + QStringLiteral("/convert-menu.png"));
    closeMenus(window);

    for (const int menu : {5, 6}) {  // "&Tools" and "&Help"
        QMenu* shown = window.menuBar()->actions().at(menu)->menu();
        window.menuBar()->setActiveAction(shown->menuAction());
        settle();
        // front() needs at least one entry, so an empty menu is shown without a highlight.
        if (!shown->actions().isEmpty()) shown->setActiveAction(shown->actions().front());
        saved &= save(frame | shown->frameGeometry(),
                      folder + (menu == 5 ? QStringLiteral("/tools-menu.png")
                                          : QStringLiteral("/help-menu.png")));
        closeMenus(window);
    }

    // The About box is modal: it is saved and closed from inside its loop.
    QTimer::singleShot(0, &window, [&] {
        settle();
        if (QWidget* box = QApplication::activeModalWidget()) {
            saved &= save(box->frameGeometry(), folder + QStringLiteral("/about.png"));
            box->close();
        } else {
            std::fprintf(stderr, "no About box\n");
            saved = false;
        }
    });
    // Returns only once the queued call above has closed the box, so `saved` is settled before the
    // next step.
    choose(window, "&About Sieveworks...");

    saved &= printDialogShots(window, folder);

    // Filled before the viewer opens, so that it has text to show.
    QApplication::clipboard()->setText(
        QStringLiteral("Dear Sir,\n\nThank you for your letter of the 3rd.\n"));
    choose(window, "&Clipboard viewer");
    if (QWidget* viewer = window.toolsAndHelp().clipboardViewer()) {
        viewer->move(frame.topLeft() + QPoint(40, 40));
        saved &= save(viewer->frameGeometry(), folder + QStringLiteral("/clipboard-viewer.png"));
        viewer->close();
    }
    saved &= runTour(window, folder);
    saved &= panelTour(window, frame, folder);
    saved &= previewTour(window, folder);
    return saved ? 0 : 1;
}

}  // namespace
}  // namespace sieveworks::ui

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Checked after QApplication is made, since that takes Qt's own options out of argc:
    // "-platform xcb FOLDER" still counts as one argument.
    if (argc != 2) {
        std::fprintf(stderr, "usage: sieveworks-screenshots FOLDER\n");
        return 2;
    }
    return sieveworks::ui::tour(QString::fromLocal8Bit(argv[1]));
}
