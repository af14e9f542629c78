// The main window's message boxes over QMessageBox: an error box with OK,
// questions with Yes, No and Cancel (Escape and the close box answer Cancel),
// and an information box with OK. For tests, an answerer stands in for the
// user and no box is shown.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "app/front_end.h"

namespace sieveworks::ui {

struct BoxRequest {
    enum class Kind { error, confirmation, warning, information };
    Kind kind;
    QString text;  // line breaks as "\n"
};

// The answer to a question; ignored for the boxes with OK alone.
using BoxAnswerer = std::function<Answer(const BoxRequest&)>;

class QtMessageBoxes final : public MessageBoxes {
  public:
    explicit QtMessageBoxes(QWidget* parent) : parent_(parent) {}

    void setAnswerer(BoxAnswerer answerer) { answerer_ = std::move(answerer); }

    void showError(const std::string& message) override;
    Answer ask(BoxKind kind, const std::string& question) override;
    void inform(const std::string& message);

  private:
    Answer show(const BoxRequest& request);

    QWidget* parent_;
    BoxAnswerer answerer_;
};

}  // namespace sieveworks::ui
