// Several values of one SettingsStore read and written as one access, so that
// one user action costs one read of the file and at most one save, however
// many values it touches.
//
// While a batch is open:
// - The file is read once, the first time the batch needs it (a read of a
//   value, or usable()); every read after that comes from that snapshot, and
//   changes other programs make meanwhile are not seen. A batch that only
//   writes never reads ahead of its save.
// - Writes are kept in the batch and seen by its own reads at once; the file
//   is unchanged until the batch is committed.
// - commit(), or the end of the batch's scope, saves the values the batch
//   wrote in one read-modify-write under the store's lock: the file is read
//   again under the lock and only the names this batch wrote are set in it,
//   so values that other threads or processes wrote since the snapshot (even
//   of names this batch read) survive. Nothing is saved when every value
//   written equals the one on disk.
// - A file that cannot be used (settings_file.h) gives every read its default
//   and takes no write, exactly as without a batch: once the snapshot finds
//   it unusable, writes kept so far are dropped and later ones refused, and
//   when it is unusable at the save nothing is saved.
// - A scope left by an exception saves nothing: half an action is not
//   remembered.
//
// A batch is a local object of one thread, used for one action; it holds no
// lock between its calls, so other users of the file never wait for it. The
// typed operations on a batch are in settings/std_registry.h, beside those
// on a store; the members below are the JSON-level ones they use.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "settings/settings_file.h"
#include "settings/settings_store.h"

namespace sieveworks {

class SettingsBatch {
  public:
    explicit SettingsBatch(SettingsStore store);
    // Commits what is pending, unless an exception is leaving the scope; a
    // failed save is silent, like every settings write.
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

    const SettingsStore& store() const { return store_; }

    // Whether the store can be read and written: false for a file that is
    // unusable or a store that names no file. A missing file is usable; the
    // first save creates it. Reads the snapshot unless it has been read.
    bool usable();

    // The member of that (UTF-8) name as the batch sees it: its own write,
    // else the snapshot's member; null when neither has one or the store is
    // unusable. Valid until the next write or commit.
    const nlohmann::json* member(const std::string& name);

    // Keeps the member for the save, replacing an earlier write of the same
    // name. False, and nothing kept, when the batch knows the store to be
    // unusable; otherwise the save's result is commit()'s.
    bool setMember(const std::string& name, nlohmann::json value);
    // Keeps the member's removal for the save, as a write that leaves nothing
    // (a member that is not there stays so, and costs no save).
    bool eraseMember(const std::string& name);

    // Saves the pending writes now. True when there was nothing to save or
    // the save succeeded; false when the store is unusable or the save
    // failed, and the file is then unchanged. The writes are no longer
    // pending either way; the batch stays open, and its reads see what was
    // saved.
    bool commit();

  private:
    const LoadedSettings& snapshot();

    SettingsStore store_;
    std::optional<LoadedSettings> snapshot_;
    // Each write; an empty one removes its member.
    std::map<std::string, std::optional<nlohmann::json>> pending_;
    int exceptionsAtOpen_;
};

}  // namespace sieveworks
