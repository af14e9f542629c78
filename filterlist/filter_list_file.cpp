#include "filterlist/filter_list_file.h"

#include <cerrno>

#include "filterlist/atomic_file.h"
#include "platform/document_file.h"

namespace sieveworks {

namespace {

constexpr std::string_view kSignature = "TPF0";
constexpr std::string_view kRootClass = "TFilterList";
constexpr std::string_view kRootProperty = "FilterList";
constexpr std::string_view kVersionClass = "TVersion";
constexpr std::string_view kVersionProperty = "Version";

// Property names are ASCII, so the ASCII case pairs are all there is to fold.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

[[noreturn]] void fail(const std::string& message) { throw FilterListError(message); }

void writeRecordHead(PropertyWriter& out, std::string_view className,
                     std::string_view propertyName) {
    out.writeShortString(className);
    out.writeShortString("");
    out.writeShortString(propertyName);
}

void writeRecordEnd(PropertyWriter& out) {
    out.writeRawByte(0);  // end of the properties
    out.writeRawByte(0);  // end of the child records
}

// Reads one file. Records are read depth first; a record is either the
// version record, which this reader keeps to itself, or an entry made blank
// by the entries' factory and filled by its own readData.
class FilterListParser {
  public:
    explicit FilterListParser(std::string_view bytes) : in_(bytes) {}

    std::vector<std::unique_ptr<TListObject>> parse() {
        if (in_.readRawBytes(kSignature.size()) != kSignature) fail("Invalid stream format");
        readFlags();
        const std::string rootClass = in_.readShortString();  // any text will do
        in_.readShortString();                                // the name, always empty
        while (!in_.readEndOfList()) {
            readProperty(rootClass, [this](const std::string& name) {
                if (!sameText(name, kRootProperty)) fail("Property does not exist");
                readEntryList();
            });
        }
        readChildRecords(1);
        return std::move(entries_);
    }

  private:
    struct Record {
        std::unique_ptr<TListObject> entry;  // null for the version record
        std::int32_t version = 0;
    };

    // The flags of inherited and inline records mean nothing to a list of
    // entries; only the integer that bit 1 announces has to be skipped.
    void readFlags() {
        const std::uint8_t byte = in_.peekRawByte();
        if ((byte & 0xF0) != 0xF0) return;
        in_.readRawByte();
        if (byte & 0x02) in_.readInteger();
    }

    // Reads a property name and its values through `readValues`, putting the
    // owner's class and the property's name in front of any failure.
    template <class ReadValues>
    void readProperty(const std::string& owner, ReadValues&& readValues) {
        const std::string name = in_.readShortString();
        try {
            readValues(name);
        } catch (const FilterListError& error) {
            fail("Error reading " + owner + "." + name + ": " + error.what());
        }
    }

    void readEntryList() {
        in_.readStartOfList();
        fileVersion_ = 1;
        while (!in_.readEndOfList()) {
            Record record = readRecord(1);
            if (!record.entry) {
                fileVersion_ = record.version;
                continue;
            }
            const std::string title = record.entry->title();
            if (title == "<input>" || title == "<output>") continue;
            // A record of a few bytes can stand for an entry of kilobytes (a
            // blank translation table): no list the program writes comes near
            // this, and a crafted file must not exhaust memory.
            if (entries_.size() >= kMaxFilterListEntries)
                fail("Too many entries in the filter list");
            entries_.push_back(std::move(record.entry));
        }
    }

    Record readRecord(int depth) {
        if (depth > kMaxRecordDepth) fail("Invalid stream format");
        readFlags();
        const std::string className = in_.readShortString();
        in_.readShortString();  // records have no names
        Record record;
        if (className != kVersionClass) {
            record.entry = makeBlankEntry(className);
            if (!record.entry) fail("Class " + className + " not found");
        }
        while (!in_.readEndOfList()) {
            readProperty(className, [&](const std::string& name) {
                if (record.entry) {
                    if (!sameText(name, record.entry->propertyName())) {
                        fail("Property does not exist");
                    }
                    record.entry->readData(in_, fileVersion_);
                } else {
                    if (!sameText(name, kVersionProperty)) fail("Property does not exist");
                    record.version = in_.readInteger();
                }
            });
        }
        readChildRecords(depth + 1);
        return record;
    }

    // No record of this program has children; any that a file holds are
    // checked like the others and dropped.
    void readChildRecords(int depth) {
        while (!in_.readEndOfList()) readRecord(depth);
    }

    PropertyReader in_;
    int fileVersion_ = 1;
    std::vector<std::unique_ptr<TListObject>> entries_;
};

// The whole file, unless its first bytes or its size already show that it is
// no filter list: neither is read on.
std::string readFilterListBytes(const std::string& path) {
    DocumentFile file(path);
    if (!file.isOpen()) fail(withReason("Cannot open file " + path, file.failureReason()));
    if (file.size() > kMaxFilterListBytes) fail("Invalid stream format");
    std::string bytes(kSignature.size(), '\0');
    const long long got = file.read(bytes.data(), bytes.size());
    if (got < 0) fail(kStreamReadError);
    bytes.resize(static_cast<std::size_t>(got));
    // A file shorter than the signature is cut short, which the parser says.
    if (bytes.size() == kSignature.size() && bytes != kSignature) fail("Invalid stream format");
    switch (file.readRest(bytes, kMaxFilterListBytes)) {
        case DocumentStatus::Ok:
            return bytes;
        case DocumentStatus::TooLarge:
            fail("Invalid stream format");
        default:
            fail(kStreamReadError);
    }
}

}  // namespace

std::string filterListBytes(std::span<const TListObject* const> entries) {
    PropertyWriter out;
    out.writeRawBytes(kSignature);
    out.writeShortString(kRootClass);
    out.writeShortString("");
    out.writeShortString(kRootProperty);
    out.writeRawByte(static_cast<std::uint8_t>(ValueTag::StartOfList));

    writeRecordHead(out, kVersionClass, kVersionProperty);
    out.writeInteger(kFilterListVersion);
    writeRecordEnd(out);

    for (const TListObject* entry : entries) {
        writeRecordHead(out, entry->className(), entry->propertyName());
        entry->writeData(out);
        writeRecordEnd(out);
    }

    out.writeRawByte(0);  // end of the entry list
    writeRecordEnd(out);  // of the root
    return out.takeBytes();
}

std::vector<std::unique_ptr<TListObject>> parseFilterList(std::string_view bytes) {
    return FilterListParser(bytes).parse();
}

void saveFilterListFile(const std::string& path, std::span<const TListObject* const> entries) {
    switch (writeFileAtomically(path, filterListBytes(entries))) {
        case SaveResult::Saved:
            return;
        case SaveResult::CannotCreate:
            fail(withReason("Cannot create file " + path, systemReason(errno)));
        case SaveResult::WriteFailed:
            fail("Stream write error");
    }
}

std::vector<std::unique_ptr<TListObject>> loadFilterListFile(const std::string& path) {
    // The file is closed (and unlocked) before parsing: nothing more is read from it.
    return parseFilterList(readFilterListBytes(path));
}

}  // namespace sieveworks
