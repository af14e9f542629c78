// Where the program's byte strings meet Qt. Texts (captions, messages, entry
// titles) cross as UTF-8; paths are the file system's bytes and cross through
// QFile's name codec, so a name that is not valid UTF-8 still reaches the
// system unchanged when it comes back. Nothing else in ui/ converts.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace sieveworks::ui {

QString toQt(std::string_view text);
std::string fromQt(const QString& text);

QString pathToQt(std::string_view path);
std::string pathFromQt(const QString& path);

// For a message box: CR LF becomes a plain line break.
QString messageToQt(std::string_view text);

// A caption whose "&" must show as itself rather than mark a mnemonic.
QString literalCaption(std::string_view text);

}  // namespace sieveworks::ui
