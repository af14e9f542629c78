#include "ui/run_host.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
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
    QApplication::clipboard()->setText(textToQt(text.substr(0, text.find('\0')), textEncoding_()));
}

ProgressDialog::ProgressDialog(QWidget* parent, ProcessingThread& run)
    : QDialog(parent),
      run_(&run),
      path_([this](std::string_view text) { return fontMetrics().horizontalAdvance(toQt(text)); },
            0) {
    setWindowTitle(toQt(kProgressTitle));
    setAttribute(Qt::WA_DeleteOnClose, false);
    const DesignScale scale(fontMetrics());
    const auto rightAligned = [this](const char* text) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    fileName_ = new QLabel(this);
    fileName_->setMinimumWidth(scale.width(289));
    processed_ = new QLabel(QStringLiteral("0"), this);
    skipped_ = new QLabel(QStringLiteral("0"), this);
    fileProgress_ = new QProgressBar(this);
    taskProgress_ = new QProgressBar(this);
    for (QProgressBar* bar : {fileProgress_, taskProgress_}) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
    }
    button_ = new QPushButton(QStringLiteral("&Cancel"), this);
    button_->setMinimumWidth(scale.width(88));
    status_ = new QLabel(this);
    status_->setFrameShape(QFrame::StyledPanel);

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
    layout->addLayout(barsAndButton);
    layout->addWidget(status_);

    connect(button_, &QPushButton::clicked, this, [this] {
        if (run_) {
            cancelRun();
        } else {
            close();
        }
    });
}

void ProgressDialog::cancelRun() {
    if (run_) run_->cancel();
}

void ProgressDialog::showStatus(const std::string& text) {
    status_->setText(pathToQt(text));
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
    run_ = nullptr;
    button_->setText(QStringLiteral("&OK"));
}

void ProgressDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    showPath();
}

void ProgressDialog::showPath() {
    path_.setWidth(fileName_->width());
    fileName_->setText(pathToQt(path_.caption()));
    fileName_->repaint();
}

ProgressView& RunHost::createProgressView(ProcessingThread& run) {
    // Windows of runs that have ended and were closed are no longer needed.
    std::erase_if(progress_, [](const std::unique_ptr<ProgressDialog>& dialog) {
        return dialog->finished() && !dialog->isVisible();
    });
    progress_.push_back(std::make_unique<ProgressDialog>(window_, run));
    ProgressDialog& dialog = *progress_.back();
    dialog.show();
    return dialog;
}

void RunHost::cancelRuns() {
    for (const std::unique_ptr<ProgressDialog>& dialog : progress_) dialog->cancelRun();
}

}  // namespace sieveworks::ui
