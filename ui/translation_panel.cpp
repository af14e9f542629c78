/*
 * Builds the panel's widgets and turns button clicks into translation commands. The constructor
 * only creates and lays out; no click does anything until connectCommands has stored the host,
 * boxes, dialogs and save folder and made the connections. After that the selection and
 * whole-table commands go straight to the grid and host, while load, save and reverse pass through
 * member slots that turn the expected exceptions into error boxes.
 */
#include "ui/translation_panel.h"

#include <unistd.h>

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <filesystem>

#include "filters/printable.h"
#include "ui/design_scale.h"
#include "ui/panel_texts.h"
#include "ui/qt_text.h"

namespace sieveworks::ui {

namespace {

FileDialogSetup translationDialog(std::string_view title, std::string fileName) {
    FileDialogSetup setup;
    setup.title = std::string(title);
    setup.filter = std::string(kTranslationFilter);
    setup.defaultExtension = std::string(kTranslationExtension);
    setup.fileName = std::move(fileName);
    return setup;
}

// Makes a folder ready to have a file name appended: "/a/b" becomes "/a/b/", and "/a/b/" stays as
// it is.
std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::string proposedTranslationName(const std::string& fileName, const std::string& saveFolder) {
    const std::string folder = withSlash(saveFolder);
    if (fileName.empty()) return folder;
    const std::size_t slash = fileName.rfind('/');
    // The slash is kept so that a file directly under the root gives "/" and not an empty path. A
    // name without a slash is relative, so the current directory is tested.
    const std::string fileFolder = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
    // This tests the folder, not the file. A folder that no longer exists fails too, and the
    // proposal then moves to the save folder.
    if (::access(fileFolder.c_str(), W_OK) == 0) return fileName;
    // With "/usr/share/a.tbl" and the save folder "/home/u/t", the slash is at 10, so the result
    // is "/home/u/t/a.tbl".
    return folder + (slash == std::string::npos ? fileName : fileName.substr(slash + 1));
}

// Qt's default Tab order follows the order in which the child widgets are created, so moving these
// blocks changes keyboard navigation.
TranslationPanel::TranslationPanel(QWidget* parent) : QWidget(parent) {
    const DesignScale scale(fontMetrics());
    userReplacement = new TranslationGridWidget(this);

    const auto pictureButton = [&](const ControlText& text, QStyle::StandardPixmap picture) {
        auto* button = new QToolButton(this);
        button->setIcon(style()->standardIcon(picture, nullptr, button));
        button->setStatusTip(toQt(text.hint));
        // The button shows no text, so the hint also serves as its name for screen readers.
        button->setAccessibleName(toQt(text.hint));
        const int side = scale.height(21);
        button->setMinimumSize(side, side);
        // Multiplying before dividing keeps the integer result: a side of 30 gives 20, whereas 2 /
        // 3 on its own would be 0.
        button->setIconSize(QSize(side * 2 / 3, side * 2 / 3));
        return button;
    };
    loadUserDefined = pictureButton(kLoadUserDefined, QStyle::SP_DialogOpenButton);
    saveUserDefined = pictureButton(kSaveUserDefined, QStyle::SP_DialogSaveButton);

    const auto button = [this](const ControlText& text) {
        auto* pushButton = new QPushButton(toQt(text.caption), this);
        pushButton->setStatusTip(toQt(text.hint));
        // Enter on a focused button clicks it; elsewhere Enter is the window's.
        pushButton->setAutoDefault(true);
        return pushButton;
    };
    resetTranslationButton = button(kResetTranslation);
    resetAllTranslationsButton = button(kResetAllTranslations);
    clearTranslationButton = button(kClearTranslation);
    clearAllTranslationsButton = button(kClearAllTranslations);
    invertTranslationButton = button(kInvertTranslation);

    // The pair has no parent yet; the addLayout calls below hand it to the enclosing layout, which
    // then owns it.
    const auto row = [](QWidget* left, QWidget* right) {
        auto* pair = new QHBoxLayout;
        pair->addWidget(left);
        pair->addWidget(right);
        return pair;
    };
    auto* pictures = row(loadUserDefined, saveUserDefined);
    pictures->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->addLayout(pictures);
    buttons->addLayout(row(resetTranslationButton, resetAllTranslationsButton));
    buttons->addLayout(row(clearTranslationButton, clearAllTranslationsButton));
    buttons->addWidget(invertTranslationButton);
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the grid has a stretch factor, so it takes the extra width when the panel grows.
    layout->addWidget(userReplacement, 1);
    layout->addLayout(buttons);
}

// Call this once: a second call would add further connections, and each click would run its
// command twice. Host, boxes and dialogs are kept by address and must outlive the panel's use.
void TranslationPanel::connectCommands(TranslationPanelHost& host, MessageBoxes& boxes,
                                       FileDialogs& dialogs, std::string saveFolder) {
    host_ = &host;
    boxes_ = &boxes;
    dialogs_ = &dialogs;
    saveFolder_ = std::move(saveFolder);
    TranslationGridWidget& grid = *userReplacement;
    connect(resetTranslationButton, &QPushButton::clicked, this,
            [&grid, &host] { resetSelectedTranslations(grid, host); });
    connect(resetAllTranslationsButton, &QPushButton::clicked, this,
            [&grid, &host] { resetAllTranslations(grid, host); });
    connect(clearTranslationButton, &QPushButton::clicked, this,
            [&grid, &host] { clearSelectedTranslations(grid, host); });
    connect(clearAllTranslationsButton, &QPushButton::clicked, this,
            [&grid, &host] { clearAllTranslations(grid, host); });
    connect(invertTranslationButton, &QPushButton::clicked, this,
            &TranslationPanel::reverseClicked);
    connect(loadUserDefined, &QToolButton::clicked, this, &TranslationPanel::openClicked);
    connect(saveUserDefined, &QToolButton::clicked, this, &TranslationPanel::saveClicked);
}

void TranslationPanel::openClicked() {
    const auto chosen = dialogs_->openFiles(translationDialog(kOpenTranslationTitle, ""));
    // Cancelling and an empty selection both leave the table alone; of several files only the
    // first is loaded.
    if (!chosen || chosen->empty()) return;
    try {
        openTranslation(chosen->front(), *userReplacement, *host_);
    } catch (const TranslationFileError& error) {
        boxes_->showError(error.what());
    }
}

void TranslationPanel::saveClicked() {
    const TUserObject* entry = host_->selectedUserObject();
    // Without a selected entry there is nothing to save, so no folder is made and no dialog opens.
    if (!entry) return;
    std::error_code ignored;
    // The folder is made before the dialog opens so that a proposal inside it can exist. A failure
    // is ignored here, and the user can still choose another place.
    std::filesystem::create_directories(saveFolder_, ignored);
    const auto chosen = dialogs_->saveFile(translationDialog(
        kSaveTranslationTitle, proposedTranslationName(entry->fileName, saveFolder_)));
    if (!chosen) return;
    try {
        saveTranslation(*chosen, *userReplacement, *host_);
    } catch (const TranslationFileError& error) {
        boxes_->showError(error.what());
    }
}

void TranslationPanel::reverseClicked() {
    try {
        reverseTranslation(*userReplacement, *host_);
    } catch (const ConversionError& error) {
        boxes_->showError(error.what());
    }
}

}  // namespace sieveworks::ui
