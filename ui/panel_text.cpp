/*
 * Decodes entry bytes for display and gives the original bytes back for text that was not edited.
 * bytesToQt() collects valid UTF-8 and converts it once at the end; KeptText and byteCharacter()
 * both build on it.
 */
#include "ui/panel_text.h"

#include "filters/printable.h"
#include "platform/text_encoding.h"
#include "platform/utf8.h"
#include "ui/qt_text.h"

namespace sieveworks::ui {

QString bytesToQt(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = at + bytes.size();
    while (at < end) {
        const Utf8Step step = utf8Step(at, end);
        // For the bytes 41 E9 42 (hex), E9 forms no sequence with 42, so it is converted alone and
        // the text is A, é, B.
        if (step.length == 0 || step.lone) {
            // A sequence cut off by the end of the text is lone bytes too.
            utf8 += cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(at), 1));
            ++at;
        } else {
            utf8.append(reinterpret_cast<const char*>(at), step.length);
            at += step.length;
        }
    }
    return toQt(utf8);
}

QString KeptText::show(std::string_view bytes) {
    bytes_ = std::string(bytes);
    shown_ = bytesToQt(bytes);
    return shown_;
}

std::string KeptText::read(const QString& shown) const {
    // This compares text, not edits: a change that the user takes back gives the original bytes
    // again.
    return shown == shown_ ? bytes_ : fromQt(shown);
}

QString byteCharacter(int byteValue) {
    const std::string byte(1, static_cast<char>(byteValue));
    const QString character = bytesToQt(byte);
    if (character.size() == 1 && character[0].isPrint()) return character;
    return toQt(toPrintable(byte));
}

}  // namespace sieveworks::ui
