/*
 * Converts translation tables to and from their text form. Loading passes blocks of the file to a
 * state machine that collects one line at a time and keeps its place between blocks, then copies
 * the cells that were named over the caller's table. Saving builds the whole text first and gives
 * it to the atomic writer. Both report a file that cannot be opened or created through the status
 * line and return false, while later failures are thrown.
 */
#include "filterlist/translation_file.h"

#include <cerrno>
#include <cstring>

#include "filterlist/atomic_file.h"
#include "filters/printable.h"
#include "platform/document_file.h"

namespace sieveworks {
namespace {

constexpr char kEndOfFile = 26;
// Room for a sign and three digits, or for a four-digit value that then fails the range check.
// Further characters are dropped, so "00012" is read as "0001" and means 1.
constexpr std::size_t kNumberTextLength = 4;

// The leading ";" makes the reader skip these lines when the file is loaded again.
constexpr std::array<std::string_view, 6> kCommentLines = {
    ";Sieveworks user-defined translation file",
    ";Format is",
    ";<ascii code> <printable chars><\\3 digit decimal ascii code>",
    ";Where <ascii code> is from 0 to 255",
    ";      <printable chars> is from ' ' to '~' ie all letters, numbers etc",
    ";      <\\3 digit decimal ascii code> is from \\000 to \\255 ie any character",
};

bool endsLine(char ch) { return ch == '\r' || ch == '\n'; }

// A decimal number with an optional sign; the text is at most four
// characters, so it cannot overflow.
std::optional<int> decimalValue(std::string_view text) {
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
    // Rejects an empty text and a sign with no digits after it.
    if (at == text.size()) return std::nullopt;
    int value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    // A negative number is still a number: "-12" gives -12, so endLine reports it as out of range
    // and not as an invalid integer.
    return negative ? -value : value;
}

// Pads to three digits, since a group has a fixed width: 26 becomes "\026" from 0, 2 and 6.
void appendGroup(std::string& out, unsigned char byte) {
    out += '\\';
    out += static_cast<char>('0' + byte / 100);
    out += static_cast<char>('0' + byte / 10 % 10);
    out += static_cast<char>('0' + byte % 10);
}

// The cell as it can stand on one line of a file, with the same meaning:
// the pairs are taken as fromPrintable takes them, so a backslash and a line
// end, which it drops, are left out rather than turned into a group that
// would stand for a byte.
std::string cellForFile(std::string_view cell) {
    // A cell without a line end or byte 26 needs no rewriting and is copied as it is.
    if (cell.find_first_of("\r\n\x1a") == std::string_view::npos) return std::string(cell);
    std::string out;
    for (std::size_t i = 0; i < cell.size();) {
        const char ch = cell[i];
        // Taking pairs whole keeps an escaped backslash from claiming the byte after it: two
        // backslashes and a CR give the two backslashes, then "\013". A lone backslash at the very
        // end has no partner and is copied by the last branch.
        if (ch == '\\' && i + 1 < cell.size()) {
            const char lead = cell[i + 1];
            if (!endsLine(lead) && lead != kEndOfFile) {
                out += ch;
                out += lead;
            }
            i += 2;
        } else if (endsLine(ch) || ch == kEndOfFile) {
            appendGroup(out, static_cast<unsigned char>(ch));
            ++i;
        } else {
            out += ch;
            ++i;
        }
    }
    return out;
}

std::string systemMessage(int error) { return std::strerror(error); }

void storeCells(TranslationCells& cells, const TranslationFileContents& contents) {
    for (std::size_t b = 0; b < cells.size(); ++b) {
        // An engaged but empty cell is copied too and clears the old contents; only a cell with no
        // line in the file is left alone.
        if (contents.cells[b]) cells[b] = *contents.cells[b];
    }
}

}  // namespace

bool TranslationFileReader::feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size() && !done_; ++i) {
        const char ch = bytes[i];
        // Tested before the phase, so a byte 26 ends the file inside a comment or a cell as well.
        // finish() then takes the line begun before it.
        if (ch == kEndOfFile) {
            finish();
            break;
        }
        switch (phase_) {
            // In a CR LF pair the CR ends the line and the LF arrives here, where it counts as an
            // empty line.
            case Phase::LineStart:
                if (ch == ';') {
                    phase_ = Phase::Comment;
                } else if (!endsLine(ch)) {
                    // An empty line is passed over like a comment.
                    phase_ = Phase::Number;
                    // A line that starts with a space has an empty number text, which endLine
                    // turns into an error.
                    if (ch == ' ') {
                        phase_ = Phase::Replacement;
                    } else {
                        number_ += ch;
                    }
                }
                break;
            case Phase::Comment:
                if (endsLine(ch)) phase_ = Phase::LineStart;
                break;
            case Phase::Number:
                if (endsLine(ch)) {
                    endLine();
                } else if (ch == ' ') {
                    // Only the first space separates. Later ones belong to the cell, so "32"
                    // followed by two spaces sets cell 32 to one space.
                    phase_ = Phase::Replacement;
                } else if (number_.size() < kNumberTextLength) {
                    number_ += ch;
                }
                break;
            case Phase::Replacement:
                if (endsLine(ch)) {
                    endLine();
                } else if (replacement_.size() < kMaxPrintable) {
                    // Bytes beyond the limit are read but not kept, so a very long line cannot
                    // grow the buffer.
                    replacement_ += ch;
                }
                break;
        }
    }
    return !done_;
}

void TranslationFileReader::endLine() {
    // A line without a space has no number text at all.
    const std::string number = phase_ == Phase::Replacement ? number_ : std::string();
    // Reset only after the phase has been read above, because that test tells whether the line had
    // a space.
    phase_ = Phase::LineStart;
    number_.clear();
    const auto value = decimalValue(number);
    if (!value) {
        contents_.error = "'" + number + "' is not a valid integer value";
        done_ = true;
    } else if (*value < 0 || *value > 255) {
        contents_.error = "Range check error";
        done_ = true;
    } else {
        // "65 " with nothing after the space stores an empty string, which differs from no line at
        // all. A later line for the same value overwrites this one.
        contents_.cells[static_cast<std::size_t>(*value)] = std::move(replacement_);
    }
    // Needed after the move as well, so that the next line starts from a known empty string.
    replacement_.clear();
}

// May be called again without effect, as happens when feed has already met a byte 26. An
// unfinished comment holds nothing to take.
const TranslationFileContents& TranslationFileReader::finish() {
    if (!done_ && (phase_ == Phase::Number || phase_ == Phase::Replacement)) endLine();
    done_ = true;
    return contents_;
}

TranslationFileContents parseTranslationFile(std::string_view bytes) {
    TranslationFileReader reader;
    reader.feed(bytes);
    return reader.finish();
}

std::string formatTranslationFile(const TranslationCells& cells) {
    std::string text;
    for (const auto line : kCommentLines) {
        text += line;
        text += "\r\n";
    }
    // Empty cells get a line too; otherwise loading the file would leave the old contents of those
    // cells in place.
    for (std::size_t b = 0; b < cells.size(); ++b) {
        text += std::to_string(b);
        text += ' ';
        text += cellForFile(cells[b]);
        text += "\r\n";
    }
    return text;
}

bool loadFromTextFile(TranslationCells& cells, std::string& fileName, const std::string& path,
                      TranslationStatusLine& status) {
    // Set before the file is opened, so the name changes even when the load fails.
    fileName = path;
    DocumentFile file(path);
    const auto cannotOpen = [&](const std::string& reason) {
        status.statusBarProblem({Severity::Error, withReason("Couldn't open " + path, reason)});
        return false;
    };
    if (!file.isOpen()) return cannotOpen(file.failureReason());
    const std::string tooLarge = documentFailureReason(DocumentStatus::TooLarge, 0);
    if (file.size() > kMaxTranslationFileBytes) return cannotOpen(tooLarge);
    TranslationFileReader reader;
    char buffer[16384];
    std::size_t total = 0;
    while (!reader.done()) {
        const long long n = file.read(buffer, sizeof buffer);
        if (n < 0) {
            // Uses contents() and not finish(), so a line cut off by the read error is not taken
            // as complete.
            storeCells(cells, reader.contents());
            throw TranslationFileError(systemMessage(file.error()));
        }
        // A file that grew past the limit while it was read.
        total += static_cast<std::size_t>(n);
        // Leaves before storeCells runs, so `cells` is unchanged although earlier blocks were
        // parsed.
        if (total > kMaxTranslationFileBytes) return cannotOpen(tooLarge);
        reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        // A block that is not full is taken as the end of the file.
        if (static_cast<std::size_t>(n) < sizeof buffer) break;
    }
    const TranslationFileContents& contents = reader.finish();
    // Stored before the error is thrown, so the lines ahead of a bad one take effect.
    storeCells(cells, contents);
    if (!contents.error.empty()) throw TranslationFileError(contents.error);
    return true;
}

bool saveToTextFile(const TranslationCells& cells, std::string& fileName, const std::string& path,
                    TranslationStatusLine& status) {
    fileName = path;
    // Cleared so that an errno left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    switch (writeFileAtomically(path, formatTranslationFile(cells))) {
        case SaveResult::Saved:
            return true;
        case SaveResult::CannotCreate:
            status.statusBarProblem(
                {Severity::Error, withReason("Couldn't open " + path, systemReason(errno))});
            return false;
        case SaveResult::WriteFailed:
            break;
    }
    // A write that stored nothing and said nothing still failed.
    throw TranslationFileError(systemMessage(errno != 0 ? errno : EIO));
}

}  // namespace sieveworks
