// The window's open and save dialogs: Qt's own file dialog (never the
// desktop's native one, whose filters and hidden-file rules differ), showing
// dot files, with the filters of dialog_filter.h.
//
// An open dialog takes only existing files that are not read-only (no write
// permission bit set); a save dialog asks before a file is overwritten and
// takes only a name whose folder exists. A refused choice keeps the dialog
// open with a message, as a refused typed name would.
//
// For tests, an answerer stands in for the user: it gets the request the
// dialog would be shown with and answers with the chosen paths, or nothing
// for Cancel. Its choice goes through the same checks; a refused choice is
// put to it again with the refusal filled in.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/front_end.h"
#include "ui/dialog_filter.h"

namespace sieveworks::ui {

struct DialogRequest {
    enum class Kind { open, save };
    Kind kind = Kind::open;
    QString title;
    std::vector<NameFilter> filters;
    QString defaultSuffix;  // without its dot, as QFileDialog takes it
    QString fileName;       // the name the dialog starts with; ending in "/", its folder
    bool allowMultiple = false;
    QString refusal;  // why the last choice was refused; empty at first
};

using DialogAnswerer = std::function<std::optional<QStringList>(const DialogRequest&)>;

DialogRequest dialogRequest(const FileDialogSetup& setup, DialogRequest::Kind kind);

// Why `files` cannot be taken, or an empty text. A save name without a suffix
// gets the default suffix first, as the dialog adds it.
QString refusalOf(const DialogRequest& request, const QStringList& files);

class FileDialog final : public QFileDialog {
    Q_OBJECT
  public:
    FileDialog(QWidget* parent, const DialogRequest& request);

    void accept() override;

  private:
    DialogRequest request_;
};

class QtFileDialogs final : public FileDialogs {
  public:
    explicit QtFileDialogs(QWidget* parent) : parent_(parent) {}

    void setAnswerer(DialogAnswerer answerer) { answerer_ = std::move(answerer); }

    std::optional<std::vector<std::string>> openFiles(const FileDialogSetup& setup) override;
    std::optional<std::string> saveFile(const FileDialogSetup& setup) override;

  private:
    std::optional<QStringList> choose(DialogRequest request);

    QWidget* parent_;
    DialogAnswerer answerer_;
};

}  // namespace sieveworks::ui
