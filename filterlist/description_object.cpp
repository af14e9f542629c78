/*
 * Serves the filters that have no settings of their own through one class, whose integer kind
 * picks a row of a constant table. The row supplies the title, the description and the function
 * that builds the stage, and every use of it goes through kindOf. The kind is also what a saved
 * list stores, so a row's position is part of the saved format: a new filter goes at the end,
 * since a row put in the middle would change the meaning of saved entries. A kind outside the
 * table still loads and saves, shows as "<error>" and adds no stage.
 */
#include "filterlist/description_object.h"

#include <array>

#include "filters/stages.h"

namespace sieveworks {
namespace {

using MakeStage = std::unique_ptr<TFilter> (*)(std::unique_ptr<TFilter> next,
                                               const BuildContext& context);

// A stage that reads every byte alike in both encodings.
template <typename Stage>
std::unique_ptr<TFilter> make(std::unique_ptr<TFilter> next, const BuildContext&) {
    // The context is accepted and ignored so that this template has the same signature as
    // makeReading and both fit the MakeStage column.
    return std::make_unique<Stage>(std::move(next));
}

// A stage that reads characters: it takes the run's text encoding.
template <typename Stage>
std::unique_ptr<TFilter> makeReading(std::unique_ptr<TFilter> next, const BuildContext& context) {
    // Needs a stage whose constructor takes the encoding after the next stage. The table shows the
    // split: removing backspaces drops single bytes and uses make, while resolving them also drops
    // the character before, which can be several bytes in UTF-8, and comes here.
    return std::make_unique<Stage>(std::move(next), context.textEncoding);
}

// A row points at string literals and a plain function, so nothing in it is owned or freed. The
// array's size is written out: a row too many fails to compile, but one too few compiles and
// leaves null pointers at the end, which kindOf would still hand out.
struct Kind {
    const char* title;
    const char* description;
    MakeStage makeStage;
};

// Index = kind - 1.
const std::array<Kind, 22> kKinds = {{
    {"Convert ASCII => EBCDIC",
     "Converts from ASCII to EBCDIC. EBCDIC is the character collating sequence (order) "
     "commonly used on mainframes. Some characters cannot be converted exactly",
     make<TASCIItoEBCDIC>},
    {"Convert EBCDIC => ASCII",
     "Converts from EBCDIC to ASCII. EBCDIC is the character collating sequence (order) "
     "commonly used on mainframes. Some characters cannot be converted exactly",
     make<TEBCDICtoASCII>},
    {"Convert ANSI => OEM", "Converts from ANSI to OEM", makeReading<TANSItoOEM>},
    {"Convert OEM => ANSI",
     "Converts from OEM to ANSI. This can be useful if you use Windows in a non-English "
     "language and want to interchange files with someone using English or a language other "
     "than your own",
     makeReading<TOEMtoANSI>},
    {"Convert to UPPERCASE", "Converts all text to UPPERCASE", makeReading<TConvertToUpperCase>},
    {"Convert to lowercase", "Converts all text to lowercase", makeReading<TConvertToLowerCase>},
    {"Convert to Title Case",
     "Converts all text to Title Case ie the start of every word is capitalized",
     makeReading<TConvertToTitleCase>},
    {"Convert to Sentence Case",
     "Converts all text to Sentence case ie the first word in every sentence is capitalized, "
     "all other letters are left as is",
     makeReading<TConvertToSentenceCase>},
    {"tOGGLE cASE", "tOGGLES tHE cASE of all text", makeReading<TConvertToToggleCase>},
    {"Remove blank lines", "Removes blank lines", make<TRemoveBlankLines>},
    {"Remove blanks from End of Line",
     "Removes spaces and tabs from the end of lines. In general, these characters are never "
     "used and can be removed with no ill-effects",
     make<TRemoveBlanksFromEOL>},
    {"Remove blanks from Start of Line",
     "Removes spaces and tabs from the start of lines. This is equivalant to an unindent action",
     make<TRemoveBlanksFromSOL>},
    {"Remove binary characters",
     "Removes binary characters such as those higher than chr(127), and those less than "
     "chr(32) except for carriage returns chr(13) and line feeds chr(10)",
     make<TRemoveBinary>},
    {"Remove ANSI codes",
     "Removes ANSI codes. Useful when you have a file with embedded ANSI e.g. a screen capture "
     "from a BBS or terminal program",
     make<TRemoveANSIcolour>},
    {"Convert IBM drawing characters",
     "Converts IBM drawing characters (commonly used to draw lines and boxes) to standard ASCII "
     "characters (+ - and |) that all computers can display",
     makeReading<TTranslateDrawing>},
    {"Remove HTML and SGML",
     "Remove HTML and SGML markup tags ie everything in <> brackets. HTML is a specialised form "
     "of SGML, both use tags surrounded by <> characters.\r\n\r\n"
     "Use this filter to convert HTML documents to a readable format",
     make<TRemoveHTML>},
    {"Remove backspaces", "Remove backspaces ie all chr(8)s", make<TRemoveBackspaces>},
    {"Resolve backspaces",
     "Resolve backspaces ie remove both the backspaces and the characters prior to the "
     "backspaces that would have been deleted",
     makeReading<TResolveBackspaces>},
    {"Remove multiple whitespace",
     "Removes sequences of multiple spaces or tabs and replaces them with a single space",
     make<TRemoveMultipleWhitespace>},
    {"UUEncode text", "UUEncode text. Usually used for transmitting binary files inside an email",
     make<TUUEncode>},
    {"Convert Windows-1252 => UTF-8",
     "Converts from Windows-1252, the character set of Windows text files in English and other "
     "Western European languages, to UTF-8, the character set of Linux. Every character is "
     "converted exactly",
     make<TWindows1252toUTF8>},
    {"Convert UTF-8 => Windows-1252",
     "Converts from UTF-8 to Windows-1252. A character that Windows-1252 does not have becomes "
     "the nearest one it has (a letter without its accent, + - or | for a line) or a question "
     "mark. Bytes that are not UTF-8 are left as they are",
     make<TUTF8toWindows1252>},
}};

// Gives null for a kind without a row, so callers test the result before using it. Kind 1 gives
// row 0 and kind 22 gives row 21, while 0, 23 and negative numbers give null. The pointer is into
// the constant table and stays valid while the program runs.
const Kind* kindOf(int kind) {
    return kind >= 1 && kind <= static_cast<int>(kKinds.size()) ? &kKinds[kind - 1] : nullptr;
}

}  // namespace

// Has no values to read back, because the panel only displays the description; it just disables
// the panel.
void TDescriptionObject::panelToObject(EditorPanels& panels, const SettingsStore&) {
    panels.setPanelEnabled(Panel::pnDescPanel, false);
}

void TDescriptionObject::objectToPanel(EditorPanels& panels) {
    {
        // The inner block ends the filling's lifetime before presentPanel runs, so the memo is set
        // while it exists and the panel is presented after it is gone.
        const PanelFilling filling(*this);
        panels.setMemoText(Memo::filterDescription, description());
    }
    presentPanel(panels, Panel::pnDescPanel);
}

std::string TDescriptionObject::title() const {
    const Kind* entry = kindOf(kind);
    return entry ? entry->title : "<error>";
}

// With an unknown kind the chain below is returned as it came, so the neighbouring stages stay
// joined; if that chain is null, the result is null too.
std::unique_ptr<TFilter> TDescriptionObject::add_filter(std::unique_ptr<TFilter> next,
                                                        const BuildContext& context) const {
    const Kind* entry = kindOf(kind);
    return entry ? entry->makeStage(std::move(next), context) : std::move(next);
}

// The base class's data comes first and the kind after it, the order in which readData takes them
// back; the two must change together.
void TDescriptionObject::writeData(PropertyWriter& writer) const {
    TListObject::writeData(writer);
    writer.writeInteger(kind);
}

void TDescriptionObject::readData(PropertyReader& reader, int fileVersion) {
    TListObject::readData(reader, fileVersion);
    // Read the same way for every file version and stored unchecked, since kindOf tests the range
    // at each use. A kind of 40 is therefore kept and written back as 40 when the list is saved.
    kind = reader.readInteger();
}

std::string TDescriptionObject::description() const {
    const Kind* entry = kindOf(kind);
    return entry ? entry->description : "<error>";
}

}  // namespace sieveworks
