/*
 * Turns the model's errors, questions and notices into one BoxRequest form and settles them in
 * show(), which either hands the request to an installed answerer or runs a modal QMessageBox and
 * maps the button pressed to an Answer.
 */
#include "ui/message_boxes.h"

#include <QMessageBox>

#include "ui/qt_text.h"
#include "ui/window_texts.h"

namespace sieveworks::ui {

void QtMessageBoxes::showError(const std::string& message) {
    show({BoxRequest::Kind::error, messageToQt(message)});
}

Answer QtMessageBoxes::ask(BoxKind kind, const std::string& question) {
    return show(
        {kind == BoxKind::Warning ? BoxRequest::Kind::warning : BoxRequest::Kind::confirmation,
         messageToQt(question)});
}

void QtMessageBoxes::inform(const std::string& message) {
    show({BoxRequest::Kind::information, messageToQt(message)});
}

Answer QtMessageBoxes::show(const BoxRequest& request) {
    // Errors and notices go to the answerer too, so it sees their text, although showError() and
    // inform() drop what it answers.
    if (answerer_) return answerer_(request);
    QMessageBox box(parent_);
    box.setWindowTitle(toQt(kBoxTitle));
    box.setText(request.text);
    switch (request.kind) {
        case BoxRequest::Kind::error:
            box.setIcon(QMessageBox::Critical);
            break;
        case BoxRequest::Kind::information:
            box.setIcon(QMessageBox::Information);
            break;
        case BoxRequest::Kind::confirmation:
            box.setIcon(QMessageBox::Question);
            break;
        case BoxRequest::Kind::warning:
            box.setIcon(QMessageBox::Warning);
            break;
    }
    const bool question =
        request.kind == BoxRequest::Kind::confirmation || request.kind == BoxRequest::Kind::warning;
    if (!question) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        // The callers that get here drop the result; Yes only gives the function a value to
        // return.
        return Answer::Yes;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        // With Cancel set as the escape button, exec() returns it for Escape and the close box as
        // well, so leaving a question unanswered does not count as No.
        default:
            return Answer::Cancel;
    }
}

}  // namespace sieveworks::ui
