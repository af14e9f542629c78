// The printed report on the desktop: the window's one printer, which the
// printer setup prepares for the reports that follow, and the printing of the
// report's lines on it (laid out as ui/report_layout.h says).
//
// Printing opens the printer, which starts a job, draws the lines in order
// and closes the printer, which ends the job. An output error (the printer or
// its PDF file cannot be opened, a page cannot be begun, the printer reports
// an error, the job cannot be ended) stops the report at the line it struck;
// the printer is closed on that path too, so what came before is printed, and
// the error goes to an error box. Nothing in the window changes.
#pragma once

#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "platform/utf8.h"
#include "ui/print_dialogs.h"

namespace sieveworks::ui {

// Where printing stopped: the index of the line that could not be printed,
// or the number of lines when the job could not be ended.
struct PrintFailure {
    int line;
};

// Prints `lines` on `printer` from its first page on, in the font a painter
// gets from it, as many times as the printer's copy count asks when the
// printer does not make the copies itself.
std::optional<PrintFailure> printReport(QPrinter& printer, const QStringList& lines);

// The error box's text for a failure of printing `lineCount` lines.
std::string printFailureMessage(const QPrinter& printer, PrintFailure failure, int lineCount);

// The report's lines as they are printed. The lines do not say which are
// titles and which are paths: a line that is well-formed UTF-8 (the fixed
// words, and paths as the system names them) reads as UTF-8, any other as
// text in `encoding`, as the filter list box shows a title.
QStringList reportToQt(const std::vector<std::string>& lines, TextEncoding encoding);

class ReportPrinter {
  public:
    ReportPrinter(QWidget* window, MessageBoxes& boxes) : dialogs_(window), boxes_(boxes) {}

    PrintDialogs& dialogs() { return dialogs_; }
    // Made on first use: finding the printers may ask a print server.
    QPrinter& printer();

    // "&Print...": once the user confirms the print dialog, prints the lines
    // that `lines` gives then.
    void print(const std::function<QStringList()>& lines);
    // "Printer &setup...".
    void setUp();

  private:
    std::unique_ptr<QPrinter> printer_;
    PrintDialogs dialogs_;
    MessageBoxes& boxes_;
};

}  // namespace sieveworks::ui
