/*
 * Keeps the text in a string; without a NUL, find gives npos and everything stays.
 */
#include "platform/clipboard.h"

namespace sieveworks {

void MemoryClipboard::clear() { text_.clear(); }

std::string MemoryClipboard::text() const { return text_; }

void MemoryClipboard::setText(std::string_view text) {
    text_.assign(text.substr(0, text.find('\0')));
}

}  // namespace sieveworks
