/*
 * Supplies filter stages for tests in two forms: a list of named factories, and one long chain
 * that links many stages together. The list is built once per text encoding and then shared, while
 * each factory call makes a new stage that owns the next one handed to it. In the chain a stage
 * takes its successor when it is constructed, so the statements run from the last stage to the
 * first and data passes through them from the bottom up.
 */
#include "tests/support/stage_catalog.h"

#include "filters/printable.h"
#include "filters/stages.h"

namespace sieveworks::catalog {

namespace {

// The lambda holds its own copies of the arguments, so the factory outlives this call and can be
// used repeatedly; each call passes them on again. Arguments that are left out fall back to the
// defaults of the stage's constructor.
template <typename Stage, typename... Args>
Entry entry(std::string name, Args... args) {
    return {std::move(name), [=](std::unique_ptr<TFilter> next) {
                return std::make_unique<Stage>(std::move(next), args...);
            }};
}

TUserDefined::Cells rot13Cells() {
    TUserDefined::Cells cells;
    for (int b = 0; b < 256; ++b) {
        int to = b;
        // Both tests look at b and not at to, so a letter is shifted once. For 'n' the sum is 13 +
        // 13 = 26, which wraps to 0 and gives 'a'. Other bytes map to themselves.
        if (b >= 'a' && b <= 'z') to = 'a' + (b - 'a' + 13) % 26;
        if (b >= 'A' && b <= 'Z') to = 'A' + (b - 'A' + 13) % 26;
        // Cells hold printable notation, not raw bytes, so each result goes through toPrintable,
        // including control characters.
        cells[static_cast<std::size_t>(b)] = toPrintable(std::string(1, static_cast<char>(to)));
    }
    return cells;
}

// Changes three cells so that output and input differ in length both ways: a newline and an "e"
// yield longer cells, a tab yields an empty one. The other cells stay rot13.
TUserDefined::Cells expandingCells() {
    TUserDefined::Cells cells = rot13Cells();
    cells['\n'] = "\\013\\010";
    cells['\t'] = "";
    // Replaces the "r" that rot13 gives. Once the C++ escapes are read, the cell text is \\e\233,
    // which itself still contains escapes.
    cells['e'] = "\\\\e\\233";
    return cells;
}

using I64 = std::int64_t;
// For the rows that stay UTF-8 whichever encoding the list is built for.
constexpr TextEncoding kUtf8 = TextEncoding::Utf8;

// The parameter reaches the case conversions and the searches. The rows that name kUtf8 and those
// that take no encoding are the same in both lists. A row's name does not say which encoding its
// list was built for.
std::vector<Entry> makeEveryStage(TextEncoding encoding) {
    const TextEncoding e = encoding;
    // Texts and line numbers are written as std::string and I64 because entry deduces the captured
    // types from them: a bare literal would be held as a character pointer or an int. Stages with
    // a size or a flag appear with several settings, such as tab widths 8 and 100.
    return {
        entry<TFromUnixConversion>("FromUnix", std::string("\r\n"), false),
        entry<TFromUnixConversion>("FromUnix removeBad", std::string("\r\n"), true),
        entry<TFromMacConversion>("FromMac", std::string("\n"), false),
        entry<TFromMacConversion>("FromMac removeBad", std::string("\r\n"), true),
        entry<TFromDOSConversion>("FromDOS", std::string("\n"), false),
        entry<TFromDOSConversion>("FromDOS removeBad", std::string("\n"), true),
        entry<TAutoConversion>("Auto", std::string("\r\n")),
        entry<TFromFixedLineLengthConversion>("FixedLength", std::string("\r\n"), 7),
        entry<TConvertToUpperCase>("Upper", e),
        entry<TConvertToLowerCase>("Lower", e),
        entry<TConvertToToggleCase>("Toggle", e),
        entry<TConvertToTitleCase>("Title", e),
        entry<TConvertToSentenceCase>("Sentence", e),
        entry<TANSItoOEM>("ANSItoOEM"),
        entry<TOEMtoANSI>("OEMtoANSI"),
        entry<TASCIItoEBCDIC>("ASCIItoEBCDIC"),
        entry<TEBCDICtoASCII>("EBCDICtoASCII"),
        entry<TTranslateDrawing>("TranslateDrawing"),
        entry<TRemoveBinary>("RemoveBinary"),
        entry<TRemoveBlanksFromSOL>("RemoveBlanksFromSOL"),
        entry<TRemoveBlanksFromEOL>("RemoveBlanksFromEOL"),
        entry<TRemoveBlankLines>("RemoveBlankLines"),
        entry<TRemoveMultipleWhitespace>("RemoveMultipleWhitespace"),
        entry<TTabsToSpaces>("TabsToSpaces", 8),
        entry<TSpacesToTabs>("SpacesToTabs", 4),
        entry<TTabsToSpaces>("TabsToSpaces wide", 100),
        entry<TSpacesToTabs>("SpacesToTabs wide", 100),
        entry<TWordWrap>("WordWrap wide", 200),
        entry<TWordWrap>("WordWrap", 20),
        entry<TAddQuotesToSOL>("AddQuotesToSOL", std::string("> ")),
        entry<TAddLineNumbers>("AddLineNumbers", I64{-3}, I64{2}),
        entry<TSearchAndReplace>("Search", std::string("ab.a"), std::string("<\\\\>"), false, false,
                                 e),
        entry<TSearchAndReplace>("Search caseMatch", std::string("aAa"), std::string(""), true,
                                 false, e),
        entry<TSearchAndReplace>("Search wholeWord", std::string("a_b"), std::string("X"), false,
                                 true, e),
        entry<TSearchAndReplace>("Search wholeWord non-word ends", std::string(". ."),
                                 std::string("!"), false, true, e),
        // Texts of several bytes per character, cut ones and lone bytes.
        entry<TSearchAndReplace>("Search accents", std::string("É\\233é"), std::string("ß"), false,
                                 false, e),
        entry<TSearchAndReplace>("Search accents wholeWord", std::string("ſtraẞe"),
                                 std::string("\\228"), false, true, e),
        entry<TSearchAndReplace>("Search CJK caseMatch", std::string("中\\184中"), std::string("Ж"),
                                 true, false, e),
        entry<TSearchAndReplace>("Search lone continuation", std::string("\\184a"),
                                 std::string("-"), false, false, e),
        entry<TRemoveANSIcolour>("RemoveANSIcolour"),
        entry<TRemoveHTML>("RemoveHTML"),
        entry<TRemoveBackspaces>("RemoveBackspaces"),
        entry<TResolveBackspaces>("ResolveBackspaces"),
        entry<TUUEncode>("UUEncode"),
        entry<TUserDefined>("UserDefined", expandingCells()),
        entry<TAddAtStartOfFile>("AddAtStartOfFile", std::string("<start>")),
        entry<TAddAtEndOfFile>("AddAtEndOfFile", std::string("<end>")),
        // Columns, backspaces and character sets in UTF-8, and the two
        // conversions between the text encodings.
        entry<TTabsToSpaces>("TabsToSpaces utf8", 8, kUtf8),
        entry<TTabsToSpaces>("TabsToSpaces wide utf8", 100, kUtf8),
        entry<TSpacesToTabs>("SpacesToTabs utf8", 4, kUtf8),
        entry<TSpacesToTabs>("SpacesToTabs wide utf8", 100, kUtf8),
        entry<TWordWrap>("WordWrap utf8", 20, kUtf8),
        entry<TWordWrap>("WordWrap wide utf8", 200, kUtf8),
        entry<TResolveBackspaces>("ResolveBackspaces utf8", kUtf8),
        entry<TTranslateDrawing>("TranslateDrawing utf8", kUtf8),
        entry<TANSItoOEM>("ANSItoOEM utf8", kUtf8),
        entry<TOEMtoANSI>("OEMtoANSI utf8", kUtf8),
        entry<TWindows1252toUTF8>("Windows1252toUTF8"),
        entry<TUTF8toWindows1252>("UTF8toWindows1252"),
    };
}

}  // namespace

// Both lists are built on the first call, whichever encoding is asked for, and live until the
// program ends, so the returned reference stays valid. An encoding other than Utf8 gets the
// Windows-1252 list.
const std::vector<Entry>& everyStage(TextEncoding encoding) {
    static const std::vector<Entry> windows1252 = makeEveryStage(TextEncoding::Windows1252);
    static const std::vector<Entry> utf8 = makeEveryStage(TextEncoding::Utf8);
    return encoding == TextEncoding::Utf8 ? utf8 : windows1252;
}

// Returns the head, which owns the rest of the chain through the successive next pointers. The
// encoding goes to the case and search stages; the others are built with their own defaults.
std::unique_ptr<TFilter> fullChain(TextEncoding e) {
    // Built from the last stage back to the first, as the filter list does.
    std::unique_ptr<TFilter> chain;
    // The chain is still empty here, so the last stage gets a null next, and output needs a sink
    // attached later, as runFile does. In each statement the old chain is moved into the new stage
    // before the assignment, so no stage is destroyed.
    chain = std::make_unique<TUUEncode>(std::move(chain));
    chain = std::make_unique<TAddAtEndOfFile>(std::move(chain), "-- end --\r\n");
    chain = std::make_unique<TAddAtStartOfFile>(std::move(chain), "-- start --\r\n");
    chain = std::make_unique<TFromFixedLineLengthConversion>(std::move(chain), "\r\n", 4096);
    chain = std::make_unique<TAddLineNumbers>(std::move(chain), I64{10}, I64{10});
    chain = std::make_unique<TAddQuotesToSOL>(std::move(chain), "> ");
    // Takes the plain rot13 cells, where a byte gives one byte, and not the expanding ones used in
    // the list.
    chain = std::make_unique<TUserDefined>(std::move(chain), rot13Cells());
    chain = std::make_unique<TRemoveBinary>(std::move(chain));
    chain = std::make_unique<TTranslateDrawing>(std::move(chain));
    // Data passes the line below first: ASCII goes to EBCDIC and comes straight back here, so the
    // stages above receive ASCII again. ANSI and OEM form the same kind of pair just below.
    chain = std::make_unique<TEBCDICtoASCII>(std::move(chain));
    chain = std::make_unique<TASCIItoEBCDIC>(std::move(chain));
    chain = std::make_unique<TOEMtoANSI>(std::move(chain));
    chain = std::make_unique<TANSItoOEM>(std::move(chain));
    // Read upwards, the case stages run as lower, upper, toggle, title, sentence, each working on
    // the letters the previous one left.
    chain = std::make_unique<TConvertToSentenceCase>(std::move(chain), e);
    chain = std::make_unique<TConvertToTitleCase>(std::move(chain), e);
    chain = std::make_unique<TConvertToToggleCase>(std::move(chain), e);
    chain = std::make_unique<TConvertToUpperCase>(std::move(chain), e);
    chain = std::make_unique<TConvertToLowerCase>(std::move(chain), e);
    // Data meets the search for "cat" first, then this one, which matches whole words. So "cat"
    // becomes "dog" and then "wolf", while "cats" becomes "dogs" and stays that way. Swapping the
    // two statements would leave "cat" as "dog".
    chain = std::make_unique<TSearchAndReplace>(std::move(chain), "dog", "wolf", false, true, e);
    chain = std::make_unique<TSearchAndReplace>(std::move(chain), "cat", "dog", false, false, e);
    chain = std::make_unique<TWordWrap>(std::move(chain), 72);
    // Read upwards, tabs become spaces, runs of whitespace are reduced, and what remains may
    // become tabs again, with the same width of 8 in both directions.
    chain = std::make_unique<TSpacesToTabs>(std::move(chain), 8);
    chain = std::make_unique<TRemoveMultipleWhitespace>(std::move(chain));
    chain = std::make_unique<TTabsToSpaces>(std::move(chain), 8);
    chain = std::make_unique<TRemoveBlankLines>(std::move(chain));
    chain = std::make_unique<TRemoveBlanksFromSOL>(std::move(chain));
    chain = std::make_unique<TRemoveBlanksFromEOL>(std::move(chain));
    // The four line-end stages are all given "\n", and data meets them as DOS, Auto, Mac, Unix.
    // The later ones therefore work on line ends an earlier one has already handled.
    chain = std::make_unique<TFromUnixConversion>(std::move(chain), "\n", false);
    chain = std::make_unique<TFromMacConversion>(std::move(chain), "\n", false);
    chain = std::make_unique<TAutoConversion>(std::move(chain), "\n");
    chain = std::make_unique<TFromDOSConversion>(std::move(chain), "\n", false);
    chain = std::make_unique<TRemoveHTML>(std::move(chain));
    chain = std::make_unique<TRemoveBackspaces>(std::move(chain));
    chain = std::make_unique<TResolveBackspaces>(std::move(chain));
    // Built last and so first to see the raw input; backspaces are resolved next, before the stage
    // that removes them.
    chain = std::make_unique<TRemoveANSIcolour>(std::move(chain));
    return chain;
}

}  // namespace sieveworks::catalog
