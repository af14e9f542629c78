#include "run/file_label.h"

#include <utility>

namespace sieveworks {

TFileLabel::TFileLabel(TextWidth textWidth, int width)
    : textWidth_(std::move(textWidth)), width_(width) {
    if (!textWidth_) {
        textWidth_ = [](std::string_view text) { return static_cast<int>(text.size()); };
    }
    splitFileName();
    fitCaption();
}

void TFileLabel::setFileName(std::string fileName) {
    if (fileName == fileName_) return;
    fileName_ = std::move(fileName);
    splitFileName();
    fitCaption();
}

void TFileLabel::setSeparator(std::string separator) {
    if (separator == separator_) return;
    separator_ = std::move(separator);
    splitFileName();
    fitCaption();
}

void TFileLabel::setDirection(TDirection direction) {
    if (direction == direction_) return;
    direction_ = direction;
    fitCaption();
}

void TFileLabel::setWidth(int width) {
    if (width == width_) return;
    width_ = width;
    fitCaption();
}

void TFileLabel::splitFileName() {
    parts_.clear();
    std::string_view rest = fileName_;
    // Searching for an empty separator would match at every position and
    // never consume anything.
    if (!separator_.empty()) {
        for (auto p = rest.find(separator_); p != std::string_view::npos;
             p = rest.find(separator_)) {
            parts_.emplace_back(rest.substr(0, p));
            rest.remove_prefix(p + separator_.size());
        }
    }
    // What follows the last separator is a piece even when empty, so a
    // trailing separator stays visible as an empty last piece.
    parts_.emplace_back(rest);
    const std::string& first = parts_.front();
    hasDrive_ = first.size() > 1 && first.back() == ':';
}

void TFileLabel::fitCaption() {
    if (fileName_.empty() || textWidth_(fileName_) <= width_) {
        caption_ = fileName_;
        return;
    }
    const std::string ell = "..." + separator_;
    const std::string& last = parts_.back();
    const int ellLast = textWidth_(ell) + textWidth_(last);
    if (ellLast >= width_) {
        caption_ = last;
        return;
    }
    const std::string drive = hasDrive_ ? parts_.front() + separator_ : std::string();
    const int base = ellLast + textWidth_(drive);
    if (base >= width_) {
        caption_ = ell + last;
        return;
    }
    // Measure the whole middle each time rather than summing pieces, so fonts
    // with kerning or ligatures are judged on the text actually shown.
    std::string middle;
    const int inner = static_cast<int>(parts_.size()) - 2;
    if (direction_ == drFromLeft) {
        for (int n = inner; n >= 1; --n) {
            std::string candidate = parts_[n] + separator_ + middle;
            if (textWidth_(candidate) + base > width_) break;
            middle = std::move(candidate);
        }
        caption_ = drive + ell + middle + last;
    } else {
        for (int n = 1; n <= inner; ++n) {
            std::string candidate = middle + parts_[n] + separator_;
            if (textWidth_(candidate) + base > width_) break;
            middle = std::move(candidate);
        }
        caption_ = drive + middle + ell + last;
    }
}

}  // namespace sieveworks
