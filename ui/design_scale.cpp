#include "ui/design_scale.h"

#include <QString>
#include <algorithm>

namespace sieveworks::ui {

namespace {
constexpr double kDesignCharacterWidth = 6.0;
constexpr double kDesignLineHeight = 13.0;
}  // namespace

DesignScale::DesignScale(const QFontMetrics& metrics) {
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const double average = metrics.horizontalAdvance(alphabet) / double(alphabet.size());
    // Never below the design: a smaller font keeps the designed sizes.
    x_ = std::max(1.0, average / kDesignCharacterWidth);
    y_ = std::max(1.0, metrics.height() / kDesignLineHeight);
}

}  // namespace sieveworks::ui
