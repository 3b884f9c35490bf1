/*
 * Turns integers, booleans, strings and list marks into tagged bytes and back. The writer appends
 * to a string owned by its caller; the reader moves a position through a view of bytes that must
 * outlive it. Reads go through nextByte, take or peekByte, which check the remaining length and
 * throw a TStreamError. Short names carry a length but no tag, so items have to be read in the
 * order they were written.
 */
#include "model/component_stream.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace tessik {

namespace {

enum Tag : unsigned char {
  kTagEnd = 0x00,
  kTagList = 0x01,
  kTagInt8 = 0x02,
  kTagInt16 = 0x03,
  kTagInt32 = 0x04,
  kTagString = 0x06,
  kTagFalse = 0x08,
  kTagTrue = 0x09,
  kTagLongString = 0x0C,
};

constexpr std::string_view kSignature = "TPF0";

// Writes the lowest byte first: 300 is 0x012C, so two bytes come out as 2C 01.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

// Takes at most four bytes, since a fifth would shift a 32-bit value by 32.
std::uint32_t littleEndian(std::string_view bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Going through unsigned char keeps a byte such as 0xFF from being sign-extended into the
    // higher bits.
    value |= std::uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return value;
}

} // namespace

std::string classNotFoundMessage(std::string_view className) {
  return "Class " + std::string(className) + " not found";
}

TStreamWriter::TStreamWriter(std::string& out) : out(out) {}

void TStreamWriter::writeSignature() {
  out.append(kSignature);
}

void TStreamWriter::writeShortName(std::string_view name) {
  if (name.size() > 255) {
    name = name.substr(0, 255);
  }
  out.push_back(static_cast<char>(name.size()));
  out.append(name);
}

// Picks the narrowest signed width. 200 needs two bytes, because a single byte C8 would be read
// back as -56.
void TStreamWriter::writeInteger(std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  if (value >= -128 && value <= 127) {
    out.push_back(static_cast<char>(kTagInt8));
    appendLittleEndian(out, bits, 1);
  } else if (value >= -32768 && value <= 32767) {
    out.push_back(static_cast<char>(kTagInt16));
    appendLittleEndian(out, bits, 2);
  } else {
    out.push_back(static_cast<char>(kTagInt32));
    appendLittleEndian(out, bits, 4);
  }
}

void TStreamWriter::writeBool(bool value) {
  out.push_back(static_cast<char>(value ? kTagTrue : kTagFalse));
}

void TStreamWriter::writeText(std::string_view text) {
  if (text.size() < 256) {
    out.push_back(static_cast<char>(kTagString));
    out.push_back(static_cast<char>(text.size()));
  } else {
    // The length field has four bytes, but lengths beyond the signed 32-bit maximum are refused
    // before any tag is written.
    if (text.size() > std::numeric_limits<std::int32_t>::max()) {
      throw TStreamError(kStreamWriteError);
    }
    out.push_back(static_cast<char>(kTagLongString));
    appendLittleEndian(out, static_cast<std::uint32_t>(text.size()), 4);
  }
  out.append(text);
}

void TStreamWriter::writeListBegin() {
  out.push_back(static_cast<char>(kTagList));
}

void TStreamWriter::writeEndMarker() {
  out.push_back(static_cast<char>(kTagEnd));
}

TStreamReader::TStreamReader(std::string_view bytes) : bytes(bytes) {}

unsigned char TStreamReader::nextByte() {
  if (pos >= bytes.size()) {
    throw TStreamError(kStreamReadError);
  }
  return static_cast<unsigned char>(bytes[pos++]);
}

// pos never passes bytes.size(), so the subtraction cannot wrap, whereas testing pos + count could
// overflow with a huge count. The result is a view into the input, which callers copy when they
// need a string.
std::string_view TStreamReader::take(std::size_t count) {
  // Lengths come from the file: compare with what remains before touching memory.
  if (count > bytes.size() - pos) {
    throw TStreamError(kStreamReadError);
  }
  std::string_view part = bytes.substr(pos, count);
  pos += count;
  return part;
}

unsigned char TStreamReader::peekByte() {
  if (pos >= bytes.size()) {
    throw TStreamError(kStreamReadError);
  }
  return static_cast<unsigned char>(bytes[pos]);
}

void TStreamReader::readSignature() {
  if (take(kSignature.size()) != kSignature) {
    throw TStreamError(kInvalidStreamFormat);
  }
}

std::string TStreamReader::readShortName() {
  return std::string(take(nextByte()));
}

std::int32_t TStreamReader::readInteger() {
  switch (nextByte()) {
  case kTagInt8:
    // The narrowing cast restores the sign: the byte FF gives 255 from littleEndian and becomes -1
    // here.
    return static_cast<std::int8_t>(littleEndian(take(1)));
  case kTagInt16:
    return static_cast<std::int16_t>(littleEndian(take(2)));
  case kTagInt32:
    return static_cast<std::int32_t>(littleEndian(take(4)));
  default:
    throw TStreamError(kInvalidPropertyValue);
  }
}

bool TStreamReader::readBool() {
  return nextByte() == kTagTrue;
}

std::string TStreamReader::readText() {
  switch (nextByte()) {
  case kTagString:
    return std::string(take(nextByte()));
  case kTagLongString:
    // The inner take consumes the four length bytes before the outer one takes the text itself.
    return std::string(take(littleEndian(take(4))));
  default:
    throw TStreamError(kInvalidPropertyValue);
  }
}

void TStreamReader::readListBegin() {
  if (nextByte() != kTagList) {
    throw TStreamError(kInvalidPropertyValue);
  }
}

bool TStreamReader::atEndMarker() {
  return peekByte() == kTagEnd;
}

void TStreamReader::readEndMarker() {
  if (nextByte() != kTagEnd) {
    throw TStreamError(kInvalidPropertyValue);
  }
}

std::size_t TStreamReader::position() const {
  return pos;
}

void throwReadingError(std::string_view component, std::string_view property,
                       const std::exception& inner) {
  throw TStreamError("Error reading " + std::string(component) + "." + std::string(property) +
                     ": " + inner.what());
}

bool sameName(std::string_view a, std::string_view b) {
  // Folds only A to Z, independent of locale; other bytes have to match exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace tessik
