// Named values in a SettingsStore, one JSON member each. Every call on a
// store opens, reads or rewrites, and closes the file, so values written by
// another thread or process are seen on the next read and concurrent writes
// of different names all survive. The same calls on a SettingsBatch read its
// snapshot and keep the writes for its one save (settings/settings_batch.h):
// an action that touches several values opens a batch and passes it instead
// of the store.
//
// Reads never fail: a missing file, an unusable file, a missing member and a
// member of the wrong kind all give the caller's default. Writes are silent
// too (the program carries on with the values it has); their result is for
// tests.
//
// On disk: an integer is the JSON number value ^ kIntegerMask, so a stored
// count does not read as itself to a casual editor; a Boolean is 1 or 0 and
// any other number reads as true; a string is UTF-8 text.
//
// Strings are in a text encoding, the store's unless one is given (a path is
// bytes, which the UTF-8 rule keeps exactly). In UTF-8 a value that is
// well-formed UTF-8 is stored as it is, and a value with bytes above 127 is
// then marked by a Boolean "<name>:utf8" of 1 beside it. Every other string
// is the Windows-1252 reading of the value's bytes, as every store was
// written before the mark existed, so those keep reading as the bytes they
// were written from. Reading in UTF-8 gives a marked string as it is and an
// unmarked one as those bytes; reading in Windows-1252 converts either from
// its UTF-8. So each value reads back exactly in the encoding it was written
// in, and as the same text in the other one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings_batch.h"
#include "settings/settings_store.h"

namespace sieveworks {

// Fixed for good: a different mask would misread every integer already saved.
inline constexpr std::int32_t kIntegerMask = 0x5A3C9;

// A stored number that is not a whole number in 32-bit range reads as
// missing. Numbers masked differently are unmasked all the same and taken as
// they read, however large or negative.
std::int32_t regReadInteger(const SettingsStore& store, std::string_view name,
                            std::int32_t defaultValue);
bool regReadBool(const SettingsStore& store, std::string_view name, bool defaultValue);
std::string regReadString(const SettingsStore& store, std::string_view name,
                          std::string_view defaultValue);

bool regWriteInteger(const SettingsStore& store, std::string_view name, std::int32_t value);
bool regWriteBool(const SettingsStore& store, std::string_view name, bool value);
bool regWriteString(const SettingsStore& store, std::string_view name, std::string_view value);

// In a batch: reads as above, from the batch's view of the file; a write is
// false only when the batch knows the store to be unusable, and the save's
// result is the batch's commit().
std::int32_t regReadInteger(SettingsBatch& batch, std::string_view name, std::int32_t defaultValue);
bool regReadBool(SettingsBatch& batch, std::string_view name, bool defaultValue);
std::string regReadString(SettingsBatch& batch, std::string_view name,
                          std::string_view defaultValue);
std::string regReadString(SettingsBatch& batch, std::string_view name,
                          std::string_view defaultValue, TextEncoding encoding);

bool regWriteInteger(SettingsBatch& batch, std::string_view name, std::int32_t value);
bool regWriteBool(SettingsBatch& batch, std::string_view name, bool value);
bool regWriteString(SettingsBatch& batch, std::string_view name, std::string_view value);
bool regWriteString(SettingsBatch& batch, std::string_view name, std::string_view value,
                    TextEncoding encoding);

// True when the value (and its mark) is gone afterwards, also when it was
// never there.
bool deleteValue(const SettingsStore& store, std::string_view name);

}  // namespace sieveworks
