// The fixed captions and hints of the main window's controls, as the window
// is designed. A caption's "&" marks its mnemonic. The pages' captions are
// app/pages.h's and the menus' app/menu_table.h's.
#pragma once

#include <array>
#include <string_view>

namespace sieveworks::ui {

struct ControlText {
    std::string_view caption;
    std::string_view hint;
};

// The bottom panel, left to right.
inline constexpr ControlText kRemoveButton{"Re&move", "Remove the selected item(s)"};
inline constexpr ControlText kRemoveAllButton{"Remove &All", "Remove all items"};
inline constexpr ControlText kPrevButton{"< &Back", "View the previous tab sheet"};
inline constexpr ControlText kNextButton{"&Next >", "View the next tab sheet"};
inline constexpr ControlText kBeginButton{"&Go", "Click here to start conversion"};
inline constexpr ControlText kClipboardButton{
    "&Clipboard", "Process the clipboard contents and leave the result in the clipboard"};

// "Files to &Process".
inline constexpr std::string_view kFileListHint = "List of wildcards for files to be processed";
inline constexpr std::string_view kNewFileHint = "Enter wildcards here and then click [Add]";
inline constexpr ControlText kAddButton{"&Add",
                                        "Add the files that match the wildcards on the left"};
inline constexpr ControlText kBrowseButton{"&Browse...", "Open a dialog to browse for files"};
inline constexpr ControlText kViewButton{"&View",
                                         "Open the selected files in their associated application"};
// Picture buttons: the caption is the name a screen reader gives.
inline constexpr ControlText kLoadListButton{"Load file list", "Load a file list from a file"};
inline constexpr ControlText kSaveListButton{"Save file list", "Save the file list to a file"};

// "File &Options".
inline constexpr ControlText kTestModeBox{
    "&Test mode (add .sWk to output filename)",
    "Append '.sWk' to filename of output file instead of overwriting the original file"};
inline constexpr ControlText kPromptEachFileBox{"&Prompt for each file",
                                                "Ask for confirmation before processing each file"};
inline constexpr ControlText kRetainDateBox{"&Retain original file date/time",
                                            "Retain the original file's time and date"};
inline constexpr ControlText kRecursionBox{"Recurse into &subdirectories",
                                           "Process matching files in all subdirectories"};
inline constexpr ControlText kSkipBinaryGroup{
    " &Binary Files ", "How to handle files that don't look like text files"};
// By the choice's index.
inline constexpr std::array<std::string_view, 3> kSkipBinaryChoices = {"Process", "Skip",
                                                                       "Prompt before processing"};
// Its buttons are app/file_options.h's kTextEncodingChoices.
inline constexpr ControlText kTextEncodingGroup{
    " Text &encoding ", "How the characters of files, the clipboard and filter texts are read"};

// The general panel's help text, line by line as it is designed: a line that
// ends in a space runs on into the next, an empty line parts paragraphs.
inline constexpr std::array<std::string_view, 10> kGeneralPanelLines = {
    "Add filters to the list shown on the left by selecting them from ",
    "the pop-down menus.",
    "",
    "The <input> item at the top of the list represents the file or ",
    "clipboard contents when they are read. The <output> item at ",
    "the bottom of the list represents the file or clipboard contents ",
    "once all the intervening filters have performed their processing.",
    "",
    "To customize a filter, select it in the list and then edit its ",
    "properties in the right hand area.",
};

// The progress window of a run over files.
inline constexpr std::string_view kProgressTitle = "Sieveworks: Processing files...";

// Title of the message boxes.
inline constexpr std::string_view kBoxTitle = "Sieveworks";

}  // namespace sieveworks::ui
