// A path as the file system holds it: bytes, passed to the system unchanged
// and shown unchanged (as its bytes on a terminal, through the toolkit's
// file-name decoding in a window). It is not text: nothing converts it
// between encodings, and it does not turn into a string by itself, so no
// conversion meant for file contents or messages can reach one by mistake.
#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <utility>

namespace sieveworks {

class FilePath {
  public:
    FilePath() = default;
    explicit FilePath(std::string bytes) : bytes_(std::move(bytes)) {}
    explicit FilePath(std::string_view bytes) : bytes_(bytes) {}
    explicit FilePath(const char* bytes) : bytes_(bytes) {}

    const std::string& bytes() const { return bytes_; }
    const char* c_str() const { return bytes_.c_str(); }
    bool empty() const { return bytes_.empty(); }

    // Byte order, as listings are sorted.
    auto operator<=>(const FilePath&) const = default;
    bool operator==(const FilePath&) const = default;

  private:
    std::string bytes_;
};

// A message that names a path: the program's own words around the path's
// bytes, e.g. "Cannot open file " + path.
inline std::string operator+(std::string_view words, const FilePath& path) {
    std::string text(words);
    text += path.bytes();
    return text;
}
inline std::string operator+(const FilePath& path, std::string_view words) {
    std::string text = path.bytes();
    text += words;
    return text;
}

}  // namespace sieveworks
