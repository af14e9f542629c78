// The tagged values of a filter list file. Every value carries a one-byte
// tag; integers are little-endian and written in their shortest form (02 one
// byte, 03 two, 04 four), strings with tag 06 (up to 255 bytes) or 0C (a
// 4-byte length), Booleans as 08 (false) or 09 (true). The reader takes any
// integer form where an integer is expected and either string form where a
// string is; any other tag there is "Invalid property value", and running
// out of bytes is "Stream read error". A Boolean reads as true exactly when
// its byte is 09.
//
// The untagged helpers (raw bytes, short strings, list starts and ends) are
// the record structure around the values; only the file reader and writer
// need them. The reader never reads past its bytes and never allocates more
// than the bytes it has left, whatever a length field says.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sieveworks {

// A failure while reading or writing a filter list file; what() is the
// message the user sees.
class FilterListError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kStreamReadError = "Stream read error";
inline constexpr const char* kInvalidPropertyValue = "Invalid property value";

enum class ValueTag : std::uint8_t {
    EndOfList = 0x00,
    StartOfList = 0x01,
    Int8 = 0x02,
    Int16 = 0x03,
    Int32 = 0x04,
    String = 0x06,
    False = 0x08,
    True = 0x09,
    LongString = 0x0C,
};

class PropertyWriter {
  public:
    void writeInteger(std::int32_t value);
    // A text longer than a 4-byte signed length can say is "Stream write error".
    void writeString(std::string_view value);
    void writeBool(bool value);

    void writeRawByte(std::uint8_t value);
    void writeRawBytes(std::string_view bytes);
    // Class and property names; longer than 255 bytes is a programming error
    // (std::length_error), since every name is one of the program's own.
    void writeShortString(std::string_view value);

    const std::string& bytes() const { return bytes_; }
    std::string takeBytes() { return std::move(bytes_); }

  protected:
    std::string bytes_;
};

class PropertyReader {
  public:
    explicit PropertyReader(std::string_view bytes) : bytes_(bytes) {}

    std::int32_t readInteger();
    std::string readString();
    bool readBool();

    std::uint8_t readRawByte();
    // The next byte, left in place; "Stream read error" when there is none.
    std::uint8_t peekRawByte() const;
    std::string_view readRawBytes(std::size_t count);
    std::string readShortString();
    // The next byte must be the 01 that starts a list.
    void readStartOfList();
    // Consumes the 00 that ends a list and answers true, or answers false and
    // leaves the next item in place.
    bool readEndOfList();

    std::size_t position() const { return at_; }

  protected:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace sieveworks
