/*
 * Pins the byte layout that PropertyWriter produces and PropertyReader accepts, by comparing
 * written bytes with hand-spelled ones and reading those back. A successful read moves the
 * reader's position past the bytes it used, so several tests check position() along with the
 * value. Failures surface as FilterListError, and messageOf turns them into text so that a wrong
 * tag and a lack of bytes can be told apart. Written bytes are compared as hex text, which makes a
 * mismatch readable as a dump.
 */
#include "filterlist/property_stream.h"
#include "tests/filterlist/hex_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace sieveworks {
namespace {

// Takes ints so that values above 0x7F can stand in the braces without a narrowing error where
// char is signed; the cast turns 0xFF into the byte FF.
std::string bytes(std::initializer_list<int> values) {
    std::string result;
    for (const int v : values) result += static_cast<char>(v);
    return result;
}

using test::hex;

// Catches FilterListError alone; an exception of another type passes through and fails the calling
// test.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FilterListError& error) {
        return error.what();
    }
    return "(no error)";
}

struct IntegerRow {
    std::int32_t value;
    std::string encoded;
};

TEST(PropertyWriter, IntegersTakeTheShortestFormAndReadBack) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // Rows stand on both sides of each change of form: 127 and -128 still fit tag 02, 128 and -129
    // need tag 03, 32768 and -32769 need tag 04. Values are little-endian two's complement, so
    // 1000 = 0x03E8 is written E8 03 and -129 = 0xFF7F is written 7F FF.
    const std::vector<IntegerRow> rows = {
        {0, bytes({0x02, 0x00})},
        {100, bytes({0x02, 0x64})},
        {127, bytes({0x02, 0x7F})},
        {-1, bytes({0x02, 0xFF})},
        {-128, bytes({0x02, 0x80})},
        {128, bytes({0x03, 0x80, 0x00})},
        {-129, bytes({0x03, 0x7F, 0xFF})},
        {1000, bytes({0x03, 0xE8, 0x03})},
        {32767, bytes({0x03, 0xFF, 0x7F})},
        {-32768, bytes({0x03, 0x00, 0x80})},
        {32768, bytes({0x04, 0x00, 0x80, 0x00, 0x00})},
        {-32769, bytes({0x04, 0xFF, 0x7F, 0xFF, 0xFF})},
        {99999, bytes({0x04, 0x9F, 0x86, 0x01, 0x00})},
        {kMax, bytes({0x04, 0xFF, 0xFF, 0xFF, 0x7F})},
        {kMin, bytes({0x04, 0x00, 0x00, 0x00, 0x80})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        PropertyWriter writer;
        writer.writeInteger(row.value);
        EXPECT_EQ(hex(writer.bytes()), hex(row.encoded));
        PropertyReader reader(row.encoded);
        EXPECT_EQ(reader.readInteger(), row.value);
        // The whole width must be consumed, or a value that follows would be read from the wrong
        // byte.
        EXPECT_EQ(reader.position(), row.encoded.size());
    }
}

TEST(PropertyReader, TakesEveryIntegerFormWhateverItsSize) {
    // Another writer may use a longer form than needed.
    EXPECT_EQ(PropertyReader(bytes({0x03, 0x05, 0x00})).readInteger(), 5);
    EXPECT_EQ(PropertyReader(bytes({0x04, 0x05, 0x00, 0x00, 0x00})).readInteger(), 5);
    // FE FF FF FF is 0xFFFFFFFE, which is -2 as a signed 32-bit number.
    EXPECT_EQ(PropertyReader(bytes({0x04, 0xFE, 0xFF, 0xFF, 0xFF})).readInteger(), -2);
}

TEST(PropertyWriter, StringsUpTo255BytesUseTheShortTag) {
    struct Row {
        std::size_t length;
        std::string head;
    };
    // 255 is the last length that one byte can hold. The long form has four little-endian length
    // bytes: 2C 01 is 0x012C = 300, and 70 11 01 is 0x011170 = 70000.
    const std::vector<Row> rows = {
        {0, bytes({0x06, 0x00})},
        {255, bytes({0x06, 0xFF})},
        {256, bytes({0x0C, 0x00, 0x01, 0x00, 0x00})},
        {300, bytes({0x0C, 0x2C, 0x01, 0x00, 0x00})},
        {70000, bytes({0x0C, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        std::string text(row.length, 'x');
        if (!text.empty()) text[0] = '\0';  // texts are bytes, NUL included
        PropertyWriter writer;
        writer.writeString(text);
        // Only tag and length are compared byte for byte; the size and the read-back cover the
        // text after them.
        EXPECT_EQ(hex(writer.bytes().substr(0, row.head.size())), hex(row.head));
        EXPECT_EQ(writer.bytes().size(), row.head.size() + row.length);
        PropertyReader reader(writer.bytes());
        EXPECT_EQ(reader.readString(), text);
        EXPECT_EQ(reader.position(), writer.bytes().size());
    }
}

TEST(PropertyReader, ABooleanIsTrueOnlyFor09AndTakesOneByte) {
    PropertyWriter writer;
    writer.writeBool(true);
    writer.writeBool(false);
    EXPECT_EQ(hex(writer.bytes()), "09 08");

    for (int b = 0; b < 256; ++b) {
        // The second byte is a valid True, so a read that looked past the first byte would show in
        // the value or the position.
        const std::string data = bytes({b, 0x09});
        PropertyReader reader(data);
        EXPECT_EQ(reader.readBool(), b == 0x09) << b;
        EXPECT_EQ(reader.position(), 1u);
    }
}

TEST(PropertyReader, AWrongTagIsAnInvalidPropertyValue) {
    for (int tag = 0; tag < 256; ++tag) {
        // Four zero bytes are enough for the widest integer and for a string length of 0 in either
        // form, so an accepted tag can't run out of data and a refusal is due to the tag alone.
        const std::string data = bytes({tag, 0, 0, 0, 0});
        const bool integer = tag == 0x02 || tag == 0x03 || tag == 0x04;
        const bool string = tag == 0x06 || tag == 0x0C;
        EXPECT_EQ(messageOf([&] { PropertyReader(data).readInteger(); }),
                  integer ? "(no error)" : "Invalid property value")
            << tag;
        EXPECT_EQ(messageOf([&] { PropertyReader(data).readString(); }),
                  string ? "(no error)" : "Invalid property value")
            << tag;
    }
    EXPECT_EQ(messageOf([] { PropertyReader(bytes({0x00})).readStartOfList(); }),
              "Invalid property value");
}

TEST(PropertyReader, RunningOutOfBytesIsAStreamReadError) {
    struct Row {
        const char* name;
        std::string data;
        std::function<void(PropertyReader&)> read;
    };
    // The rows break off before the tag, after it, inside a length or inside the data. FF FF FF 7F
    // is a length of 2147483647; FF FF FF FF is -1 if signed and 4294967295 if unsigned.
    const std::vector<Row> rows = {
        {"no tag", "", [](PropertyReader& r) { r.readInteger(); }},
        {"short 1-byte integer", bytes({0x02}), [](PropertyReader& r) { r.readInteger(); }},
        {"short 2-byte integer", bytes({0x03, 0x01}), [](PropertyReader& r) { r.readInteger(); }},
        {"short 4-byte integer", bytes({0x04, 1, 2, 3}),
         [](PropertyReader& r) { r.readInteger(); }},
        {"no Boolean", "", [](PropertyReader& r) { r.readBool(); }},
        {"no string length", bytes({0x06}), [](PropertyReader& r) { r.readString(); }},
        {"short string", bytes({0x06, 0x03, 'a', 'b'}), [](PropertyReader& r) { r.readString(); }},
        {"short long-string length", bytes({0x0C, 0x00, 0x01, 0x00}),
         [](PropertyReader& r) { r.readString(); }},
        {"long string one byte short", bytes({0x0C, 0x02, 0x00, 0x00, 0x00, 'a'}),
         [](PropertyReader& r) { r.readString(); }},
        // Must fail at once rather than try to allocate 2 or 4 GiB.
        {"huge long-string length", bytes({0x0C, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}),
         [](PropertyReader& r) { r.readString(); }},
        {"negative long-string length", bytes({0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}),
         [](PropertyReader& r) { r.readString(); }},
        {"short name", bytes({0x05, 'a', 'b'}), [](PropertyReader& r) { r.readShortString(); }},
        {"no end of list", "", [](PropertyReader& r) { r.readEndOfList(); }},
        {"no start of list", "", [](PropertyReader& r) { r.readStartOfList(); }},
    };
    for (const auto& row : rows) {
        PropertyReader reader(row.data);
        EXPECT_EQ(messageOf([&] { row.read(reader); }), "Stream read error") << row.name;
    }
}

TEST(PropertyReader, ListEndsAreConsumedOnlyWhenPresent) {
    const std::string data = bytes({0x01, 0x02, 0x00});
    PropertyReader reader(data);
    reader.readStartOfList();
    // The 02 belongs to an item, so the answer is false and the byte stays for the next read.
    EXPECT_FALSE(reader.readEndOfList());
    EXPECT_EQ(reader.position(), 1u);
    EXPECT_EQ(reader.readRawByte(), 0x02);
    EXPECT_TRUE(reader.readEndOfList());
    EXPECT_EQ(reader.position(), 3u);
}

TEST(PropertyWriter, ShortStringsAreUntaggedAndLimitedTo255Bytes) {
    PropertyWriter writer;
    writer.writeShortString("TVersion");
    writer.writeShortString("");
    EXPECT_EQ(hex(writer.bytes()), "08 54 56 65 72 73 69 6F 6E 00");
    // 256 doesn't fit the single length byte. The two strings written earlier must still be
    // readable from the front of the buffer afterwards.
    EXPECT_THROW(writer.writeShortString(std::string(256, 'x')), std::length_error);

    PropertyReader reader(writer.bytes());
    EXPECT_EQ(reader.readShortString(), "TVersion");
    EXPECT_EQ(reader.readShortString(), "");
}

}  // namespace
}  // namespace sieveworks
