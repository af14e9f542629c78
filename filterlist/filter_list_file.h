// The filter list file (".fll"): the bytes of a list of entries and back.
//
// A file is "TPF0", a root record of class TFilterList whose one property
// "FilterList" holds a list of records: a TVersion record (version 3) and then
// one record per entry, each of them its class name, an empty name, its
// property name, the entry's writeData and 00 00; then 00 00 00 ends the list,
// the root's properties and its (absent) child records.
//
// The reader takes more than the writer makes: a flags byte (F0 to FF) in
// front of a class name, followed by an integer when its bit 1 is set;
// property names in any letter case; files without a version record
// (version 1); child records, which are read by the same rules and dropped,
// nested at most kMaxRecordDepth deep. Records titled "<input>" or "<output>"
// are dropped, so a file can never add a third fixed line. Bytes after the
// root record are ignored.
//
// A file is outside input. Every failure ends reading at once and is a
// FilterListError whose what() is the whole message for the user, wrapped in
// "Error reading <class>.<property>: " once for each property it happened in:
// "Invalid stream format", "Stream read error", "Invalid property value",
// "Property does not exist", "Class <name> not found". No input makes the
// reader read out of bounds, allocate more than the file holds for a value,
// or recurse without bound.
//
// These are pure operations on a list of entries: the caller owns the list,
// inserts what a load returns and resets its list when a load fails.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "filterlist/list_object.h"
#include "filterlist/property_stream.h"

namespace sieveworks {

inline constexpr int kFilterListVersion = 3;
inline constexpr int kMaxRecordDepth = 32;
inline constexpr std::size_t kMaxFilterListEntries = 10000;
// No list the program writes comes near this; a larger file is refused as
// "Invalid stream format" before any of it is held in memory.
inline constexpr std::size_t kMaxFilterListBytes = std::size_t{64} << 20;

// The file's bytes for `entries`, the lines between "<input>" and "<output>"
// from top to bottom (none of them null, neither fixed line among them).
std::string filterListBytes(std::span<const TListObject* const> entries);

// The entries of a file, in file order.
std::vector<std::unique_ptr<TListObject>> parseFilterList(std::string_view bytes);

// Writes `entries` to `path` through a temporary file beside it, so that a
// failed save keeps the previous file whole (filterlist/atomic_file.h).
// Throws FilterListError "Cannot create file <path> (<reason>)" or "Stream
// write error".
void saveFilterListFile(const std::string& path, std::span<const TListObject* const> entries);

// Reads the file as a document (platform/document_file.h: a FIFO, a device
// or a folder is refused at once), then parses it. Throws FilterListError
// "Cannot open file <path> (<reason>)"; "Invalid stream format" as soon as
// the first four bytes are not the signature, or for a file larger than
// kMaxFilterListBytes, without reading it; or any message of parseFilterList.
std::vector<std::unique_ptr<TListObject>> loadFilterListFile(const std::string& path);

}  // namespace sieveworks
