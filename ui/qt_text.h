// Where the program's byte strings meet Qt. Nothing else in ui/ converts.
//
// - The program's own words (captions, hints, messages, status texts) are
//   UTF-8 and cross as it: toQt, fromQt.
// - Texts in the program's text encoding (entry titles and texts, the
//   clipboard) cross by that encoding: in UTF-8 as they are (a byte outside
//   every well-formed sequence shows as its Windows-1252 character, as the
//   stages read it), in Windows-1252 converted at this boundary, a character
//   the code page lacks coming back as "?".
// - Paths are the file system's bytes and cross through QFile's name codec,
//   so a name that is not valid UTF-8 still reaches the system unchanged when
//   it comes back.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace sieveworks::ui {

QString toQt(std::string_view text);
std::string fromQt(const QString& text);

QString textToQt(std::string_view text, TextEncoding encoding);
std::string textFromQt(const QString& text, TextEncoding encoding);

QString pathToQt(std::string_view path);
std::string pathFromQt(const QString& path);

// For a message box: CR LF becomes a plain line break.
QString messageToQt(std::string_view text);

// A caption whose "&" must show as itself rather than mark a mnemonic.
QString literalCaption(std::string_view text);

}  // namespace sieveworks::ui
