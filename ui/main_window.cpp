/*
 * Builds the main window around its model and carries calls both ways: signals of the controls
 * call the model, and the model shows its state through the view methods here, such as showButtons
 * and showPage. The widgets and menus are made first, then the model, then the connections, and
 * FormCreate starts the model once the parts it was given exist. Closing asks the model first;
 * FormDestroy later cancels the runs and waits for them while model and widgets are still whole.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>

#include "ui/design_scale.h"
#include "ui/file_drops.h"
#include "ui/qt_text.h"
#include "ui/translation_folders.h"
#include "ui/window_texts.h"

namespace sieveworks::ui {

namespace {

QPushButton* bottomButton(QWidget* parent, const ControlText& text, const DesignScale& scale) {
    auto* button = new QPushButton(toQt(text.caption), parent);
    button->setStatusTip(toQt(text.hint));
    // Outside a dialog this is off by default. With it, Enter clicks the focused button; without
    // it, the key would pass up to keyPressEvent and count as enterPressed.
    button->setAutoDefault(true);
    button->setMinimumSize(scale.width(78), scale.height(25));
    return button;
}

}  // namespace

MainWindow::MainWindow(MainWindowSetup setup)
    : setup_(std::move(setup)), boxes_(this), dialogs_(this), runHost_(this, [this] {
          // The run host is made before the model, so the encoding falls back to UTF-8 until there
          // is a model to ask.
          return model_ ? model_->options.textEncoding : TextEncoding::Utf8;
      }) {
    tabs = new QTabWidget(this);
    filtersPage = new FiltersPage(tabs);
    filesPage = new FilesPageWidget(tabs);
    optionsPage = new OptionsPage(tabs);
    // The tabs must be added in the order of Page's values: connectControls and showPage cast
    // between tab index and Page without any lookup.
    tabs->addTab(filtersPage, toQt(pageCaption(Page::filtersTab)));
    tabs->addTab(filesPage, toQt(pageCaption(Page::filesTab)));
    tabs->addTab(optionsPage, toQt(pageCaption(Page::optionsTab)));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(tabs, 1);
    layout->addWidget(makeBottomPanel());
    setCentralWidget(central);

    statusText = new QLabel(this);
    statusText->setTextFormat(Qt::PlainText);
    statusText->setMinimumWidth(1);  // a long text is cut, never widens the window
    statusBar()->addWidget(statusText, 1);

    // The menus come before the model so that rebuildUserDefinedMenu has them to fill whenever the
    // model calls it. Their callbacks use model_ only when an item is chosen, by which time it is
    // set.
    menus_ = std::make_unique<MainMenus>(
        *menuBar(), [this](const MenuItem& item) { menuItemChosen(item); },
        [this](const TranslationMenuItem& item) {
            model_->filterPage().translationMenuItemClick(item);
        });

    model_ = std::make_unique<MainWindowModel>(
        FrontEnd{*this, *filtersPage->listBox, *filesPage->fileList, *filtersPage->editorArea,
                 boxes_, *this, dialogs_, runHost_},
        setup_.store);
    toolsAndHelp_ =
        std::make_unique<ToolsAndHelp>(this, model_->reporting(), boxes_, setup_.documentFolder);
    // No pointer is kept: the filter is a child of the window, and Qt deletes it with the window.
    new FileDropFilter(this, [this](const std::vector<std::string>& paths) {
        model_->filesPage().filesDropped(paths);
    });
    filtersPage->listBox->setModel(model_.get());
    filesPage->fileList->setModel(model_.get());
    filtersPage->editorArea->connectModel(*model_, boxes_, dialogs_,
                                          translationFoldersOf(setup_.translationFolder).own);
    connectControls();
    model_->FormCreate();
    placeOnScreen();
    filtersPage->listBox->setFocus();
}

MainWindow::~MainWindow() {
    // The preview reads the model and the panels: it goes first.
    preview_.reset();
    FormDestroy();
    // The model goes before the widgets do.
    filtersPage->editorArea->disconnectModel();
}

QWidget* MainWindow::makeBottomPanel() {
    const DesignScale scale(fontMetrics());
    auto* panel = new QWidget(this);
    removeButton = bottomButton(panel, kRemoveButton, scale);
    removeAllButton = bottomButton(panel, kRemoveAllButton, scale);
    prevButton = bottomButton(panel, kPrevButton, scale);
    nextButton = bottomButton(panel, kNextButton, scale);
    beginButton = bottomButton(panel, kBeginButton, scale);
    clipboardButton = bottomButton(panel, kClipboardButton, scale);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(removeButton);
    layout->addWidget(removeAllButton);
    // The stretch holds the remove buttons at the left and the others at the right, so the
    // right-hand group stays in place when showButtons hides a remove button.
    layout->addStretch(1);
    for (QPushButton* button : {prevButton, nextButton, beginButton, clipboardButton}) {
        layout->addWidget(button);
    }
    // Keeps the designed space around the buttons whatever height the style gives them. At a scale
    // of one to one, with buttons 30 high, that is 54 - 25 + 30 = 59.
    panel->setMinimumHeight(scale.height(54) - scale.height(25) +
                            removeButton->sizeHint().height());
    return panel;
}

void MainWindow::connectControls() {
    // The lambdas below keep references to the model and its files page, so the model must not be
    // replaced once they are connected.
    MainWindowModel& model = *model_;
    connect(tabs, &QTabWidget::currentChanged, this,
            [&model](int index) { model.selectPage(static_cast<Page>(index)); });
    connect(removeButton, &QPushButton::clicked, this, [&model] { model.removeButtonClick(); });
    connect(removeAllButton, &QPushButton::clicked, this,
            [&model] { model.removeAllButtonClick(); });
    connect(prevButton, &QPushButton::clicked, this, [&model] { model.prevButtonClick(); });
    connect(nextButton, &QPushButton::clicked, this, [&model] { model.nextButtonClick(); });
    connect(beginButton, &QPushButton::clicked, this,
            [&model] { model.beginButtonClick(RunButton::beginButton); });
    connect(clipboardButton, &QPushButton::clicked, this,
            [&model] { model.beginButtonClick(RunButton::clipboardButton); });

    // QTabWidget turns pages with Ctrl+Tab only while the focus is inside it;
    // these work anywhere in the window. X sends Shift+Tab as Backtab.
    const auto shortcut = [this](QKeyCombination keys, auto action) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    shortcut(Qt::CTRL | Qt::Key_Tab, [&model] { model.nextPageShortcut(); });
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, [&model] { model.previousPageShortcut(); });
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, [&model] { model.previousPageShortcut(); });

    FilesPage& files = model.filesPage();
    // textEdited reports typing but not setText, so a text put in by showWildcardText does not
    // come back to the model as an edit.
    connect(filesPage->newFile, &QLineEdit::textEdited, this,
            [&files](const QString& text) { files.setNewFile(pathFromQt(text)); });
    connect(filesPage->addButton, &QPushButton::clicked, this,
            [&files] { files.addButtonClick(); });
    connect(filesPage->browseButton, &QPushButton::clicked, this,
            [&files] { files.browseButtonClick(); });
    connect(filesPage->viewButton, &QPushButton::clicked, this, [this, &files] {
        // Looked at on each click: an opener given in the setup takes the place of the shell's.
        if (setup_.openFile) {
            files.viewButtonClick(setup_.openFile);
        } else {
            files.viewButtonClick(
                [this](const std::string& item) { toolsAndHelp_->shell().openFile(item); });
        }
    });
    connect(filesPage->loadFromFileButton, &QToolButton::clicked, this,
            [&files] { files.loadFromFileButtonClick(); });
    connect(filesPage->saveToFileButton, &QToolButton::clicked, this,
            [&files] { files.saveToFileButtonClick(); });

    connect(optionsPage, &OptionsPage::changed, this, [this, &model] {
        const TextEncoding before = model.options.textEncoding;
        // The page's options replace the model's as a whole. This must come before the lines are
        // set again, since the list box reads the encoding from the model as it converts each
        // title.
        model.options = optionsPage->shown();
        if (model.options.textEncoding == before) return;
        // The titles hold entry texts, which now read in the other encoding.
        const FilterListModel& list = model.filterList();
        for (int line = 0; line < list.count(); ++line) {
            filtersPage->listBox->lineTextChanged(line, list.lineText(line));
        }
    });
}

void MainWindow::placeOnScreen() {
    const DesignScale scale(fontMetrics());
    const QSize designed(scale.width(526), scale.height(266));
    // expandedTo takes the larger value in each direction separately: a design of 526 by 266 and a
    // size hint of 600 by 240 give 600 by 266.
    resize(designed.expandedTo(sizeHint()));
    // Centres within the available area, which leaves out space reserved by panels and docks.
    // Without a screen the position is left to the window system.
    if (const QScreen* shown = screen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindow::menuItemChosen(const MenuItem& item) {
    // Exit goes through close(), so that closeEvent puts the question to the model just as for the
    // window's close button.
    if (item.command == MenuCommand::exit) {
        close();
        return;
    }
    if (item.command == MenuCommand::print) {
        reportPrinter_.print(
            [this] { return reportToQt(model_->reportLines(), model_->options.textEncoding); });
        return;
    }
    if (item.command == MenuCommand::printerSetup) {
        reportPrinter_.setUp();
        return;
    }
    if (item.command == MenuCommand::preview) {
        openPreview();
        return;
    }
    // The commands the window handles itself have returned by now. The help commands get the next
    // chance, and what they do not take goes to the model.
    if (runHelpMenuCommand(toolsAndHelp_->commands(), item)) return;
    runMenuCommand(*model_, item);
}

PreviewWindow& MainWindow::openPreview() {
    // Made at the first request and kept until the destructor resets it, so later requests bring
    // the same preview forward.
    if (!preview_)
        preview_ = std::make_unique<PreviewWindow>(*model_, runHost_, setup_.store, this);
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
    return *preview_;
}

void MainWindow::FormDestroy() {
    // Makes a second call harmless: the runs are cancelled and the saving of settings is arranged
    // once.
    if (destroyed_) return;
    destroyed_ = true;
    // The model must outlive its runs: stop them and let them end. A window
    // closed through the model has its settings written once they have.
    model_->cancelAllRuns();
    if (!model_->closing()) {
        model_->whenRunsEnded([this] {
            if (!uninstalled_) model_->saveRegistry();
        });
    }
    // Events must go on being handled here, as a blocked window thread could not serve the runs'
    // last calls to it. WaitForMoreEvents sleeps between events instead of spinning, so the end of
    // a run has to reach this thread as an event for the loop to finish.
    while (model_->runsUnderWay() > 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void MainWindow::setTitle(const std::string& title) { setWindowTitle(toQt(title)); }

void MainWindow::showButtons(const ButtonStates& states) {
    removeButton->setVisible(states.removeVisible);
    removeButton->setEnabled(states.removeEnabled);
    removeAllButton->setVisible(states.removeAllVisible);
    removeAllButton->setEnabled(states.removeAllEnabled);
    prevButton->setEnabled(states.prevEnabled);
    nextButton->setEnabled(states.nextEnabled);
    beginButton->setEnabled(states.beginEnabled);
    clipboardButton->setEnabled(states.clipboardEnabled);
    filesPage->viewButton->setEnabled(states.viewEnabled);
}

void MainWindow::showPage(Page page) {
    // Without the blocker, currentChanged would call selectPage and report the model's own page
    // change back to it.
    const QSignalBlocker blocker(tabs);
    tabs->setCurrentIndex(static_cast<int>(page));
}

void MainWindow::showWildcardText(const std::string& text) {
    const QSignalBlocker blocker(filesPage->newFile);
    filesPage->newFile->setText(pathToQt(text));
}

void MainWindow::showOptions(const FileOptions& options) { optionsPage->showOptions(options); }

void MainWindow::bringToUser() {
    // A minimized window has to be restored; raising it would leave it minimized.
    if (isMinimized()) {
        showNormal();
    } else {
        raise();
        activateWindow();
    }
}

void MainWindow::rebuildUserDefinedMenu() {
    menus_->setTranslationItems(
        listTranslationMenu(translationFoldersOf(setup_.translationFolder)));
}

void MainWindow::requestQuit() {
    if (setup_.quit) {
        setup_.quit();
    } else {
        // quit() before the event loop runs is ignored: queue it.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

void MainWindow::setStatusText(const std::string& text) {
    statusText->setText(toQt(text));
    // Texts shown during long work on the window thread must show at once.
    statusText->repaint();
}

bool MainWindow::event(QEvent* event) {
    // QMainWindow would show the tip as a temporary status bar message, which hides statusText
    // while it stands. The model gets the tip instead, including the empty one Qt sends when the
    // pointer leaves an item.
    if (event->type() == QEvent::StatusTip) {
        model_->ShowHint(fromQt(static_cast<QStatusTipEvent*>(event)->tip()));
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Reached when the focused widget has not used the key itself. Enter on the keypad carries
    // KeypadModifier, which is masked out so that it counts as plain Enter; with Shift, Ctrl or
    // Alt the key goes on to QMainWindow.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        model_->enterPressed();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open, and the program goes on as before.
    if (model_->closeRequested() == CloseStep::stay) {
        event->ignore();
        return;
    }
    // Runs cut off by closing end before the window is destroyed
    // (FormDestroy waits for them), and the settings follow.
    event->accept();
    // A progress window still open would keep the program running.
    requestQuit();
}

}  // namespace sieveworks::ui
