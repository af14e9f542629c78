/*
 * Turns integers, strings and Booleans into tagged bytes and back. The writer only appends to
 * bytes_, while the reader moves at_ forward over a view whose bytes must outlive it; its bounds
 * checks sit in peekRawByte and readRawBytes, which the other reads go through. Values carry a
 * type but no name, so they must be read in the order they were written. A read that throws may
 * already have consumed the tag, so the same value cannot simply be tried again.
 */
#include "filterlist/property_stream.h"

#include <limits>

namespace sieveworks {

namespace {

constexpr std::uint8_t tagByte(ValueTag tag) { return static_cast<std::uint8_t>(tag); }

// Lowest byte first: 300 (hex 012C) with a byteCount of 2 appends 2C 01.
void appendLittleEndian(std::string& out, std::uint32_t value, int byteCount) {
    for (int i = 0; i < byteCount; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The inner cast to uint8_t matters where char is signed: a byte of C8 would otherwise widen with
// leading ones and spoil the higher bytes. The shift is valid for up to 4 bytes, the most that the
// callers here pass.
std::uint32_t decodeLittleEndian(std::string_view raw) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(raw[i])) << (8 * i);
    }
    return value;
}

}  // namespace

void PropertyWriter::writeInteger(std::int32_t value) {
    // The bit pattern is taken once and cut to the chosen width: -2 is written as 02 FE, while 200
    // does not fit a signed byte and is written as 03 C8 00.
    const auto bits = static_cast<std::uint32_t>(value);
    if (value >= std::numeric_limits<std::int8_t>::min() &&
        value <= std::numeric_limits<std::int8_t>::max()) {
        writeRawByte(tagByte(ValueTag::Int8));
        appendLittleEndian(bytes_, bits, 1);
    } else if (value >= std::numeric_limits<std::int16_t>::min() &&
               value <= std::numeric_limits<std::int16_t>::max()) {
        writeRawByte(tagByte(ValueTag::Int16));
        appendLittleEndian(bytes_, bits, 2);
    } else {
        writeRawByte(tagByte(ValueTag::Int32));
        appendLittleEndian(bytes_, bits, 4);
    }
}

void PropertyWriter::writeString(std::string_view value) {
    if (value.size() <= 255) {
        writeRawByte(tagByte(ValueTag::String));
        writeRawByte(static_cast<std::uint8_t>(value.size()));
    } else if (value.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        // Readers of the format take the length as signed, so larger texts
        // would come back wrong rather than fail.
        writeRawByte(tagByte(ValueTag::LongString));
        appendLittleEndian(bytes_, static_cast<std::uint32_t>(value.size()), 4);
    } else {
        throw FilterListError("Stream write error");
    }
    // The text follows its length without a terminator: "ab" is written as 06 02 61 62.
    bytes_.append(value);
}

void PropertyWriter::writeBool(bool value) {
    // The tag is the whole value; no data byte follows it.
    writeRawByte(tagByte(value ? ValueTag::True : ValueTag::False));
}

void PropertyWriter::writeRawByte(std::uint8_t value) { bytes_ += static_cast<char>(value); }

void PropertyWriter::writeRawBytes(std::string_view bytes) { bytes_.append(bytes); }

void PropertyWriter::writeShortString(std::string_view value) {
    // The length has one byte. Without this test the cast would cut a longer length down, and a
    // reader would lose its place in the record.
    if (value.size() > 255) throw std::length_error("name longer than 255 bytes");
    writeRawByte(static_cast<std::uint8_t>(value.size()));
    bytes_.append(value);
}

std::uint8_t PropertyReader::peekRawByte() const {
    if (at_ >= bytes_.size()) throw FilterListError(kStreamReadError);
    return static_cast<std::uint8_t>(bytes_[at_]);
}

std::uint8_t PropertyReader::readRawByte() {
    const std::uint8_t value = peekRawByte();
    ++at_;
    return value;
}

// The view returned points into the reader's source, so a caller that keeps the bytes must copy
// them. A failing call leaves at_ where it was, and a count of 0 succeeds even at the end.
std::string_view PropertyReader::readRawBytes(std::size_t count) {
    // Compared against what is left, so a huge count cannot overflow.
    if (count > bytes_.size() - at_) throw FilterListError(kStreamReadError);
    const std::string_view result = bytes_.substr(at_, count);
    at_ += count;
    return result;
}

std::string PropertyReader::readShortString() {
    const std::size_t length = readRawByte();
    return std::string(readRawBytes(length));
}

std::int32_t PropertyReader::readInteger() {
    switch (static_cast<ValueTag>(readRawByte())) {
        case ValueTag::Int8:
            // Narrowing to the stored width first restores the sign: the byte FE decodes to 254,
            // which as int8_t is -2. Converting straight to 32 bits would return 254.
            return static_cast<std::int8_t>(decodeLittleEndian(readRawBytes(1)));
        case ValueTag::Int16:
            return static_cast<std::int16_t>(decodeLittleEndian(readRawBytes(2)));
        case ValueTag::Int32:
            return static_cast<std::int32_t>(decodeLittleEndian(readRawBytes(4)));
        default:
            throw FilterListError(kInvalidPropertyValue);
    }
}

std::string PropertyReader::readString() {
    std::size_t length = 0;
    switch (static_cast<ValueTag>(readRawByte())) {
        case ValueTag::String:
            length = readRawByte();
            break;
        case ValueTag::LongString:
            // Taken unsigned: a "negative" length is one that reaches past
            // the end, which readRawBytes reports before anything is allocated.
            length = decodeLittleEndian(readRawBytes(4));
            break;
        default:
            throw FilterListError(kInvalidPropertyValue);
    }
    return std::string(readRawBytes(length));
}

bool PropertyReader::readBool() { return readRawByte() == tagByte(ValueTag::True); }

void PropertyReader::readStartOfList() {
    if (readRawByte() != tagByte(ValueTag::StartOfList)) {
        throw FilterListError(kInvalidPropertyValue);
    }
}

bool PropertyReader::readEndOfList() {
    // Peeking keeps the first byte of a next item in place, so a loop can ask this before each
    // item. When the bytes run out the peek throws, so a list without its end mark cannot keep
    // such a loop running.
    if (peekRawByte() != tagByte(ValueTag::EndOfList)) return false;
    ++at_;
    return true;
}

}  // namespace sieveworks
