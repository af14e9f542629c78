/*
 * Fills a read-only text box and a length label from the clipboard, once on construction and again
 * on each change the clipboard signals.
 */
#include "ui/clipboard_viewer.h"

#include <QApplication>
#include <QClipboard>
#include <QVBoxLayout>

#include "ui/design_scale.h"

namespace sieveworks::ui {

ClipboardViewer::ClipboardViewer(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QStringLiteral("Sieveworks: Clipboard viewer"));
    text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    text->setAcceptDrops(false);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    length = new QLabel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text, 1);
    layout->addWidget(length);
    const DesignScale scale(fontMetrics());
    resize(scale.width(420), scale.height(260));
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &ClipboardViewer::showClipboard);
    // dataChanged tells only of later changes, so the text already there is fetched here.
    showClipboard();
}

void ClipboardViewer::showClipboard() {
    // Content without text, such as an image alone, gives an empty string and shows as "0
    // characters".
    const QString shown = QApplication::clipboard()->text();
    text->setPlainText(shown);
    // Characters, not UTF-16 units: a character outside the BMP counts once.
    const qsizetype count = shown.toUcs4().size();
    length->setText(count == 1 ? QStringLiteral("1 character")
                               : QStringLiteral("%1 characters").arg(count));
}

}  // namespace sieveworks::ui
