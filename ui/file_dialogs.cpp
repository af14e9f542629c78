/*
 * Runs the open and save dialogs and hands back paths that passed the checks. A setup becomes a
 * DialogRequest, and choose shows it in a FileDialog or, when an answerer is set, puts it to that
 * instead. Both ways go through refusalOf, so they accept the same files. No value means the
 * choice was cancelled.
 */
#include "ui/file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/files.h"
#include "ui/qt_text.h"

namespace sieveworks::ui {

namespace {

QString withDefaultSuffix(const QString& file, const QString& suffix) {
    // With the suffix "fll", "list" becomes "list.fll" and "list.txt" stays. What follows the last
    // dot counts as a suffix, so "v1.2" stays too.
    if (suffix.isEmpty() || !QFileInfo(file).suffix().isEmpty()) return file;
    return file + QLatin1Char('.') + suffix;
}

QStringList finished(const DialogRequest& request, const QStringList& files) {
    if (request.kind == DialogRequest::Kind::open) return files;
    QStringList named;
    for (const QString& file : files)
        named.push_back(withDefaultSuffix(file, request.defaultSuffix));
    return named;
}

}  // namespace

DialogRequest dialogRequest(const FileDialogSetup& setup, DialogRequest::Kind kind) {
    DialogRequest request;
    request.kind = kind;
    request.title = toQt(setup.title);
    request.filters = parseDialogFilter(setup.filter);
    request.defaultSuffix = toQt(setup.defaultExtension);
    // The dot is added when the suffix is appended, so ".fll" is stored as "fll"; otherwise "list"
    // would become "list..fll".
    if (request.defaultSuffix.startsWith(QLatin1Char('.'))) request.defaultSuffix.remove(0, 1);
    request.fileName = pathToQt(setup.fileName);
    request.allowMultiple = kind == DialogRequest::Kind::open && setup.allowMultiple;
    return request;
}

QString refusalOf(const DialogRequest& request, const QStringList& files) {
    // Checks the names with their suffix added, as they will be returned. The first bad file
    // decides the message; an empty result means that none was refused.
    for (const QString& file : finished(request, files)) {
        const std::string path = pathFromQt(file);
        if (request.kind == DialogRequest::Kind::open) {
            if (!QFileInfo(file).isFile()) return file + QStringLiteral("\nFile not found.");
            if (isReadOnly(path)) {
                return file + QStringLiteral("\nThis file is read-only. Choose another file.");
            }
        } else if (!QFileInfo(file).absoluteDir().exists()) {
            return file + QStringLiteral("\nThe folder does not exist.");
        }
    }
    return {};
}

FileDialog::FileDialog(QWidget* parent, const DialogRequest& request)
    : QFileDialog(parent, request.title), request_(request) {
    // Set before the other properties, because Qt's own dialog is the one that runs the accept()
    // below and honours the hidden filter details.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    setFilter(filter() | QDir::Hidden);
    setNameFilters(qtNameFilters(request.filters));
    setDefaultSuffix(request.defaultSuffix);
    if (request.kind == DialogRequest::Kind::open) {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    } else {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
    }
    // A trailing slash marks a folder to start in; any other name is preselected.
    if (request.fileName.endsWith(QLatin1Char('/'))) {
        setDirectory(request.fileName);
    } else if (!request.fileName.isEmpty()) {
        selectFile(request.fileName);
    }
}

void FileDialog::accept() {
    const QString refusal = refusalOf(request_, selectedFiles());
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), refusal);
        // Returning without the base call keeps the dialog open with its selection.
        return;
    }
    QFileDialog::accept();
}

std::optional<QStringList> QtFileDialogs::choose(DialogRequest request) {
    if (!answerer_) {
        FileDialog dialog(parent_, request);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        // QFileDialog has already added the default suffix here, so finished is not needed.
        return dialog.selectedFiles();
    }
    for (;;) {
        const std::optional<QStringList> answer = answerer_(request);
        if (!answer) return std::nullopt;
        // The reason goes back to the answerer with the next question, until an answer passes or
        // there is none.
        request.refusal = refusalOf(request, *answer);
        if (request.refusal.isEmpty()) return finished(request, *answer);
    }
}

std::optional<std::vector<std::string>> QtFileDialogs::openFiles(const FileDialogSetup& setup) {
    const std::optional<QStringList> chosen =
        choose(dialogRequest(setup, DialogRequest::Kind::open));
    if (!chosen) return std::nullopt;
    std::vector<std::string> files;
    for (const QString& file : *chosen) files.push_back(pathFromQt(file));
    return files;
}

std::optional<std::string> QtFileDialogs::saveFile(const FileDialogSetup& setup) {
    const std::optional<QStringList> chosen =
        choose(dialogRequest(setup, DialogRequest::Kind::save));
    // An empty list counts as cancelled, since front() needs an element.
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    return pathFromQt(chosen->front());
}

}  // namespace sieveworks::ui
