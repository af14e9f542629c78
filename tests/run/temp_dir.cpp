/*
 * Gives each test a uniquely named folder that lasts as long as its TempDir, with helpers to fill
 * it and look at files.
 */
#include "tests/run/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sieveworks::test {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sieveworks-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken away its own access to the folder, which would stop the removal.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& relative, const std::string& content) const {
    const std::string full = *this / relative;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary) << content;
    return full;
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string& path) {
    std::error_code ignored;
    // The link itself is examined, so a dangling one counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

}  // namespace sieveworks::test
