// The file list text file: one item per line, in the program's single-byte
// code page, no header.
//
// Written, every line ends with CR LF, the last one too. Read, a line ends at
// CR, LF or CR LF, a line end at the very end makes no extra empty line, and
// the text stops at the first zero byte; every line, an empty one included,
// is one item.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sieveworks {

// what() is the message for the user.
class FileListError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::string fileListBytes(const std::vector<std::string>& items);
std::vector<std::string> parseFileList(std::string_view bytes);

// Through a temporary file renamed over the old one, so a failed save keeps
// the previous list whole. Throws FileListError "Cannot create file <path>"
// or "Stream write error".
void saveFileList(const std::string& path, const std::vector<std::string>& items);

// Reads the whole file under a shared lock before anything is made of it.
// Throws FileListError "Cannot open file <path>" or "Stream read error".
std::vector<std::string> loadFileList(const std::string& path);

}  // namespace sieveworks
