/*
 * Prints a report as one job and turns a failure into a sentence for the user.
 * ReportPrinter::print shows the dialog, asks for the lines only after it is confirmed, and passes
 * them to printReport, which wraps each line, places its rows and draws them, stopping at the
 * first failure. Setup and printing share one QPrinter, so what was confirmed in one dialog is
 * there for the next.
 */
#include "ui/report_printer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "platform/text_encoding.h"
#include "ui/qt_text.h"
#include "ui/report_layout.h"

namespace sieveworks::ui {

std::optional<PrintFailure> printReport(QPrinter& printer, const QStringList& lines) {
    // On every early return the painter's destructor closes the printer,
    // which ends the job with what was printed so far.
    QPainter painter;
    if (!painter.begin(&printer)) return PrintFailure{0};
    const auto failed = [&printer] { return printer.printerState() == QPrinter::Error; };
    const QFont font = painter.font();
    // Measured on the printer, so it is in the same device units as the row heights and the page
    // height.
    const qreal leading = QFontMetricsF(font, &printer).leading();
    // A printer that cannot make copies itself (a PDF file) gets them one
    // after the other, each from a page of its own.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0 && !printer.newPage()) return PrintFailure{0};
        PageFiller pages(printer.height(), leading);
        int page = 0;
        for (int at = 0; at < lines.size(); ++at) {
            const WrappedLine line(lines[at], font, &printer, printer.width());
            for (int row = 0; row < line.rowCount(); ++row) {
                const PageFiller::Spot spot = pages.place(line.rowHeight(row));
                // place() moves on by at most one page for a row, so a single newPage() catches
                // up.
                if (spot.page != page) {
                    if (!printer.newPage()) return PrintFailure{at};
                    page = spot.page;
                }
                line.drawRow(painter, row, QPointF(0, spot.top));
                if (failed()) return PrintFailure{at};
            }
        }
    }
    // The order matters: end() closes the job, and only then can the state show an error from
    // closing it. The line count as index means that every line was drawn.
    if (!painter.end() || failed()) return PrintFailure{static_cast<int>(lines.size())};
    return std::nullopt;
}

std::string printFailureMessage(const QPrinter& printer, PrintFailure failure, int lineCount) {
    QString target = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                                   : printer.printerName();
    if (target.isEmpty()) target = QStringLiteral("the printer");
    if (failure.line >= lineCount) return "Cannot finish printing the report to " + fromQt(target);
    return "Cannot print line " + std::to_string(failure.line + 1) + " of the report to " +
           fromQt(target);
}

QStringList reportToQt(const std::vector<std::string>& lines, TextEncoding encoding) {
    QStringList shown;
    for (const std::string& line : lines) {
        // Decided line by line, since one report can mix both; plain ASCII takes the UTF-8 route.
        shown.push_back(isWellFormedUtf8(line) ? toQt(line) : textToQt(line, encoding));
    }
    return shown;
}

QPrinter& ReportPrinter::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The job's name in the print queue, and the PDF file's first name.
        printer_->setDocName(QStringLiteral("Sieveworks report"));
    }
    return *printer_;
}

void ReportPrinter::print(const std::function<QStringList()>& lines) {
    QPrinter& target = printer();
    if (!dialogs_.choose({PrintDialogRequest::Kind::print}, target)) return;
    const QStringList report = lines();
    if (const std::optional<PrintFailure> failure = printReport(target, report)) {
        boxes_.showError(printFailureMessage(target, *failure, static_cast<int>(report.size())));
    }
}

void ReportPrinter::setUp() { dialogs_.choose({PrintDialogRequest::Kind::setup}, printer()); }

}  // namespace sieveworks::ui
