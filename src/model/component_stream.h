#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace tessik {

/// A failure reading or writing a component stream; what() is the user's message
/// ("Stream read error", "Invalid property value", "Invalid stream format", "Stream write error",
/// "Class %s not found", "Property does not exist", with "Error reading %s.%s: %s" prefixes).
class TStreamError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Message texts of the component stream.
inline constexpr const char* kStreamReadError = "Stream read error";
inline constexpr const char* kInvalidPropertyValue = "Invalid property value";
inline constexpr const char* kInvalidStreamFormat = "Invalid stream format";
inline constexpr const char* kStreamWriteError = "Stream write error";
inline constexpr const char* kPropertyDoesNotExist = "Property does not exist";
/// "Class <name> not found".
std::string classNotFoundMessage(std::string_view className);

/// Appends the primitive items of a component stream to a byte string.
class TStreamWriter {
public:
  explicit TStreamWriter(std::string& out);   // appends bytes to out
  void writeSignature();                      // "TPF0"
  void writeShortName(std::string_view name); // length byte + bytes, cut to 255
  void writeInteger(std::int32_t value);      // shortest of 02/03/04
  void writeBool(bool value);                 // 09 / 08
  void writeText(std::string_view text);      // 06 + len byte, or 0C + 4-byte length
  void writeListBegin();                      // 01
  void writeEndMarker();                      // 00 (end of list, of properties, of children)

private:
  std::string& out;
};

/// Reads the primitive items of a component stream held whole in memory. Running out of data
/// anywhere throws "Stream read error"; nothing is allocated beyond the bytes that remain.
class TStreamReader {
public:
  explicit TStreamReader(std::string_view bytes); // the whole file in memory; never allocates
                                                  // more than the bytes that remain
  /// The reader keeps a view of its bytes: a temporary string would vanish under it.
  template <class T>
  requires std::same_as<T, std::string> TStreamReader(T&&)
  = delete;
  void readSignature(); // "Invalid stream format"
  std::string readShortName();
  std::int32_t readInteger(); // accepts 02/03/04; other tag: "Invalid property value"
  bool readBool();            // consumes one byte; anything but 09 is false
  std::string readText();     // 06/0C; other tag: "Invalid property value"
  void readListBegin();       // expects 01; other tag: "Invalid property value"
  bool atEndMarker();         // peeks: the next byte is 00
  void readEndMarker();       // consumes a 00; other byte: "Invalid property value"
  std::size_t position() const;
  /// The next byte (a value's tag) without consuming it.
  unsigned char peekByte();
  /// True when every byte has been consumed.
  bool atEnd() const { return pos >= bytes.size(); }

private:
  unsigned char nextByte();
  std::string_view take(std::size_t count);

  std::string_view bytes;
  std::size_t pos = 0;
};

/// Rethrows `inner` as "Error reading <component>.<property>: <inner message>".
/// Class and property names of the stream match without regard to (ASCII) case.
bool sameName(std::string_view a, std::string_view b);

[[noreturn]] void throwReadingError(std::string_view component, std::string_view property,
                                    const std::exception& inner);

} // namespace tessik
