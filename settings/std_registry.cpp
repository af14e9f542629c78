/*
 * Turns typed settings into JSON members of a SettingsBatch and back. Names arrive as Windows-1252
 * and are converted to UTF-8 for the file; integers are stored XORed with kIntegerMask, booleans
 * as 1 or 0. A non-ASCII string kept as UTF-8 gets a companion member, its name plus ":utf8",
 * which tells a later read not to convert it. A missing member, or one of the wrong kind, reads as
 * the default. The overloads on a SettingsStore open a batch for the one call, while deleteValue()
 * goes straight to updateSettings().
 */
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

const Json* readMember(SettingsBatch& batch, std::string_view name) {
    return batch.member(cp1252ToUtf8(name));
}

// A hand-edited file may hold 12.0 or 1.2e1; they are the same whole number.
std::optional<std::int32_t> asInt32(const Json& value) {
    // is_number_integer() is true for unsigned values as well, so this test comes first; otherwise
    // a number above the int64 range would wrap before its range check. 2147483647 passes,
    // 2147483648 gives nothing.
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
        // The range test is written negated so that NaN, which fails both comparisons, is refused
        // too. It has to precede the cast, which is undefined for values out of range. 12.0
        // passes, 12.5 does not.
        if (!(d >= Limits::min() && d <= Limits::max()) || std::trunc(d) != d) return std::nullopt;
        return static_cast<std::int32_t>(d);
    }
    return std::nullopt;
}

bool writeMember(SettingsBatch& batch, std::string_view name, Json value) {
    return batch.setMember(cp1252ToUtf8(name), std::move(value));
}

std::string markName(std::string_view name) { return std::string(name) + ":utf8"; }

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::int32_t regReadInteger(SettingsBatch& batch, std::string_view name,
                            std::int32_t defaultValue) {
    const Json* member = readMember(batch, name);
    const auto stored = member ? asInt32(*member) : std::nullopt;
    // XOR with the same mask undoes the one in regWriteInteger(). The default is returned as
    // given, without the mask.
    return stored ? *stored ^ kIntegerMask : defaultValue;
}

bool regReadBool(SettingsBatch& batch, std::string_view name, bool defaultValue) {
    const Json* member = readMember(batch, name);
    // A JSON true or false is not a number, so it gives the default; a nonzero number, even 0.5,
    // reads as true.
    if (!member || !member->is_number()) return defaultValue;
    if (member->is_number_float()) return member->get<double>() != 0.0;
    return member->get<std::int64_t>() != 0;
}

std::string regReadString(SettingsBatch& batch, std::string_view name,
                          std::string_view defaultValue, TextEncoding encoding) {
    const Json* member = readMember(batch, name);
    if (!member || !member->is_string()) return std::string(defaultValue);
    std::string stored = member->get<std::string>();
    // ASCII reads the same by either rule, so it needs no mark.
    if (encoding == TextEncoding::Utf8 &&
        (isAscii(stored) || regReadBool(batch, markName(name), false)))
        return stored;
    // Unmarked text was converted from Windows-1252 when written, so it is converted back: stored
    // bytes C3 A9 return as the single byte E9. With the mark, a UTF-8 read returns C3 A9
    // unchanged. A read in another encoding converts whether or not there is a mark.
    return utf8ToCp1252(stored);
}

std::string regReadString(SettingsBatch& batch, std::string_view name,
                          std::string_view defaultValue) {
    return regReadString(batch, name, defaultValue, batch.store().textEncoding());
}

bool regWriteInteger(SettingsBatch& batch, std::string_view name, std::int32_t value) {
    return writeMember(batch, name, value ^ kIntegerMask);
}

bool regWriteBool(SettingsBatch& batch, std::string_view name, bool value) {
    return writeMember(batch, name, value ? 1 : 0);
}

bool regWriteString(SettingsBatch& batch, std::string_view name, std::string_view value,
                    TextEncoding encoding) {
    // A stale mark beside ASCII does no harm: ASCII reads the same by either rule.
    if (isAscii(value)) return writeMember(batch, name, std::string(value));
    // regReadString() adds the suffix before converting the name and this adds it after; the
    // suffix is ASCII, so both arrive at the same key.
    const std::string mark = markName(cp1252ToUtf8(name));
    // Bytes that are not well-formed UTF-8 are taken as Windows-1252 even when the encoding is
    // UTF-8: a lone E9 is stored as C3 A9 without a mark. Value and mark are pending in the same
    // batch, so one save carries both.
    if (encoding == TextEncoding::Utf8 && isWellFormedUtf8(value))
        return writeMember(batch, name, std::string(value)) && batch.setMember(mark, 1);
    // A mark left from an earlier value would misread this one; removing it
    // blindly costs no read.
    return writeMember(batch, name, cp1252ToUtf8(value)) && batch.eraseMember(mark);
}

bool regWriteString(SettingsBatch& batch, std::string_view name, std::string_view value) {
    return regWriteString(batch, name, value, batch.store().textEncoding());
}

// Without a batch, each call is a batch of its own: one read, or one locked
// read-modify-write.

std::int32_t regReadInteger(const SettingsStore& store, std::string_view name,
                            std::int32_t defaultValue) {
    // Nothing is written to this batch, so its destructor has nothing to save.
    SettingsBatch batch(store);
    return regReadInteger(batch, name, defaultValue);
}

bool regReadBool(const SettingsStore& store, std::string_view name, bool defaultValue) {
    SettingsBatch batch(store);
    return regReadBool(batch, name, defaultValue);
}

std::string regReadString(const SettingsStore& store, std::string_view name,
                          std::string_view defaultValue) {
    SettingsBatch batch(store);
    return regReadString(batch, name, defaultValue);
}

bool regWriteInteger(const SettingsStore& store, std::string_view name, std::int32_t value) {
    SettingsBatch batch(store);
    // A fresh batch has no snapshot, so the write alone cannot tell that the file is unusable. The
    // explicit commit() brings back the result of the save, which the destructor would drop.
    return regWriteInteger(batch, name, value) && batch.commit();
}

bool regWriteBool(const SettingsStore& store, std::string_view name, bool value) {
    SettingsBatch batch(store);
    return regWriteBool(batch, name, value) && batch.commit();
}

bool regWriteString(const SettingsStore& store, std::string_view name, std::string_view value) {
    SettingsBatch batch(store);
    return regWriteString(batch, name, value) && batch.commit();
}

bool deleteValue(const SettingsStore& store, std::string_view name) {
    // Nothing to delete need not leave a folder and a lock file behind.
    if (loadSettings(store.file()).status == LoadStatus::Missing) return true;
    return updateSettings(store.file(), [&](Json& object) {
        const bool erased = object.erase(cp1252ToUtf8(name)) > 0;
        // The mark goes together with its value. erase() stands left of || so that it runs even
        // when the value was found, and removing either one is enough to have the file saved.
        return object.erase(markName(cp1252ToUtf8(name))) > 0 || erased;
    });
}

}  // namespace sieveworks
