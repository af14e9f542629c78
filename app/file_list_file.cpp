/*
 * Converts between the list of items and its text form, and moves that text to and from disk.
 * Loading gathers the bytes block by block under a size limit and parses them only once reading
 * has ended, so a failed read yields no partial list. Failures of either direction reach the
 * caller as FileListError with the message already worded.
 */
#include "app/file_list_file.h"

#include <cerrno>

#include "filterlist/atomic_file.h"
#include "platform/document_file.h"
#include "run/command_line.h"

namespace sieveworks {

std::string fileListBytes(const std::vector<std::string>& items) {
    std::string bytes;
    for (const std::string& item : items) {
        bytes += item;
        bytes += "\r\n";
    }
    return bytes;
}

// For "a\r\n\r\nb" the result is "a" and "b": the empty line between them is found, then dropped
// by take.
std::vector<std::string> parseFileList(std::string_view bytes) {
    // Without a zero byte, find gives npos and substr keeps the whole text.
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string> lines;
    const auto take = [&lines](std::string_view line) {
        if (!isBlankPattern(line)) lines.emplace_back(line);
    };
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        // The last line may lack a line end; it still counts as an item.
        if (end == std::string_view::npos) {
            take(bytes.substr(start));
            break;
        }
        take(bytes.substr(start, end - start));
        start = end + 1;
        // Steps over the LF of a CR LF pair, so the pair ends one line and not two. The bounds
        // test covers a CR as the very last byte.
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    return lines;
}

void saveFileList(const std::string& path, const std::vector<std::string>& items) {
    switch (writeFileAtomically(path, fileListBytes(items))) {
        case SaveResult::Saved:
            return;
        case SaveResult::CannotCreate:
            throw FileListError(withReason("Cannot create file " + path, systemReason(errno)));
        case SaveResult::WriteFailed:
            throw FileListError("Stream write error");
    }
}

std::vector<std::string> loadFileList(const std::string& path) {
    const auto cannotOpen = [&path](const std::string& reason) {
        return FileListError(withReason("Cannot open file " + path, reason));
    };
    DocumentFile file(path);
    if (!file.isOpen()) throw cannotOpen(file.failureReason());
    const std::string tooLarge = documentFailureReason(DocumentStatus::TooLarge, 0);
    if (file.size() > kMaxFileListBytes) throw cannotOpen(tooLarge);
    std::string bytes;
    std::string block(64 * 1024, '\0');
    for (;;) {
        const long long got = file.read(block.data(), block.size());
        // Must come before the cast below, which would turn a negative result into a huge length.
        if (got < 0) throw FileListError("Stream read error");
        const std::string_view read(block.data(), static_cast<std::size_t>(got));
        const std::size_t zero = read.find('\0');
        // Nothing after a zero byte counts, so there is no need to read it.
        bytes.append(read.substr(0, zero));
        // A file that grew past the limit while it was read.
        if (bytes.size() > kMaxFileListBytes) throw cannotOpen(tooLarge);
        if (zero != std::string_view::npos) break;
        // A block that is not filled is taken as the end of the file.
        if (static_cast<std::size_t>(got) < block.size()) break;
    }
    return parseFileList(bytes);
}

}  // namespace sieveworks
