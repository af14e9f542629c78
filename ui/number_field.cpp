#include "ui/number_field.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include "ui/qt_text.h"

namespace sieveworks::ui {

NumberField::NumberField(NumberBox box, QWidget* parent) : QSpinBox(parent), box_(box) {
    const NumberBoxRange range = numberBoxRange(box);
    setRange(range.minimum, range.maximum);
    setSingleStep(range.step);
    setValue(range.start);
    setAccelerated(true);
    lineEdit()->setAcceptDrops(false);
}

void NumberField::setNumber(std::int32_t value) {
    const QSignalBlocker blocker(this);
    setValue(clampToNumberBox(box_, value));
}

std::int32_t NumberField::number() const { return numberBoxValue(box_, fromQt(cleanText())); }

void NumberField::setHint(const QString& hint) {
    setStatusTip(hint);
    lineEdit()->setStatusTip(hint);
}

// Called when the user leaves a text that is not a number of the range: it
// becomes the number it reads as, where QSpinBox would restore its last value.
void NumberField::fixup(QString& input) const {
    input = QString::number(numberBoxValue(box_, fromQt(input.trimmed())));
}

}  // namespace sieveworks::ui
