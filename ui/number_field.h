// A number box of the editor panels over QSpinBox, keeping the number-box
// rules of filterlist/editor_panels.h: its range, step and start value come
// from numberBoxRange, it reads as the model's rule over its text (so an
// empty text reads as the minimum, where QSpinBox would keep its last
// value), and once the user leaves it the text is corrected to what it reads
// as, so that it always shows what a commit will take.
#pragma once

#include <QSpinBox>
#include <cstdint>

#include "filterlist/editor_panels.h"

namespace sieveworks::ui {

class NumberField final : public QSpinBox {
    Q_OBJECT
  public:
    NumberField(NumberBox box, QWidget* parent);

    // Shows `value`, or the nearest bound of the range, without raising
    // textChanged: only the user's edits are reported.
    void setNumber(std::int32_t value);
    std::int32_t number() const;
    // The hint of the box and of the edit inside it, where the mouse is.
    void setHint(const QString& hint);

  protected:
    void fixup(QString& input) const override;

  private:
    NumberBox box_;
};

}  // namespace sieveworks::ui
