// Translation files (".udt"): the 256 cells of a user-defined translation as
// text. Writing gives six comment lines, then one line per byte value 0 to
// 255, "<value> <cell>", each ending in CR LF. Reading takes more: comment
// lines (first character ";") and empty lines anywhere, cell lines in any
// order and for any subset of the byte values, the later line for a value
// winning; CR, LF and CR LF all end a line and a byte 26 ends the file.
//
// A translation file is outside input. The reader keeps at most a few hundred
// bytes per line whatever the file holds, never reads past what it was given
// and stops at the first bad line with the message the user sees; the lines
// before it have taken effect, as they would with a reader going line by line.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "filters/user_defined.h"
#include "platform/problem.h"

namespace sieveworks {

// A table with its comments is a few kilobytes; a larger file is refused
// (as one that cannot be opened) before it is read.
inline constexpr std::size_t kMaxTranslationFileBytes = std::size_t{16} << 20;

// Cell b holds the replacement for byte value b in printable form.
using TranslationCells = TUserDefined::Cells;

// A load or save that failed after the file was opened; what() is the text
// for the error box: "'%s' is not a valid integer value" with the number
// text, "Range check error", or the system's message for a read or write
// error.
class TranslationFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where "Couldn't open <path> (<reason>)" goes: the main window's status bar.
class TranslationStatusLine {
  public:
    virtual ~TranslationStatusLine() = default;
    virtual void statusBarText(const std::string& text) = 0;
    // A status text that reports a problem.
    virtual void statusBarProblem(const Problem& problem) { statusBarText(problem.message); }
};

// What a translation file sets, as far as it could be read.
struct TranslationFileContents {
    // The cells for which the file holds a line, as written (at most 255
    // bytes each); the others stay empty so that loading keeps their
    // previous contents.
    std::array<std::optional<std::string>, 256> cells;
    // The message that stopped reading; empty when the file was read to its
    // end (or to a byte 26).
    std::string error;
};

// Reads a translation file fed in pieces of any size, so a file is never held
// whole. Once it is done (a byte 26 or a bad line), further bytes are ignored.
class TranslationFileReader {
  public:
    // False once nothing more will be read.
    bool feed(std::string_view bytes);
    // Takes the last line when the file does not end in a line end.
    const TranslationFileContents& finish();
    // The lines completed so far, for a read that broke off.
    const TranslationFileContents& contents() const { return contents_; }
    bool done() const { return done_; }

  private:
    enum class Phase { LineStart, Comment, Number, Replacement };
    void endLine();

    TranslationFileContents contents_;
    Phase phase_ = Phase::LineStart;
    std::string number_;       // the first 4 characters before the first space
    std::string replacement_;  // the first 255 bytes after it
    bool done_ = false;
};

// The whole of a translation file's bytes at once; never throws but for
// memory, for any input.
TranslationFileContents parseTranslationFile(std::string_view bytes);

// The text of a file holding `cells`: 262 lines. A raw CR, LF or byte 26 in a
// cell would end its line or the file on reading, so it is written as its
// three-digit group, which decodes to the same byte.
std::string formatTranslationFile(const TranslationCells& cells);

// Sets `fileName` to `path` and reads the file into `cells`: the cells the
// file names change, the others keep their contents. The file is read as a
// document (platform/document_file.h), so a FIFO or a device is refused at
// once. When it cannot be opened (missing, not a regular file, no access,
// larger than kMaxTranslationFileBytes), shows "Couldn't open <path>
// (<reason>)" through `status` and returns false with `cells` unchanged.
// Throws TranslationFileError when reading stops with a message; the lines
// before the bad one have then been stored.
[[nodiscard]] bool loadFromTextFile(TranslationCells& cells, std::string& fileName,
                                    const std::string& path, TranslationStatusLine& status);

// Sets `fileName` to `path` and writes `cells` as a translation file. The
// text goes to a temporary file in the target's folder, renamed over the
// target only once it is complete, so a failed save leaves the old file
// whole; a link is written through to the file it names. When the file
// cannot be created, shows "Couldn't open <path> (<reason>)" through `status`
// and returns false. Throws TranslationFileError on a write error.
bool saveToTextFile(const TranslationCells& cells, std::string& fileName, const std::string& path,
                    TranslationStatusLine& status);

}  // namespace sieveworks
