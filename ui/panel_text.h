// Entry texts in the panels' controls. An entry's text is a byte string that
// must come back byte for byte when the user has not edited it (hasChanged
// compares bytes, and a filter list file may hold bytes that are no UTF-8).
// So a control shows the bytes decoded by the rule of the text encoding
// (a well-formed UTF-8 sequence is its character, any other byte its
// Windows-1252 character) and keeps the bytes beside what it shows: as long
// as it still shows that, it reads as those bytes; once the user has edited
// it, as the UTF-8 of what it shows.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace sieveworks::ui {

// The bytes as characters: UTF-8 sequences as themselves, every other byte as
// its Windows-1252 character (the five bytes the code page leaves out as the
// C1 controls of the same number).
QString bytesToQt(std::string_view bytes);

class KeptText {
  public:
    // What a control is to show for `bytes`; remembered with them.
    QString show(std::string_view bytes);
    // The bytes of what a control shows.
    std::string read(const QString& shown) const;

  private:
    std::string bytes_;
    QString shown_;
};

// The translation grid's "Char" column: the byte as its character in the
// text encoding, or its printable-form escape ("\009") when it has none that
// shows (control bytes, the bytes Windows-1252 leaves out, the soft hyphen).
// A single byte above 127 is never UTF-8 on its own, so both encodings show
// the same character.
QString byteCharacter(int byteValue);

}  // namespace sieveworks::ui
