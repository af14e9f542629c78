// The printed report: what a run from the window would use, as text lines in
// print order. Printing them is the front end's.
//
// "Sieveworks", "", "Filter Title: " and the list's file, "", then the filter
// list under "Filter List", the file list under "Files List" and the options
// under "File Processing Options", each heading underlined with as many
// hyphens as it has characters and each section after the first preceded by
// an empty line. The filter list shows every line's committed title, the
// fixed lines included; edits still pending in the panel are not in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/file_options.h"

namespace sieveworks {

std::vector<std::string> reportLines(std::string_view filterListFileName,
                                     const std::vector<std::string>& filterLineTitles,
                                     const std::vector<std::string>& fileItems,
                                     const FileOptions& options);

}  // namespace sieveworks
