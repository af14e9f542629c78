// The window's two printing dialogs, both Qt's print dialog over the window's
// one QPrinter: "&Print..." asks before a report is printed, "Printer
// &setup..." chooses the printer and its options for the reports to come.
// Printing to a PDF file is offered in both. The page setup dialog is not
// used: it refuses the PDF printer, which is the only one on a machine
// without a print server, and it cannot choose a printer anyway.
//
// A dialog writes what the user chose into the printer only when it is
// confirmed; cancelled, the printer stays as it was.
//
// For tests, an answerer stands in for the user: it gets the request and the
// printer, sets on the printer what the user would have chosen, and answers
// true to confirm or false to cancel. No dialog is shown.
#pragma once

#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>
#include <functional>
#include <memory>

namespace sieveworks::ui {

struct PrintDialogRequest {
    enum class Kind { print, setup };
    Kind kind = Kind::print;
};

using PrintDialogAnswerer = std::function<bool(const PrintDialogRequest&, QPrinter&)>;

// The dialog as it is shown for `request`, not yet opened.
std::unique_ptr<QPrintDialog> makePrintDialog(const PrintDialogRequest& request, QPrinter& printer,
                                              QWidget* parent);

class PrintDialogs {
  public:
    explicit PrintDialogs(QWidget* parent) : parent_(parent) {}

    void setAnswerer(PrintDialogAnswerer answerer) { answerer_ = std::move(answerer); }

    // Whether the user confirmed; only then does `printer` hold the choice.
    bool choose(const PrintDialogRequest& request, QPrinter& printer);

  private:
    QWidget* parent_;
    PrintDialogAnswerer answerer_;
};

}  // namespace sieveworks::ui
