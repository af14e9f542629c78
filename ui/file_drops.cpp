/*
 * Watches the whole application's events and claims the drag enter, move and drop events of one
 * window when they carry local files, handing the dropped paths to a callback. The drag's data is
 * read afresh at each event, so nothing is kept between enter and drop.
 */
#include "ui/file_drops.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "ui/qt_text.h"

namespace sieveworks::ui {

namespace {

std::vector<std::string> localFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) paths.push_back(pathFromQt(url.toLocalFile()));
    }
    return paths;
}

}  // namespace

FileDropFilter::FileDropFilter(QWidget* window, Dropped dropped)
    : QObject(window), window_(window), dropped_(std::move(dropped)) {
    // The window takes drops where its controls take none (labels, buttons,
    // the space between them).
    window_->setAcceptDrops(true);
    qApp->installEventFilter(this);
}

FileDropFilter::~FileDropFilter() { qApp->removeEventFilter(this); }

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) return false;
    // One cast serves the three types, since Qt derives the enter and move events from QDropEvent.
    auto* drop = static_cast<QDropEvent*>(event);
    const std::vector<std::string> paths = localFiles(drop->mimeData());
    // A drag without local files, such as plain text, goes on to the widget under the pointer.
    if (paths.empty()) return false;
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) dropped_(paths);
    return true;
}

}  // namespace sieveworks::ui
