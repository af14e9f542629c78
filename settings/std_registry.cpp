#include "settings/std_registry.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/text_encoding.h"
#include "settings/settings_file.h"

namespace sieveworks {
namespace {

using Json = nlohmann::json;
using Limits = std::numeric_limits<std::int32_t>;

std::optional<Json> readMember(const SettingsStore& store, std::string_view name) {
    LoadedSettings settings = loadSettings(store.file());
    if (settings.status != LoadStatus::Loaded) return std::nullopt;
    const auto member = settings.object.find(cp1252ToUtf8(name));
    if (member == settings.object.end()) return std::nullopt;
    return std::move(*member);
}

// A hand-edited file may hold 12.0 or 1.2e1; they are the same whole number.
std::optional<std::int32_t> asInt32(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(Limits::max())) return std::nullopt;
        return static_cast<std::int32_t>(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n < Limits::min() || n > Limits::max()) return std::nullopt;
        return static_cast<std::int32_t>(n);
    }
    if (value.is_number_float()) {
        const auto d = value.get<double>();
        if (!(d >= Limits::min() && d <= Limits::max()) || std::trunc(d) != d) return std::nullopt;
        return static_cast<std::int32_t>(d);
    }
    return std::nullopt;
}

bool writeMember(const SettingsStore& store, std::string_view name, Json value) {
    return updateSettings(store.file(), [&](Json& object) {
        Json& slot = object[cp1252ToUtf8(name)];
        if (slot == value) return false;
        slot = std::move(value);
        return true;
    });
}

}  // namespace

std::int32_t regReadInteger(const SettingsStore& store, std::string_view name,
                            std::int32_t defaultValue) {
    const auto member = readMember(store, name);
    const auto stored = member ? asInt32(*member) : std::nullopt;
    return stored ? *stored ^ kIntegerMask : defaultValue;
}

bool regReadBool(const SettingsStore& store, std::string_view name, bool defaultValue) {
    const auto member = readMember(store, name);
    if (!member || !member->is_number()) return defaultValue;
    if (member->is_number_float()) return member->get<double>() != 0.0;
    return member->get<std::int64_t>() != 0;
}

std::string regReadString(const SettingsStore& store, std::string_view name,
                          std::string_view defaultValue) {
    const auto member = readMember(store, name);
    if (!member || !member->is_string()) return std::string(defaultValue);
    return utf8ToCp1252(member->get_ref<const std::string&>());
}

bool regWriteInteger(const SettingsStore& store, std::string_view name, std::int32_t value) {
    return writeMember(store, name, value ^ kIntegerMask);
}

bool regWriteBool(const SettingsStore& store, std::string_view name, bool value) {
    return writeMember(store, name, value ? 1 : 0);
}

bool regWriteString(const SettingsStore& store, std::string_view name, std::string_view value) {
    return writeMember(store, name, cp1252ToUtf8(value));
}

bool deleteValue(const SettingsStore& store, std::string_view name) {
    // Nothing to delete need not leave a folder and a lock file behind.
    if (loadSettings(store.file()).status == LoadStatus::Missing) return true;
    return updateSettings(store.file(),
                          [&](Json& object) { return object.erase(cp1252ToUtf8(name)) > 0; });
}

}  // namespace sieveworks
