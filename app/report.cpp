/*
 * Builds the report as one vector of lines, appended strictly in print order. The titles and file
 * items are copied in unchanged, while each option becomes a label followed by its value as text.
 * An empty list still gets its heading, and no line is split or shortened to fit a page.
 */
#include "app/report.h"

#include "platform/text_encoding.h"

namespace sieveworks {
namespace {

void heading(std::vector<std::string>& lines, const std::string& text) {
    lines.push_back(text);
    // size() counts bytes, which matches the characters for ASCII headings: "Files List" gets 10
    // hyphens.
    lines.push_back(std::string(text.size(), '-'));
}

std::string flag(bool value) { return value ? "TRUE" : "FALSE"; }

}  // namespace

std::vector<std::string> reportLines(std::string_view filterListFileName,
                                     const std::vector<std::string>& filterLineTitles,
                                     const std::vector<std::string>& fileItems,
                                     const FileOptions& options) {
    std::vector<std::string> lines = {"Sieveworks", "",
                                      "Filter Title: " + std::string(filterListFileName), ""};
    heading(lines, "Filter List");
    lines.insert(lines.end(), filterLineTitles.begin(), filterLineTitles.end());
    lines.emplace_back();
    heading(lines, "Files List");
    lines.insert(lines.end(), fileItems.begin(), fileItems.end());
    lines.emplace_back();
    heading(lines, "File Processing Options");
    lines.push_back("Test mode: " + flag(options.testMode));
    lines.push_back("Prompt each file: " + flag(options.promptEachFile));
    lines.push_back("Retain date/time: " + flag(options.retainDate));
    lines.push_back("Recurse subdirectories: " + flag(options.recursion));
    // Printed as the bare number, such as 0, unlike the encoding below, which is printed by name.
    lines.push_back("Binary files: " + std::to_string(options.skipBinary));
    lines.push_back("Text encoding: " + std::string(textEncodingName(options.textEncoding)));
    return lines;
}

}  // namespace sieveworks
