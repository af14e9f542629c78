// What the program says about itself: its version text, shown by the About
// box and by the console program's --version, and the addresses of the
// "&Help" menu's web and mail entries. The version comes from the project's
// version and the addresses from the build's settings (the CMake cache
// variables SIEVEWORKS_HOME_PAGE, SIEVEWORKS_MAKER_PAGE and
// SIEVEWORKS_SUPPORT_MAIL), so every front end shows the same.
#pragma once

#include <string_view>

namespace sieveworks {

// "Sieveworks v3.2".
std::string_view versionText();

// Empty when the build names none; the menu entry is then disabled.
std::string_view productHomePage();
std::string_view makerHomePage();
// A plain address, without "mailto:".
std::string_view supportMailAddress();

}  // namespace sieveworks
