/*
 * Gathers the reads and writes of one settings file into one load and one save. Reads go through
 * snapshot(), which loads on first use, and look in pending_ before the loaded object; writes go
 * to pending_ alone. commit() hands those writes to updateSettings() and then repeats them in the
 * snapshot, and the destructor calls it for what is still pending.
 */
#include "settings/settings_batch.h"

#include <exception>
#include <utility>

namespace sieveworks {

SettingsBatch::SettingsBatch(SettingsStore store)
    : store_(std::move(store)), exceptionsAtOpen_(std::uncaught_exceptions()) {}

SettingsBatch::~SettingsBatch() {
    // Comparing with the count at opening, not with zero, lets a batch opened during another
    // unwinding still save: 1 > 1 is false, while a new exception makes it 2 > 1.
    if (pending_.empty() || std::uncaught_exceptions() > exceptionsAtOpen_) return;
    try {
        commit();
    } catch (...) {
        // Out of memory while saving: the settings stay as they were.
    }
}

const LoadedSettings& SettingsBatch::snapshot() {
    if (!snapshot_) {
        snapshot_ = loadSettings(store_.file());
        // Writes kept before the batch knew would never be saved, so its
        // reads must not see them either.
        if (snapshot_->status == LoadStatus::Unusable) pending_.clear();
    }
    return *snapshot_;
}

bool SettingsBatch::usable() { return snapshot().status != LoadStatus::Unusable; }

const nlohmann::json* SettingsBatch::member(const std::string& name) {
    // Has to come before the search of pending_, because the first load may clear it.
    const LoadedSettings& settings = snapshot();
    if (const auto written = pending_.find(name); written != pending_.end()) {
        // An empty optional is a pending removal and hides a member the snapshot still holds.
        return written->second ? &*written->second : nullptr;
    }
    if (settings.status != LoadStatus::Loaded) return nullptr;
    const auto found = settings.object.find(name);
    return found == settings.object.end() ? nullptr : &*found;
}

bool SettingsBatch::setMember(const std::string& name, nlohmann::json value) {
    if (snapshot_ && snapshot_->status == LoadStatus::Unusable) return false;
    pending_.insert_or_assign(name, std::move(value));
    return true;
}

bool SettingsBatch::eraseMember(const std::string& name) {
    if (snapshot_ && snapshot_->status == LoadStatus::Unusable) return false;
    pending_.insert_or_assign(name, std::nullopt);
    return true;
}

bool SettingsBatch::commit() {
    if (snapshot_ && snapshot_->status == LoadStatus::Unusable) return false;
    // Emptied before the save, so the destructor does not try a failed one again.
    auto written = std::exchange(pending_, {});
    if (written.empty()) return true;
    const bool saved = updateSettings(store_.file(), [&](nlohmann::json& object) {
        bool changed = false;
        for (const auto& [name, value] : written) {
            if (!value) {
                // erase() stands first so that it runs even when changed is already true.
                changed = object.erase(name) > 0 || changed;
                continue;
            }
            nlohmann::json& slot = object[name];
            // JSON numbers compare by value, so writing 12 leaves a 12.0 on disk as it is.
            if (slot == *value) continue;
            slot = *value;
            changed = true;
        }
        return changed;
    });
    if (saved && snapshot_) {
        if (snapshot_->status == LoadStatus::Missing) {
            snapshot_->status = LoadStatus::Loaded;
            // The object of a missing file is JSON null, on which erase() by name would throw.
            snapshot_->object = nlohmann::json::object();
        }
        for (auto& [name, value] : written) {
            if (value) {
                snapshot_->object[name] = std::move(*value);
            } else {
                snapshot_->object.erase(name);
            }
        }
    }
    return saved;
}

}  // namespace sieveworks
