#include "ui/print_dialogs.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QPushButton>

namespace sieveworks::ui {

std::unique_ptr<QPrintDialog> makePrintDialog(const PrintDialogRequest& request, QPrinter& printer,
                                              QWidget* parent) {
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    // The report is printed whole: no page range, selection or current page.
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (request.kind == PrintDialogRequest::Kind::setup) {
        dialog->setWindowTitle(QStringLiteral("Printer setup"));
        // Setup prints nothing: its confirming button must not say "Print".
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
            if (QPushButton* confirm = buttons->button(QDialogButtonBox::Ok)) {
                confirm->setText(QStringLiteral("OK"));
                confirm->setIcon(QIcon());
            }
        }
    }
    return dialog;
}

bool PrintDialogs::choose(const PrintDialogRequest& request, QPrinter& printer) {
    if (answerer_) return answerer_(request, printer);
    return makePrintDialog(request, printer, parent_)->exec() == QDialog::Accepted;
}

}  // namespace sieveworks::ui
