/*
 * Connects a processing run to the desktop: clipboard access in the program's text encoding, and a
 * dialog that shows the run's progress. RunHost::createProgressView makes and shows a
 * ProgressDialog and returns it as the view to report to; the show methods then update it. run_
 * holds the dialog's state: while it is set the button cancels the run, and once
 * finishProgressWindow clears it the button closes the dialog. RunHost keeps the dialogs so that
 * it can cancel their runs together.
 */
#include "ui/run_host.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "run/processing_thread.h"
#include "ui/design_scale.h"
#include "ui/qt_text.h"
#include "ui/window_texts.h"

namespace sieveworks::ui {

void QtClipboard::clear() { QApplication::clipboard()->clear(); }

std::string QtClipboard::text() const {
    return textFromQt(QApplication::clipboard()->text(), textEncoding_());
}

void QtClipboard::setText(std::string_view text) {
    // The text ends at its first NUL: "ab", NUL, "cd" is set as "ab". Without a NUL, find gives
    // npos and substr keeps the whole text.
    QApplication::clipboard()->setText(textToQt(text.substr(0, text.find('\0')), textEncoding_()));
}

ProgressDialog::ProgressDialog(QWidget* parent, ProcessingThread& run)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      run_(&run),
      fileName_(new QLabel(this)),
      path_(
          [this](std::string_view text) {
              // Measures a text as showPath will show it, with the same font and conversion. The
              // width starts at 0 and is set from the label in showPath.
              return fileName_->fontMetrics().horizontalAdvance(pathToQt(text));
          },
          0) {
    setWindowTitle(toQt(kProgressTitle));
    // RunHost owns the dialog through a unique_ptr, so closing it must not delete it as well.
    setAttribute(Qt::WA_DeleteOnClose, false);
    const DesignScale scale(fontMetrics());
    const auto rightAligned = [this](const char* text) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    // The path label keeps its width whatever it shows: the caption is fitted
    // to it, never the other way round.
    fileName_->setTextFormat(Qt::PlainText);
    fileName_->installEventFilter(this);
    fileName_->setMinimumWidth(scale.width(289));
    fileName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    processed_ = new QLabel(QStringLiteral("0"), this);
    skipped_ = new QLabel(QStringLiteral("0"), this);
    for (QLabel* count : {processed_, skipped_}) count->setMinimumWidth(scale.width(89));
    fileProgress_ = new QProgressBar(this);
    taskProgress_ = new QProgressBar(this);
    for (QProgressBar* bar : {fileProgress_, taskProgress_}) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->setMinimumWidth(scale.width(241));
    }
    button_ = new QPushButton(QStringLiteral("&Cancel"), this);
    button_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    button_->setMinimumSize(scale.width(88), scale.height(25));
    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    status_->setFrameShape(QFrame::StyledPanel);
    status_->setFrameShadow(QFrame::Sunken);
    // A long status text must not widen the dialog, so the layout ignores the width it asks for.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* counts = new QGridLayout;
    counts->addWidget(rightAligned("Processing file:"), 0, 0);
    counts->addWidget(fileName_, 0, 1);
    counts->addWidget(rightAligned("Files processed:"), 1, 0);
    counts->addWidget(processed_, 1, 1);
    counts->addWidget(rightAligned("Files skipped: "), 2, 0);
    counts->addWidget(skipped_, 2, 1);
    counts->setColumnStretch(1, 1);
    auto* bars = new QGridLayout;
    bars->addWidget(new QLabel(QStringLiteral("File"), this), 0, 0);
    bars->addWidget(fileProgress_, 0, 1);
    bars->addWidget(new QLabel(QStringLiteral("Task"), this), 1, 0);
    bars->addWidget(taskProgress_, 1, 1);
    auto* barsAndButton = new QHBoxLayout;
    barsAndButton->addLayout(bars, 1);
    barsAndButton->addWidget(button_, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(counts);
    layout->addSpacing(scale.height(8));
    layout->addLayout(barsAndButton);
    layout->addStretch(1);
    layout->addWidget(status_);

    // The design's names, by which tests and screen readers find them.
    fileName_->setObjectName(QStringLiteral("filename"));
    processed_->setObjectName(QStringLiteral("processedCount"));
    skipped_->setObjectName(QStringLiteral("skippedCount"));
    fileProgress_->setObjectName(QStringLiteral("fileProgress"));
    taskProgress_->setObjectName(QStringLiteral("taskProgress"));
    button_->setObjectName(QStringLiteral("cancelButton"));
    status_->setObjectName(QStringLiteral("statusBar"));

    // run_ is tested at click time, since the same button serves both states. Cancelling does not
    // close the dialog here.
    connect(button_, &QPushButton::clicked, this, [this] {
        if (run_) {
            cancelRun();
        } else {
            close();
        }
    });
    placeOnScreen(scale);
}

void ProgressDialog::placeOnScreen(const DesignScale& scale) {
    // The design size is a minimum: where larger text makes the layout ask for more, its hint
    // wins.
    resize(QSize(scale.width(392), scale.height(157)).expandedTo(sizeHint()));
    if (const QScreen* shown = screen()) {
        QRect frame(QPoint(0, 0), size());
        // Centred in the area free of panels: in 1920 by 1080 from the origin, a 400 by 160 dialog
        // goes to 760, 460.
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Does nothing once run_ is cleared, so cancelRuns can call it on dialogs whose runs are over.
void ProgressDialog::cancelRun() {
    if (run_) run_->cancel();
}

void ProgressDialog::showStatus(const std::string& text) {
    status_->setText(pathToQt(text));
    // repaint draws at once, where setText alone would wait for the event loop. The other show
    // methods do the same.
    status_->repaint();
}

void ProgressDialog::showFileProgress(int percent) {
    fileProgress_->setValue(percent);
    fileProgress_->repaint();
}

void ProgressDialog::showProcessed(int count) {
    processed_->setText(QString::number(count));
    processed_->repaint();
}

void ProgressDialog::showSkipped(int count) {
    skipped_->setText(QString::number(count));
    skipped_->repaint();
}

void ProgressDialog::showCurrentFile(const FilePath& path, int taskPercent) {
    path_.setFileName(path.bytes());
    showPath();
    taskProgress_->setValue(taskPercent);
    taskProgress_->repaint();
}

void ProgressDialog::finishProgressWindow() {
    // Clearing the pointer is what turns a click from cancelling to closing. It must happen while
    // the run still exists, as cancelRun calls through it.
    run_ = nullptr;
    button_->setText(QStringLiteral("&OK"));
    button_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    button_->setDefault(true);
}

void ProgressDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is the Cancel button's key, as Enter is the OK button's: it
    // stops the run, and only once the run has ended does it close.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Left to QDialog, Escape would hide the dialog with the run still going.
        button_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Refitting does not set off another resize, because the label's horizontal policy ignores its
// text. The event is passed on, so the label still handles it.
bool ProgressDialog::eventFilter(QObject* watched, QEvent* event) {
    // The caption is fitted to the label's own width, whatever resized it.
    if (watched == fileName_ && event->type() == QEvent::Resize) showPath();
    return QDialog::eventFilter(watched, event);
}

void ProgressDialog::showPath() {
    // The width comes first, as the caption is fitted to it; contentsRect leaves out any frame or
    // margin.
    path_.setWidth(fileName_->contentsRect().width());
    fileName_->setText(pathToQt(path_.caption()));
    fileName_->repaint();
}

ProgressView& RunHost::createProgressView(ProcessingThread& run) {
    // Windows of runs that have ended and were closed are no longer needed.
    std::erase_if(progress_, [](const std::unique_ptr<ProgressDialog>& dialog) {
        // Both must hold: a finished dialog still open is left for the user to read, and a hidden
        // one whose run goes on may still be reported to.
        return dialog->finished() && !dialog->isVisible();
    });
    // The list holds pointers, so the reference returned stays valid when the list grows. The
    // window is also the Qt parent and deletes its children, so the dialogs must be released
    // before it goes.
    progress_.push_back(std::make_unique<ProgressDialog>(window_, run));
    ProgressDialog& dialog = *progress_.back();
    dialog.show();
    return dialog;
}

void RunHost::cancelRuns() {
    for (const std::unique_ptr<ProgressDialog>& dialog : progress_) dialog->cancelRun();
}

}  // namespace sieveworks::ui
