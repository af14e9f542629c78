// One-line path display of fixed width for the progress window. A path that
// does not fit keeps its file name and, when there is one, its drive; the
// folders between them give way to "..." followed by the separator, starting
// from the drive side (drFromLeft) or from the file name side (drFromRight).
// Piece 0 of the path is only ever shown as the drive, so a shortened path
// without a drive also loses its first piece. Widths come from a caller-given
// function so the logic stays independent of any window system; the caption is
// recomputed whenever the path, separator, direction or width changes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sieveworks {

enum TDirection { drFromLeft = 0, drFromRight = 1 };

class TFileLabel {
  public:
    // Pixel width of a text in the label's font. An empty function counts
    // characters, which keeps a half-configured label usable.
    using TextWidth = std::function<int(std::string_view)>;

    TFileLabel(TextWidth textWidth, int width);

    void setFileName(std::string fileName);
    // An empty separator means the whole name is a single piece.
    void setSeparator(std::string separator);
    void setDirection(TDirection direction);
    void setWidth(int width);

    const std::string& fileName() const { return fileName_; }
    const std::string& separator() const { return separator_; }
    TDirection direction() const { return direction_; }
    int width() const { return width_; }
    const std::vector<std::string>& parts() const { return parts_; }
    bool hasDrive() const { return hasDrive_; }
    const std::string& caption() const { return caption_; }

    // The setters call these; they are public so a font change can refit.
    void splitFileName();
    void fitCaption();

  private:
    TextWidth textWidth_;
    int width_;
    std::string fileName_;
    std::string separator_ = "/";
    TDirection direction_ = drFromLeft;
    // Never empty once split: even an empty name yields one (empty) piece.
    std::vector<std::string> parts_;
    bool hasDrive_ = false;
    std::string caption_;
};

}  // namespace sieveworks
