// Writing the values of desktop entry files (the application menu's entry
// and the desktop shortcut), so that the desktop reads back exactly the
// text given, whatever bytes a path holds.
#pragma once

#include <string>
#include <string_view>

namespace sieveworks {

// The icon the program's entries name: the icon theme's "sieveworks", which
// the installation puts in share/icons/hicolor/.
inline constexpr const char* kIconName = "sieveworks";
// The comment and categories of the program's menu entry, as the installed
// packaging/sieveworks.desktop gives them.
inline constexpr const char* kEntryComment =
    "Convert text files in bulk: line ends, case, code pages, search and replace";
inline constexpr const char* kEntryCategories = "Utility;TextTools;";

// A value of a string key (Name=, Path=): backslash, line feed, carriage
// return and tab written as the format's escapes.
std::string desktopStringValue(std::string_view text);

// One argument of an Exec= key: in double quotes, with '"', '`', '$' and
// '\' escaped inside them, "%" doubled (it starts a field code otherwise),
// and the whole then escaped as a string value.
std::string desktopExecArgument(std::string_view argument);

}  // namespace sieveworks
