#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/document_file.h"
#include "platform/files.h"
#include "platform/output_stream.h"
#include "settings/store_lock.h"

namespace sieveworks {
namespace {

// The settings path is fixed and anyone who can write the folder can put
// something there: whatever is not a regular file (a FIFO would block the
// start for ever), or is larger than any settings file, reads as unusable.
LoadStatus readWholeFile(const std::filesystem::path& file, std::string& text) {
    Document document = readDocument(file.native(), kMaxSettingsBytes);
    switch (document.status) {
        case DocumentStatus::Ok:
            text = std::move(document.bytes);
            return LoadStatus::Loaded;
        case DocumentStatus::Missing:
            return LoadStatus::Missing;
        default:
            return LoadStatus::Unusable;
    }
}

// Creates the missing folders of `folder` the way the XDG rules ask for a
// configuration folder: private to the user.
void createFolders(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        ::mkdir(partial.c_str(), 0700);  // failures show when the lock file cannot be made
    }
}

// The new file is in place once renamed; this makes the rename itself survive
// a crash. Some file systems cannot sync a folder at all (EINVAL), and by now
// there is nothing left to undo, so the result only tells whether the
// system promised durability.
[[nodiscard]] bool syncFolder(const std::filesystem::path& folder) {
    FileHandle handle(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return handle && ::fsync(handle.fd()) == 0;
}

// Writes a complete new file beside the old one and renames it over it, so at
// every moment the name holds either the whole old file or the whole new one.
// A user who changed the file's permissions keeps them: a save that cannot
// give the new file the old one's mode fails, and keeps the old file, rather
// than change them unasked.
bool saveAtomically(const std::filesystem::path& file, const std::string& text) {
    std::string temporary = file.native() + ".tmp.XXXXXX";
    FileHandle out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!out) return false;
    struct stat old {};
    bool ok = ::stat(file.c_str(), &old) != 0 || ::fchmod(out.fd(), old.st_mode & 07777) == 0;
    ok = ok && FdOutputStream(out.fd()).write(text.data(), text.size()) == text.size() &&
         ::fsync(out.fd()) == 0;
    ok = out.close() && ok;
    ok = ok && ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    (void)syncFolder(file.parent_path());
    return true;
}

}  // namespace

bool hasFileName(const std::filesystem::path& file) { return file.has_filename(); }

std::filesystem::path lockFileOf(const std::filesystem::path& file) {
    return std::filesystem::path(file.native() + ".lock");
}

LoadedSettings loadSettings(const std::filesystem::path& file) {
    LoadedSettings result;
    if (!hasFileName(file)) {
        result.status = LoadStatus::Unusable;
        return result;
    }
    std::string text;
    result.status = readWholeFile(file, text);
    if (result.status != LoadStatus::Loaded) return result;
    result.object = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!result.object.is_object()) {
        result.status = LoadStatus::Unusable;
        result.object = nlohmann::json();
    }
    return result;
}

bool updateSettings(const std::filesystem::path& file,
                    const std::function<bool(nlohmann::json& object)>& change) {
    if (!hasFileName(file)) return false;
    createFolders(file.parent_path());
    const StoreLock lock(lockFileOf(file));
    if (!lock.held()) return false;
    LoadedSettings current = loadSettings(file);
    if (current.status == LoadStatus::Unusable) return false;
    if (current.status == LoadStatus::Missing) current.object = nlohmann::json::object();
    if (!change(current.object)) return true;
    std::string text;
    try {
        text = current.object.dump(4) + "\n";
    } catch (const nlohmann::json::exception&) {
        return false;  // text that is not UTF-8; nothing the program writes produces it
    }
    return saveAtomically(file, text);
}

}  // namespace sieveworks
