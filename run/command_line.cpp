/*
 * Turns arguments into calls on a host object and into switch state that outlives the single
 * argument. processArgument compares an upper-cased copy with an ordered table of prefixes and
 * hands the argument to a handler in CommandLineRows; what does not look like a switch goes
 * straight to the file pattern handler. The Outcome steers the walk: NextRow lets a later row try,
 * Stop ends the command line, the others finish the argument. Options and a pending search text
 * gather in SwitchState until /G passes the options to a run and resets everything, so the order
 * of arguments matters.
 */
#include "run/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <string_view>

#include "filterlist/description_object.h"
#include "filterlist/eol_object.h"
#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filterlist/search_object.h"
#include "filterlist/string_object.h"
#include "filterlist/translation_file.h"
#include "filterlist/user_object.h"
#include "filters/printable.h"
#include "platform/codepage.h"
#include "platform/text_encoding.h"

namespace sieveworks {

namespace {

// Longer texts and names are cut to this many bytes without a message; search() keeps its text
// uncut.
constexpr std::size_t kMaxText = 255;

// An argument as given (texts and names) and upper-cased (letters, numbers).
struct Argument {
    // Both refer to strings held by processArgument. Upper-casing goes byte by byte, so an index
    // found in one is valid in the other.
    const std::string& given;
    const std::string& upper;
};

// Applied and Ignored both let the next argument follow. A handler answers NextRow before it
// changes anything, since another row then sees the same argument.
enum class Outcome {
    Applied,  // the argument is done
    Ignored,  // the argument is done and has no effect
    NextRow,  // the row does not apply after all
    Stop,     // the argument could not be read; reported, processing ends
};

// A whole decimal integer, optionally signed, within 32 bits.
bool parseInteger(std::string_view text, std::int32_t& value) {
    // from_chars takes a minus sign but no plus, so one plus is skipped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters: "12x" stops at the x and fails. A number beyond
    // 32 bits fails through ec.
    return ec == std::errc() && end == text.data() + text.size();
}

std::string notAnInteger(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

// The one-letter switches of the description entries, by switch letter.
int letterKind(std::string_view letters, int firstKind, char letter) {
    // The index of the letter is added to firstKind: T is at 2 in "ULTSI", so with firstKind 5 it
    // gives 7. Reordering a letter string therefore changes the kinds.
    const std::size_t at = letters.find(letter);
    return at == std::string_view::npos ? -1 : firstKind + static_cast<int>(at);
}

// Keeps the "Couldn't open" of a translation file back, so that the command
// line reports it once, as the error that stops it.
class UnreadableTable final : public TranslationStatusLine {
  public:
    void statusBarText(const std::string& text) override { message = text; }
    void statusBarProblem(const Problem& problem) override { message = problem.message; }

    std::string message;
    // Set from the loader's return value, not from a message having arrived.
    bool failed = false;
};

}  // namespace

std::string upperCased(const std::string& text) {
    std::string upper = text;
    for (char& ch : upper) ch = static_cast<char>(ansiUpper(static_cast<unsigned char>(ch)));
    return upper;
}

bool isBlankPattern(std::string_view text) {
    // An empty text has no such character either, so it counts as blank.
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

bool isSwitchShaped(const std::string& argument) {
    if (argument.empty() || argument[0] != '/') return false;
    // Without "=" the whole argument is the head. So /S=a/b is a switch, while /tmp/a=b is a path.
    const std::string_view head = std::string_view(argument).substr(0, argument.find('='));
    return head.find('/', 1) == std::string_view::npos;
}

void CommandLine::resetSwitches() {
    // Assigned in place, so references to state_ stay valid: run() calls this while its object
    // still holds one.
    state_ = SwitchState{};
    host_.resetFilterList();
    host_.clearFileList();
}

CommandLineResult CommandLine::processCommandLine(const std::vector<std::string>& arguments) {
    host_.setInteractive(false);
    resetSwitches();
    CommandLineResult result = CommandLineResult::Done;
    for (const std::string& argument : arguments) {
        if (!processArgument(argument)) {
            result = CommandLineResult::Malformed;
            break;
        }
    }
    // Reached after a malformed argument too, because the loop is left by break and not by return.
    host_.setInteractive(true);
    return result;
}

// The handlers behind the table in processArgument. An object lives for one argument only, so what
// a later argument needs, such as the search text waiting for /R=, is kept in SwitchState.
class CommandLineRows {
  public:
    CommandLineRows(CommandLineHost& host, SwitchState& state, CommandLine& line)
        : host_(host), state_(state), line_(line) {}

    Outcome lineNumbers(const Argument& arg) {
        // A bare /AL goes on to the /A row, where addText ignores it.
        if (arg.upper.size() <= 3) return Outcome::NextRow;
        const std::string_view rest = std::string_view(arg.upper).substr(3);
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos)
            return fail("Line numbers need a first number and an increment: " + arg.given);
        const std::string_view first = rest.substr(0, comma);
        // /AL10,5 gives start 10 and increment 5. Only the first comma splits, so a second one
        // lands in the increment and makes it unreadable.
        const std::string_view step = rest.substr(comma + 1, kMaxText);
        std::int32_t start = 0;
        std::int32_t increment = 0;
        if (!parseInteger(first, start)) return fail(notAnInteger(first));
        if (!parseInteger(step, increment)) return fail(notAnInteger(step));
        host_.addFilter(std::make_unique<TLineNumberObject>(start, increment));
        return Outcome::Applied;
    }

    Outcome addText(const Argument& arg) {
        if (arg.upper.size() < 4 || arg.upper[3] != '=') return Outcome::Ignored;
        const int kind = letterKind("STE", 0, arg.upper[2]);
        if (kind < 0) return Outcome::Ignored;
        auto entry = std::make_unique<TStringObject>(kind, host_.settings());
        // Cut after the conversion, so the limit counts bytes in the chosen encoding. A bare /AS=
        // adds an entry with an empty text.
        entry->text = text(arg, 4).substr(0, kMaxText);
        host_.addFilter(std::move(entry));
        return Outcome::Applied;
    }

    Outcome binary(const Argument& arg) {
        if (arg.upper.size() != 3) return Outcome::Ignored;
        const int value = letterKind("PS", 0, arg.upper[2]);
        if (value < 0) return Outcome::Ignored;
        // The letter's index becomes the enum value, P giving 0 and S giving 1, so "PS" must keep
        // the order of BinaryFiles.
        state_.binaryFiles = static_cast<BinaryFiles>(value);
        return Outcome::Applied;
    }

    // Shared by /C, /D, /H and /P, which differ in their letters and first kind: /DS is index 2
    // plus 10, kind 12. An unknown letter is dropped without a message.
    Outcome description(const Argument& arg, std::string_view letters, int firstKind) {
        if (arg.upper.size() != 3) return Outcome::Ignored;
        const int kind = letterKind(letters, firstKind, arg.upper[2]);
        if (kind < 0) return Outcome::Ignored;
        host_.addFilter(std::make_unique<TDescriptionObject>(kind));
        return Outcome::Applied;
    }

    // Reads the letters after /E from left to right: an optional R, the input line end, a length
    // if that is F, then an optional output line end. /ERF80U gives removeBad false, convertFrom
    // 4, fixedLength 80 and convertTo 0. Without an output letter convertTo is left as the entry
    // was constructed.
    Outcome endOfLine(const Argument& arg) {
        // Shorter forms such as /EU reach the last row and are reported as an unknown switch. The
        // minimum also leaves a letter to read after R.
        if (arg.upper.size() < 4) return Outcome::NextRow;
        auto entry = std::make_unique<TEOLObject>();
        std::string_view v = std::string_view(arg.upper).substr(2);
        entry->removeBad = v.front() != 'R';
        if (!entry->removeBad) v.remove_prefix(1);
        const std::size_t from =
            v.empty() ? std::string_view::npos : std::string_view("UMDAF").find(v.front());
        if (from == std::string_view::npos) return fail("Unknown input line end in " + arg.given);
        entry->convertFrom = static_cast<std::int32_t>(from);
        v.remove_prefix(1);
        // F at the very end leaves fixedLength untouched. F followed directly by a letter fails,
        // as the empty digit string is no integer.
        if (entry->convertFrom == 4 && !v.empty()) {
            std::size_t digits = 0;
            while (digits < v.size() && v[digits] >= '0' && v[digits] <= '9') ++digits;
            const std::string_view length = v.substr(0, std::min<std::size_t>(digits, 10));
            std::int32_t fixed = 0;
            if (!parseInteger(length, fixed)) return fail(notAnInteger(length));
            entry->fixedLength = fixed;
            v.remove_prefix(digits);
        }
        if (!v.empty()) {
            const std::size_t to = std::string_view("UMDN").find(v.front());
            if (to == std::string_view::npos)
                return fail("Unknown output line end in " + arg.given);
            entry->convertTo = static_cast<std::int32_t>(to);
        }
        host_.addFilter(std::move(entry));
        return Outcome::Applied;
    }

    Outcome filterListFile(const Argument& arg) {
        const std::string name = arg.given.substr(3, kMaxText);
        host_.loadFilterList(name);
        // A list without a name takes this file's name; one that already has a name is marked as
        // changed instead, because entries were inserted into it.
        if (host_.filterListFileName().empty()) {
            host_.setFilterListFileName(name);
            host_.setApplicationTitle();
        } else {
            host_.setFilterListChanged(true);
        }
        return Outcome::Applied;
    }

    Outcome run(const Argument&) {
        std::unique_ptr<TFilter> chain;
        try {
            // Built before the run starts, so a text that cannot be decoded stops processing with
            // no run started and the switches not yet reset.
            chain = host_.assembleChain(BuildContext{state_.textEncoding});
        } catch (const ConversionError& error) {
            return fail(error.what());
        }
        if (!chain) {
            // An empty list is reported but does not stop processing: the switches are reset and
            // the next argument is read.
            host_.statusBarProblem({Severity::Error, "Error - no filters specified"});
        } else {
            const BuildContext context{state_.textEncoding};
            host_.startRun(host_.fileSpecs(),
                           startingWith(std::move(chain),
                                        [this, context] { return host_.assembleChain(context); }),
                           RunOptions{.recursion = state_.recursion,
                                      .testMode = state_.testMode,
                                      .binaryFiles = state_.binaryFiles,
                                      .retainDate = state_.retainDate,
                                      .textEncoding = state_.textEncoding});
        }
        // Must follow startRun, during which further chains are still assembled from the list that
        // this empties.
        line_.resetSwitches();
        return Outcome::Applied;
    }

    Outcome replace(const Argument& arg) {
        // Without a search text from an earlier /S, or after an empty /S=, the argument goes on to
        // the last row and is reported as an unknown switch.
        if (state_.pendingSearchText.empty()) return Outcome::NextRow;
        auto entry = std::make_unique<TSearchObject>();
        entry->searchString = state_.pendingSearchText;
        entry->replaceString = text(arg, 3).substr(0, kMaxText);
        entry->caseMatch = state_.caseMatch;
        entry->wholeWord = state_.wholeWord;
        host_.addFilter(std::move(entry));
        // Each /R= uses up its search text, and the case and word options do not carry over to the
        // next pair.
        state_.pendingSearchText.clear();
        state_.caseMatch = false;
        state_.wholeWord = false;
        return Outcome::Applied;
    }

    Outcome search(const Argument& arg) {
        const std::size_t equals = arg.upper.find('=');
        // At most two characters fit between S and "=", so "=" stands at 2, 3 or 4. /ST72 has none
        // and goes on to the /ST row.
        if (equals == std::string::npos || equals < 2 || equals > 4) return Outcome::NextRow;
        for (std::size_t i = 2; i < equals; ++i) {
            // Letters only switch options on, so an earlier /K still counts for this search.
            if (arg.upper[i] == 'C') state_.caseMatch = true;
            if (arg.upper[i] == 'W') state_.wholeWord = true;
        }
        // Nothing is added to the list yet: replace() makes the entry, and another /S before it
        // overwrites this text.
        state_.pendingSearchText = text(arg, equals + 1);
        return Outcome::Applied;
    }

    Outcome number(const Argument& arg, int kind) {
        // Reads at most three characters; with none, parseInteger refuses the empty text and
        // processing stops.
        const std::string_view digits = std::string_view(arg.upper).substr(3, 3);
        std::int32_t value = 0;
        if (!parseInteger(digits, value)) return fail(notAnInteger(digits));
        host_.addFilter(std::make_unique<TNumberObject>(kind, value));
        return Outcome::Applied;
    }

    // A table that cannot be read would delete every byte of every file of
    // the run, so it stops processing like any argument that cannot be read.
    Outcome userDefined(const Argument& arg) {
        UnreadableTable unreadable;
        std::unique_ptr<TUserObject> entry;
        try {
            entry = std::make_unique<TUserObject>(
                arg.given.substr(3, kMaxText), [&unreadable](TUserObject& e, const std::string& p) {
                    if (!loadFromTextFile(e.replacements, e.fileName, p, unreadable))
                        unreadable.failed = true;
                });
        } catch (const TranslationFileError& error) {
            return fail(error.what());
        }
        // The entry exists here even when its table did not load; returning now destroys it before
        // it reaches the list.
        if (unreadable.failed) return fail(unreadable.message);
        host_.addFilter(std::move(entry));
        return Outcome::Applied;
    }

    // Also receives, through the empty prefix of the last row, the switches that no other row
    // took. The shape check reports those, so they never become file patterns.
    Outcome filePattern(const Argument& arg) {
        if (isBlankPattern(arg.given)) return fail("Empty path or wildcard");
        if (isSwitchShaped(arg.given)) return fail("Unknown switch " + arg.given);
        host_.testThenAdd(arg.given);
        return Outcome::Applied;
    }

    // A switch's text from `from` on, in the encoding chosen so far.
    std::string text(const Argument& arg, std::size_t from) const {
        // Taken from the argument as given, so case is kept. The conversion happens now: a later
        // /MW does not alter texts already taken.
        return textFromUtf8(std::string_view(arg.given).substr(from), state_.textEncoding);
    }

    Outcome fail(const std::string& message) {
        // Stop is returned only from here, so it always comes with a logged message.
        host_.logError(message);
        return Outcome::Stop;
    }

    CommandLineHost& host_;
    SwitchState& state_;
    CommandLine& line_;
};

bool CommandLine::processArgument(const std::string& given) {
    const std::string upper = upperCased(given);
    const Argument arg{given, upper};
    CommandLineRows rows(host_, state_, *this);
    using Apply = std::function<Outcome(const Argument&)>;
    struct Row {
        std::string_view text;
        bool whole;  // the whole argument, not only its start
        Apply apply;
    };
    const auto set = [](bool& flag, bool value) {
        // Building the table changes nothing: the returned function sets the flag only when its
        // row is chosen.
        return [&flag, value](const Argument&) {
            flag = value;
            return Outcome::Applied;
        };
    };
    const auto encoding = [this](TextEncoding chosen) {
        return [this, chosen](const Argument&) {
            state_.textEncoding = chosen;
            return Outcome::Applied;
        };
    };
    const auto describe = [this](int kind) {
        return [this, kind](const Argument&) {
            host_.addFilter(std::make_unique<TDescriptionObject>(kind));
            return Outcome::Applied;
        };
    };
    // Tried in this order; the first row that applies takes the argument. No
    // other row begins with /M or /X, and their rows match whole arguments,
    // so they take only what would be an unknown switch without them.
    const std::array<Row, 27> table = {{
        {"/AL", false, [&](const Argument& a) { return rows.lineNumbers(a); }},
        {"/A", false, [&](const Argument& a) { return rows.addText(a); }},
        {"/B", false, [&](const Argument& a) { return rows.binary(a); }},
        {"/C", false, [&](const Argument& a) { return rows.description(a, "ULTSI", 5); }},
        {"/D", false, [&](const Argument& a) { return rows.description(a, "LESBADHKRW", 10); }},
        {"/E", false, [&](const Argument& a) { return rows.endOfLine(a); }},
        {"/F=", false, [&](const Argument& a) { return rows.filterListFile(a); }},
        {"/G", true, [&](const Argument& a) { return rows.run(a); }},
        {"/H", false, [&](const Argument& a) { return rows.description(a, "AO", 3); }},
        {"/I", true, set(state_.recursion, false)},
        {"/K", true, set(state_.caseMatch, true)},
        {"/L=", false,
         [&](const Argument& a) {
             host_.processFile(a.given.substr(3, kMaxText));
             return Outcome::Applied;
         }},
        {"/MU", true, encoding(TextEncoding::Utf8)},
        {"/MW", true, encoding(TextEncoding::Windows1252)},
        {"/N", true, set(state_.retainDate, true)},
        {"/P", false, [&](const Argument& a) { return rows.description(a, "AE", 1); }},
        {"/Q", true,
         [&](const Argument&) {
             host_.setQuitWhenDone();
             return Outcome::Applied;
         }},
        {"/R=", false, [&](const Argument& a) { return rows.replace(a); }},
        {"/S", false, [&](const Argument& a) { return rows.search(a); }},
        {"/ST", false, [&](const Argument& a) { return rows.number(a, 1); }},
        {"/T", true, set(state_.testMode, true)},
        {"/TS", false, [&](const Argument& a) { return rows.number(a, 0); }},
        {"/U=", false, [&](const Argument& a) { return rows.userDefined(a); }},
        {"/WW", false, [&](const Argument& a) { return rows.number(a, 2); }},
        {"/XU", true, describe(21)},  // Windows-1252 => UTF-8
        {"/XW", true, describe(22)},  // UTF-8 => Windows-1252
        {"", false, [&](const Argument& a) { return rows.filePattern(a); }},
    }};
    // A path such as /home/me/a.txt is no switch, however it begins.
    if (!isSwitchShaped(given)) return rows.filePattern(arg) != Outcome::Stop;
    // Order matters where prefixes overlap: /AL stands before /A and /S before /ST, and the
    // earlier handler passes on some arguments with NextRow.
    for (const Row& row : table) {
        // rfind from position 0 can match only at the start, so it is a prefix test. /G must match
        // exactly; /GX falls to the last row.
        const bool matches = row.whole ? upper == row.text : upper.rfind(row.text, 0) == 0;
        if (!matches) continue;
        const Outcome outcome = row.apply(arg);
        if (outcome == Outcome::NextRow) continue;
        return outcome != Outcome::Stop;
    }
    return true;
}

}  // namespace sieveworks
