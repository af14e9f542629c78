// The file list text file: one item per line, in the program's single-byte
// code page, no header.
//
// Written, every line ends with CR LF, the last one too. Read, a line ends at
// CR, LF or CR LF, and the text stops at the first zero byte; every line is
// one item, except a blank one (empty, or spaces and tabs only), which is
// skipped: it names no file, and taken as a file pattern it would stand for
// every file of the folder it is resolved in and, with recursion, below it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sieveworks {

// Far beyond any list a person keeps (four million paths of 64 bytes); a
// larger file is refused before it is read.
inline constexpr std::size_t kMaxFileListBytes = std::size_t{256} << 20;

// what() is the message for the user.
class FileListError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::string fileListBytes(const std::vector<std::string>& items);
std::vector<std::string> parseFileList(std::string_view bytes);

// Through a temporary file renamed over the old one, so a failed save keeps
// the previous list whole. Throws FileListError "Cannot create file <path>
// (<reason>)" or "Stream write error".
void saveFileList(const std::string& path, const std::vector<std::string>& items);

// Reads the whole file as a document (platform/document_file.h: a FIFO, a
// device or a folder is refused at once) before anything is made of it.
// Throws FileListError "Cannot open file <path> (<reason>)", also for a file
// larger than kMaxFileListBytes, or "Stream read error".
std::vector<std::string> loadFileList(const std::string& path);

}  // namespace sieveworks
