// The printed report: how lines are broken and fall on pages, the report
// printed from the window to a PDF file and read back with pdftotext, the
// printer setup carrying over to the next report, and output errors.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>

#include "tests/ui/window_fixture.h"
#include "ui/print_dialogs.h"
#include "ui/qt_text.h"
#include "ui/report_layout.h"
#include "ui/report_printer.h"

namespace sieveworks::ui::test {
namespace {

// A paragraph wide enough for three or four rows on an A4 page.
QString longSentence() {
    QStringList words;
    // The numbers make each word different, so a lost or swapped word shows when the printed rows
    // are matched with the line.
    for (int word = 0; word < 40; ++word) words.push_back(QStringLiteral("word%1").arg(word));
    return words.join(QLatin1Char(' '));
}

// A path with no blank in it, far wider than a page.
QString longPath() {
    QString path;
    for (int folder = 0; folder < 30; ++folder) path += QStringLiteral("/folder%1").arg(folder);
    return path + QStringLiteral("/end.txt");
}

// The text of each page of `pdf`, as pdftotext reads it; empty when it
// cannot be read.
QStringList pdfPages(const QString& pdf) {
    QProcess reader;
    // "-layout" keeps the text in the rows it has on the page, which the row counts depend on, and
    // the last "-" sends it to standard output.
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // waitForFinished() also returns false when the program could not be started. The empty list
    // then fails the caller's check of the page count.
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) return {};
    // pdftotext ends each page with a form feed, so two pages split into three pieces, the last
    // one empty.
    QStringList pages = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().isEmpty()) pages.pop_back();  // after the last page
    return pages;
}

// The printed rows of a page, without the empty ones. The font's ligatures
// ("fi") come back as the characters they stand for.
QStringList rowsOf(const QString& page) {
    QStringList rows;
    for (const QString& row : page.split(QLatin1Char('\n'))) {
        const QString text = row.trimmed().normalized(QString::NormalizationForm_KC);
        if (!text.isEmpty()) rows.push_back(text);
    }
    return rows;
}

// Both sides of a comparison go through this, because a wrapped row loses the blank at its break
// and the spacing read back from a PDF can differ from the original.
QString withoutBlanks(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// How many printed rows each non-empty line of `lines` took, matching the
// rows in order; empty when the rows are not the lines in order.
QList<int> rowsPerLine(const QStringList& lines, const QStringList& rows) {
    QList<int> counts;
    int next = 0;
    for (const QString& line : lines) {
        const QString wanted = withoutBlanks(line);
        // An empty line leaves no row in rowsOf(), so it gets no count. The counts therefore line
        // up with the non-empty lines only.
        if (wanted.isEmpty()) continue;
        QString got;
        int taken = 0;
        // Joins rows until they are as long as the line. For "ab cd" printed as "ab" and "cd", the
        // wanted text is "abcd"; the first row gives 2 characters, the second completes 4, and the
        // count is 2.
        while (got.size() < wanted.size() && next < rows.size()) {
            got += withoutBlanks(rows[next++]);
            ++taken;
        }
        // Catches both a different text and a row that runs past the end of the line, as when two
        // lines were printed as one.
        if (got != wanted) return {};
        counts.push_back(taken);
    }
    // Rows left over mean that something was printed which is not in the report.
    if (next != rows.size()) return {};
    return counts;
}

// The top of the first word of each page of `pdf`, in points.
QList<double> firstWordTops(const QString& pdf) {
    QProcess reader;
    // "-bbox" writes markup with the box of each word instead of plain text, which gives the
    // positions that the text output lacks.
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) return {};
    const QString boxes = QString::fromUtf8(reader.readAllStandardOutput());
    QList<double> tops;
    // The piece before the first page tag is the document's head, so it is dropped.
    for (const QString& page : boxes.split(QStringLiteral("<page")).mid(1)) {
        const QRegularExpressionMatch word =
            QRegularExpression(QStringLiteral("<word xMin=\"[^\"]*\" yMin=\"([^\"]*)\""))
                .match(page);
        // A page without a word adds nothing, so the result can be shorter than the number of
        // pages; the caller checks its size before using it.
        if (word.hasMatch()) tops.push_back(word.captured(1).toDouble());
    }
    return tops;
}

// A printer whose pages after the first cannot be begun.
class FailingNewPagePrinter final : public QPrinter {
  public:
    FailingNewPagePrinter() : QPrinter(QPrinter::HighResolution) {}
    // The first page is begun by the painter and not by newPage(), so it still prints and the
    // failure comes at the first page break.
    bool newPage() override { return false; }
};

}  // namespace

// Follows a report from the menu action to a PDF file and back into text, and checks the line
// breaking and page filling on their own. The print dialogs are replaced by an answerer that sets
// up the printer as a user would, so no test waits for input.
class ReportPrinterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    // The kinds of dialog requested, in order, so that a test can tell a setup from a print and
    // notice a dialog too many.
    std::vector<PrintDialogRequest::Kind> asked;

    MainWindow& window() { return f->window(); }
    QString scratch(const QString& name) {
        return QString::fromStdString(f->sandbox.path("")) + name;
    }
    // The print dialogs are answered by `answer`, which plays the user.
    void answerDialogs(std::function<bool(QPrinter&)> answer) {
        // The answerer is kept and called later, so it holds its own copy of "answer". The
        // returned bool is the user's decision: true confirms the dialog, false cancels it.
        window().reportPrinter().dialogs().setAnswerer(
            [this, answer](const PrintDialogRequest& request, QPrinter& printer) {
                asked.push_back(request.kind);
                return answer(printer);
            });
    }
    void printToPdf(const QString& file) {
        // The file name is captured by value because the dialog is answered after this function
        // has returned.
        answerDialogs([file](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
    }
    QStringList shownReport() {
        // Uses the conversion and the encoding setting of the model, so the printed text is
        // compared with characters and not with bytes.
        return reportToQt(f->model().reportLines(), f->model().options.textEncoding);
    }
    void needPdftotext() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
    }

  private slots:
    void init() {
        f = std::make_unique<WindowFixture>();
        // Qt Test uses one object for all cases, so the kinds recorded by the case before would
        // still be here.
        asked.clear();
    }
    void cleanup() { f.reset(); }

    void aLineIsBrokenAtThePageWidthWithNothingLost_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("short") << QStringLiteral("Filter List") << false;
        QTest::newRow("words") << longSentence() << true;
        // There is no blank to break at, so this line has to be broken inside the word.
        QTest::newRow("one long word") << longPath() << true;
        QTest::newRow("wide characters") << QString(200, QChar(0x6587)) << true;
    }
    void aLineIsBrokenAtThePageWidthWithNothingLost() {
        QFETCH(QString, text);
        QFETCH(bool, wraps);
        // The image is never painted on; it serves as the device whose resolution the font is
        // measured for.
        QImage page(400, 600, QImage::Format_RGB32);
        const QFont font;
        const qreal width = 300;
        const WrappedLine line(text, font, &page, width);
        // Even an empty text has one row with a height, so an empty line of the report keeps its
        // space on the page.
        QVERIFY(line.rowCount() >= 1);
        QCOMPARE(line.rowCount() > 1, wraps);
        QString joined;
        for (int row = 0; row < line.rowCount(); ++row) {
            QVERIFY2(line.rowWidth(row) <= width, qPrintable(line.rowText(row)));
            QVERIFY(line.rowHeight(row) > 0);
            joined += line.rowText(row);
        }
        // The rows put together must give the text exactly, so the blank at a break stays in its
        // row and is not dropped.
        QCOMPARE(joined, text);
        if (text == longSentence()) {
            // Broken after whole words: every row but the last ends in a blank.
            for (int row = 0; row + 1 < line.rowCount(); ++row) {
                QVERIFY2(line.rowText(row).endsWith(QLatin1Char(' ')),
                         qPrintable(line.rowText(row)));
            }
        }
    }

    void rowsFillAPageFromTheTopAndOneThatDoesNotFitGoesOn_data() {
        QTest::addColumn<QList<qreal>>("heights");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QList<qreal>>("tops");
        // Pages 100 high, rows 2 apart.
        QTest::newRow("the last row ends at the bottom")
            << QList<qreal>{30, 30, 36} << QList<int>{0, 0, 0} << QList<qreal>{0, 32, 64};
        // One unit more reaches 64 + 37 = 101, so the third row moves to the top of page 1 and the
        // fourth follows at 37 + 2 = 39.
        QTest::newRow("a row reaching below goes to the next page")
            << QList<qreal>{30, 30, 37, 10} << QList<int>{0, 0, 1, 1} << QList<qreal>{0, 32, 0, 39};
        // The row of 150 fits on no page. It starts a new one, and as it reaches past the bottom,
        // the row after it goes to page 2.
        QTest::newRow("a row taller than a page has one of its own")
            << QList<qreal>{10, 150, 10} << QList<int>{0, 1, 2} << QList<qreal>{0, 0, 0};
        // Nothing is on page 0 yet, so moving the tall row on would only leave a blank page in
        // front of it.
        QTest::newRow("the first row stays however tall")
            << QList<qreal>{150, 10} << QList<int>{0, 1} << QList<qreal>{0, 0};
    }
    void rowsFillAPageFromTheTopAndOneThatDoesNotFitGoesOn() {
        QFETCH(QList<qreal>, heights);
        QFETCH(QList<int>, pages);
        QFETCH(QList<qreal>, tops);
        PageFiller filler(100, 2);
        QList<int> gotPages;
        QList<qreal> gotTops;
        for (const qreal height : heights) {
            // The filler remembers the page and the height used so far, so the rows have to be
            // placed in order and with one filler.
            const PageFiller::Spot spot = filler.place(height);
            gotPages.push_back(spot.page);
            gotTops.push_back(spot.top);
        }
        QCOMPARE(gotPages, pages);
        QCOMPARE(gotTops, tops);
    }

    void linesReadAsUtf8OrInTheTextEncoding_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("windows1252");
        QTest::addColumn<QString>("shown");
        const QString cafe = QStringLiteral("caf\u00e9");
        QTest::newRow("a UTF-8 path in UTF-8") << QByteArray("caf\xc3\xa9") << false << cafe;
        // Bytes that form valid UTF-8 are read as UTF-8 even when the setting is Windows-1252; the
        // two bytes must not turn into two characters.
        QTest::newRow("a UTF-8 path in Windows-1252") << QByteArray("caf\xc3\xa9") << true << cafe;
        QTest::newRow("a Windows-1252 title") << QByteArray("caf\xe9") << true << cafe;
        // The reverse case: the byte is not valid UTF-8 alone, so it is read as a single-byte
        // character although the setting says UTF-8.
        QTest::newRow("a lone byte in UTF-8") << QByteArray("caf\xe9") << false << cafe;
    }
    void linesReadAsUtf8OrInTheTextEncoding() {
        QFETCH(QByteArray, line);
        QFETCH(bool, windows1252);
        QFETCH(QString, shown);
        QCOMPARE(reportToQt({line.toStdString()},
                            windows1252 ? TextEncoding::Windows1252 : TextEncoding::Utf8),
                 QStringList{shown});
    }

    void theReportPrintsToPdfInOrderAcrossPagesWrappingLongLines() {
        needPdftotext();
        for (const char* caption : {"&Word wrap", "&Title Case"}) f->action(caption)->trigger();
        FilesPage& files = f->model().filesPage();
        files.testThenAdd(fromQt(longSentence()));
        // Enough short lines to run past the first page, which the expected count of two pages
        // depends on.
        for (int item = 0; item < 90; ++item)
            files.testThenAdd("notes/part-" + std::to_string(item));
        files.testThenAdd(pathFromQt(longPath()));
        const QString pdf = scratch(QStringLiteral("report.pdf"));
        // Has to come before the trigger, since the print dialog is answered while the action
        // runs.
        printToPdf(pdf);

        f->action(QStringLiteral("&Print..."))->trigger();

        QVERIFY(f->boxes.empty());
        QCOMPARE(asked, std::vector<PrintDialogRequest::Kind>{PrintDialogRequest::Kind::print});
        const QStringList report = shownReport();
        QVERIFY(report.contains(QStringLiteral("Word wrap (column width 80)")));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 2);
        const QStringList rows = rowsOf(pages[0]) + rowsOf(pages[1]);
        const QList<int> counts = rowsPerLine(report, rows);
        // An empty result means the printed rows are not the report's lines in order. The check
        // also protects the reads of counts[line] below.
        QVERIFY2(!counts.isEmpty(), qPrintable(rows.join(QLatin1Char('\n'))));
        // Each line one row, but the two wider than the page, which wrap.
        QStringList nonEmpty = report;
        // The counts skip empty lines, so these have to go before the two lists can share one
        // index.
        nonEmpty.removeAll(QString());
        for (int line = 0; line < nonEmpty.size(); ++line) {
            const bool wide = nonEmpty[line] == longSentence() || nonEmpty[line] == longPath();
            QVERIFY2(wide ? counts[line] > 1 : counts[line] == 1, qPrintable(nonEmpty[line]));
        }
        // The second page starts at the top, where the first did.
        const QList<double> tops = firstWordTops(pdf);
        QCOMPARE(tops.size(), 2);
        QVERIFY2(qAbs(tops[0] - tops[1]) < 0.5,
                 qPrintable(QStringLiteral("%1 and %2").arg(tops[0]).arg(tops[1])));
        VIEWS_AGREE(*f);
    }

    void printerSetupCarriesOverToTheNextReport() {
        needPdftotext();
        const QString pdf = scratch(QStringLiteral("set up.pdf"));
        printToPdf(pdf);
        f->action(QStringLiteral("Printer &setup..."))->trigger();
        QVERIFY(!QFile::exists(pdf));                   // setup prints nothing
        // This answer sets neither format nor file name. The PDF below can exist only if the
        // printer still has what the setup dialog gave it.
        answerDialogs([](QPrinter&) { return true; });  // confirmed as it stands
        f->action(QStringLiteral("&Print..."))->trigger();
        QCOMPARE(asked, (std::vector<PrintDialogRequest::Kind>{PrintDialogRequest::Kind::setup,
                                                               PrintDialogRequest::Kind::print}));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        // The first and the last line are enough to show that a whole report came out on the
        // single page.
        QCOMPARE(rowsOf(pages[0]).front(), QStringLiteral("Sieveworks"));
        QCOMPARE(rowsOf(pages[0]).back(), shownReport().back());
    }

    void aCancelledPrintDialogPrintsNothing() {
        const QString pdf = scratch(QStringLiteral("report.pdf"));
        answerDialogs([pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            // The file name is set and the dialog is cancelled all the same, so code that ignored
            // the answer would print and leave a file behind.
            return false;
        });
        f->action(QStringLiteral("&Print..."))->trigger();
        QCOMPARE(asked.size(), std::size_t{1});
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(f->boxes.empty());
    }

    void aPdfFileThatCannotBeWrittenShowsAnErrorBox() {
        const QString pdf = scratch(QStringLiteral("no such folder/report.pdf"));
        printToPdf(pdf);
        const std::vector<std::string> before = f->model().reportLines();
        const QString title = window().windowTitle();
        f->action(QStringLiteral("&Print..."))->trigger();
        // Checked before boxes[0] is read, and it also shows that the failure is reported once and
        // not for each line.
        QCOMPARE(f->boxes.size(), std::size_t{1});
        QCOMPARE(f->boxes[0].kind, BoxRequest::Kind::error);
        QCOMPARE(f->boxes[0].text, QStringLiteral("Cannot print line 1 of the report to ") + pdf);
        QVERIFY(!QFile::exists(pdf));
        // Nothing in the window changes.
        QCOMPARE(f->model().reportLines(), before);
        QCOMPARE(window().windowTitle(), title);
        VIEWS_AGREE(*f);
    }

    void aPageThatCannotBeBegunStopsTheReportAtItsLine() {
        needPdftotext();
        QStringList lines;
        // More lines than one page holds, so that a second page is asked for and refused.
        for (int line = 0; line < 200; ++line) lines.push_back(QStringLiteral("line %1").arg(line));
        FailingNewPagePrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = scratch(QStringLiteral("stopped.pdf"));
        printer.setOutputFileName(pdf);

        const std::optional<PrintFailure> failure = printReport(printer, lines);

        QVERIFY(failure);
        // "line" counts from 0 and is the first line that was not printed. It must lie after the
        // start, because page one worked, and before the end.
        QVERIFY(failure->line > 0 && failure->line < lines.size());
        QCOMPARE(printFailureMessage(printer, *failure, static_cast<int>(lines.size())),
                 "Cannot print line " + std::to_string(failure->line + 1) + " of the report to " +
                     fromQt(pdf));
        // The printer was closed: the lines before that one are in the file.
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(rowsOf(pages[0]), lines.mid(0, failure->line));
    }

    void copiesAPdfFileCannotMakeArePrintedOneAfterTheOther() {
        needPdftotext();
        const QStringList lines{QStringLiteral("Sieveworks"), QString(), QStringLiteral("last")};
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = scratch(QStringLiteral("copies.pdf"));
        printer.setOutputFileName(pdf);
        // Qt's PDF output cannot repeat pages itself, so the report has to be printed twice, each
        // copy starting on a page of its own.
        printer.setCopyCount(2);
        // An empty result means success; a failure would carry the line it stopped at.
        QVERIFY(!printReport(printer, lines));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 2);
        for (const QString& page : pages) {
            QCOMPARE(rowsOf(page),
                     (QStringList{QStringLiteral("Sieveworks"), QStringLiteral("last")}));
        }
    }

    void theDialogsOfferAPdfFileAndPrintTheWholeReport_data() {
        QTest::addColumn<bool>("setup");
        QTest::addColumn<QString>("confirm");
        QTest::newRow("print") << false << QStringLiteral("&Print");
        QTest::newRow("setup") << true << QStringLiteral("OK");
    }
    void theDialogsOfferAPdfFileAndPrintTheWholeReport() {
        QFETCH(bool, setup);
        QFETCH(QString, confirm);
        QPrinter printer;
        // Calls the dialog factory directly, since the answerer used by the other tests takes the
        // dialog's place.
        const std::unique_ptr<QPrintDialog> dialog = makePrintDialog(
            {setup ? PrintDialogRequest::Kind::setup : PrintDialogRequest::Kind::print}, printer,
            &window());
        QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        // The report is printed as a whole, so the dialog must not offer a page range or a
        // selection it could not honour.
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintSelection));
        // Uses show() and not exec(), which would wait for a user to close the dialog.
        dialog->show();
        QStringList printers;
        // The printer list is an inner widget of Qt's dialog, so the items of all its combo boxes
        // are collected instead of naming one.
        for (const QComboBox* box : dialog->findChildren<QComboBox*>()) {
            for (int item = 0; item < box->count(); ++item) printers.push_back(box->itemText(item));
        }
        QVERIFY2(printers.filter(QStringLiteral("PDF")).size() > 0,
                 qPrintable(printers.join(QStringLiteral(", "))));
        const auto* buttons = dialog->findChild<QDialogButtonBox*>();
        // Without a button box the next line would use a null pointer.
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), confirm);
    }
};

}  // namespace sieveworks::ui::test

SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::ReportPrinterTest)
#include "report_printer_test.moc"
