// Search and replace across chunk boundaries.
//
// Occurrences are found from left to right and never overlap; the
// replacement is written as it is and never searched again. Without
// caseMatch, bytes are compared by their upper-case forms. With wholeWord an
// occurrence may start only where the byte before it is not a word character
// and is replaced only when the byte after it is not one either; the start
// and the end of the file count as non-word bytes.
//
// In UTF-8 the same holds for characters: an occurrence begins and ends at
// character boundaries, and without caseMatch characters are compared by
// their simple case foldings (lone bytes by their Windows-1252 upper-case
// forms, and never equal to a character of several bytes). Word characters
// are letters, decimal digits, marks and "_". The search text is taken as
// UTF-8 bytes as well; a sequence broken in it is lone bytes.
//
// Bytes that may still become an occurrence are held in pendingText (in the
// case they were read) until the input confirms or refutes them; endFile
// writes a partial occurrence unchanged, and in whole-word mode replaces a
// complete one. When a candidate fails, every later start inside the held
// bytes is still considered, so no occurrence is missed however the chunks
// were cut. In UTF-8 a sequence cut by the end of a chunk is held as well
// (`carry`) until the next chunk decides it; endFile takes it as lone bytes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "filters/ansi_codes.h"
#include "filters/byte_scan.h"
#include "filters/utf8_carry.h"
#include "platform/codepage.h"
#include "platform/utf8.h"

namespace sieveworks {

class TSearchAndReplace : public TRemoveANSIcolour {
  public:
    // Both texts are in printable form, cut to 255 characters and decoded
    // here; throws ConversionError for a malformed group. An empty search text
    // gives a stage that changes nothing.
    TSearchAndReplace(std::unique_ptr<TFilter> next, std::string_view searchString,
                      std::string_view replaceString, bool caseMatch, bool wholeWord,
                      TextEncoding encoding = TextEncoding::Windows1252);

    // state is the number of bytes matched so far: the length of pendingText
    // (in UTF-8 the number of characters).
    bool processText(std::string_view chunk) override;
    void startFile() override;
    bool endFile() override;

    // The occurrences replaced since startFile, those written by endFile
    // included; it never changes the output.
    std::uint64_t replacements() const { return replacements_; }

  protected:
    std::string searchText;
    std::string replaceText;
    bool caseMatch;
    bool wholeWord;
    const TextEncoding encoding;
    std::string pendingText;
    unsigned char previousByte = 0;
    // UTF-8: whether the last character processed is a word character, and
    // the bytes of a sequence cut by the end of the last chunk.
    bool previousWord = false;
    Utf8Carry carry;

  private:
    void feed(unsigned char b);
    void refute();
    // Whether an occurrence starts at p, with `before` (compared form) the
    // byte before it; p + lookahead_ is inside the chunk.
    bool matchesAt(const unsigned char* p, unsigned char before) const;
    // Writes out, from p on, what needs nothing held; returns the end of
    // the chunk or the candidate where holding starts.
    const unsigned char* replaceUnheld(const unsigned char* p, const unsigned char* end);

    // The output goes to `out` through a pointer: used_ bytes are written,
    // reserve makes room for `more` after them and returns where they go.
    char* reserve(std::size_t more);
    void emit(const char* text, std::size_t size);
    void emitReplacement() {
        emit(replaceText.data(), replaceText.size());
        ++replacements_;
    }
    std::size_t used_ = 0;
    std::uint64_t replacements_ = 0;
    // The replacement padded to a fixed size, copied whole when it fits.
    std::array<char, 32> paddedReplace_{};

    const ByteTable& compare_;
    const scan::ByteSet& words_;
    // For m bytes matched, the length of the longest held tail that may still
    // begin an occurrence (a border of the first m bytes of the search text;
    // in whole-word mode one whose start follows a non-word byte).
    std::vector<int> fallback_;
    unsigned char firstBytes_[2] = {0, 0};
    int firstCount_ = 0;
    // The bytes that compare equal to the last byte of the search text, when
    // there are at most two; 0 when a candidate is found by its first byte
    // alone.
    unsigned char lastBytes_[2] = {0, 0};
    int lastCount_ = 0;
    // Bytes needed after a candidate's first byte to decide it in place.
    std::size_t lookahead_ = 0;

    // UTF-8: the search text as one comparison key per character, whether
    // each is a word character, and the byte lengths of the characters held.
    void prepareUtf8();
    bool processUtf8(std::string_view chunk);
    std::uint32_t keyOf(const Utf8Step& ch) const;
    void feedCharacter(const Utf8Step& ch, const unsigned char* bytes);
    void refuteCharacters();
    enum class Verdict { Match, NoMatch, Undecided };
    // Whether an occurrence starts at p (a character boundary), with `before`
    // telling whether the character before it is a word character; on a match
    // `after` is where it ends. Undecided when the text ends first.
    Verdict matchUtf8At(const unsigned char* p, const Utf8Span& text, bool before,
                        const unsigned char*& after) const;
    const unsigned char* replaceUnheldUtf8(const unsigned char* p, const Utf8Span& text);
    const unsigned char* nextCandidate(const unsigned char* p, const unsigned char* end) const;
    std::vector<std::uint32_t> keys_;
    std::vector<bool> wordKeys_;
    std::array<std::uint8_t, 256> pendingSizes_{};
    // The bytes an occurrence may begin with, as a set and (when there are
    // at most four) a list, and those that may follow its first byte (when
    // there are at most four; else none are looked at). A start among the
    // continuation bytes may be inside a character and is checked.
    scan::ByteSet startSet_;
    std::array<unsigned char, 4> starts_{};
    int startCount_ = 0;
    std::array<unsigned char, 4> seconds_{};
    int secondCount_ = 0;
    bool startsInside_ = false;
};

}  // namespace sieveworks
