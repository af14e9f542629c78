// The fixed captions and hints of the editor panels, as the panels are
// designed. A caption's "&" marks its mnemonic. Captions and hints that an
// entry sets when it shows itself (the number and text panels' label, hint and
// description) are the entries' own, in filterlist/.
#pragma once

#include <array>
#include <string_view>

#include "ui/window_texts.h"

namespace sieveworks::ui {

// pnLineNumberPanel.
inline constexpr ControlText kFirstLineNumber{"&First line number",
                                              "This is the first line number in each file"};
inline constexpr ControlText kLineNumberIncrement{"&Increment",
                                                  "Add this amount for subsequent line numbers"};

// pnSearchPanel.
inline constexpr ControlText kSearchString{"&Search for", "The text to search for"};
inline constexpr ControlText kReplaceString{"&Replace with",
                                            "The text to replace the search text with"};
inline constexpr std::string_view kLengthCaption = "Length:";
inline constexpr ControlText kCaseSensitiveMatch{
    "&Case sensitive match", "Only replace if the search string's case is matched exactly"};
inline constexpr ControlText kWholeWord{
    "&Whole words only", "Only match the search string if it is not part of another word"};

// pnEOLPanel. The items of each group are by their index, which is the
// entry's value.
inline constexpr ControlText kConvertFrom{
    " &Input line feeds ",
    "Input file format. Select Auto Detect if you are unsure. Select Fixed Length to add line "
    "feeds between fixed length records"};
inline constexpr std::array<std::string_view, 5> kConvertFromItems = {
    "Unix/Amiga (#10)", "Macintosh (#13)", "DOS (PC) (#13#10)", "Auto detect", "Fixed length"};
inline constexpr int kFixedLengthItem = 4;
inline constexpr std::string_view kFixedLineLengthHint =
    "Put a line feed after this many characters";
inline constexpr ControlText kConvertTo{" &Output line feeds ",
                                        "Output file format. Select None to remove line feeds"};
inline constexpr std::array<std::string_view, 4> kConvertToItems = {"Unix/Amiga", "Macintosh",
                                                                    "DOS (PC)", "None"};
inline constexpr ControlText kRemoveExtraneous{"&Remove bad EOLs",
                                               "Remove EOLs of other types (eg #13s in Unix file)"};

// pnUserPanel: the grid's header row and the buttons beside it. The picture
// buttons' caption is the name a screen reader gives.
inline constexpr std::array<std::string_view, 3> kGridHeaders = {"Num", "Char", "Replacement Text"};
inline constexpr ControlText kLoadUserDefined{"Open", "Open user defined translation"};
inline constexpr ControlText kSaveUserDefined{"Save", "Save user defined translation"};
inline constexpr ControlText kResetTranslation{"&Reset",
                                               "Reset the selected cell for no translation"};
inline constexpr ControlText kResetAllTranslations{"&All", "Reset all cells for no translation"};
inline constexpr ControlText kClearTranslation{"&Clear", "Null the selected cell"};
inline constexpr ControlText kClearAllTranslations{"A&ll", "Null all cells"};
inline constexpr ControlText kInvertTranslation{"Re&verse", "Reverse the translation"};

// The translation panel's file dialogs.
inline constexpr std::string_view kTranslationFilter = "User defined translations (*.udt)|*.udt";
inline constexpr std::string_view kTranslationExtension = ".udt";
inline constexpr std::string_view kOpenTranslationTitle = "Open User Defined Translation";
inline constexpr std::string_view kSaveTranslationTitle = "Save User Defined Translation";

}  // namespace sieveworks::ui
