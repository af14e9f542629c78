// The window is designed in pixels for a small 96-dpi font, whose lines are
// 13 pixels high and whose characters are about 6 pixels wide. Those sizes
// are taken as proportions and scaled by the metrics of the font actually in
// use; layouts still have the last word, so a text never clips.
#pragma once

#include <QFontMetrics>

namespace sieveworks::ui {

class DesignScale {
  public:
    explicit DesignScale(const QFontMetrics& metrics);

    int width(int designPixels) const { return static_cast<int>(designPixels * x_ + 0.5); }
    int height(int designPixels) const { return static_cast<int>(designPixels * y_ + 0.5); }

  private:
    double x_;
    double y_;
};

}  // namespace sieveworks::ui
