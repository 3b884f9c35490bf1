#include "model/component_stream.h"

namespace tessik {

std::string classNotFoundMessage(std::string_view className) {
  return "Class " + std::string(className) + " not found";
}

TStreamWriter::TStreamWriter(std::string& out) : out(out) {}
void TStreamWriter::writeSignature() {}
void TStreamWriter::writeShortName(std::string_view) {}
void TStreamWriter::writeInteger(std::int32_t) {}
void TStreamWriter::writeBool(bool) {}
void TStreamWriter::writeText(std::string_view) {}
void TStreamWriter::writeListBegin() {}
void TStreamWriter::writeEndMarker() {}

TStreamReader::TStreamReader(std::string_view bytes) : bytes(bytes) {}
unsigned char TStreamReader::nextByte() {
  throw TStreamError(kStreamReadError);
}
std::string_view TStreamReader::take(std::size_t) {
  throw TStreamError(kStreamReadError);
}
void TStreamReader::readSignature() {
  throw TStreamError(kInvalidStreamFormat);
}
std::string TStreamReader::readShortName() {
  throw TStreamError(kStreamReadError);
}
std::int32_t TStreamReader::readInteger() {
  throw TStreamError(kStreamReadError);
}
bool TStreamReader::readBool() {
  throw TStreamError(kStreamReadError);
}
std::string TStreamReader::readText() {
  throw TStreamError(kStreamReadError);
}
void TStreamReader::readListBegin() {
  throw TStreamError(kStreamReadError);
}
bool TStreamReader::atEndMarker() {
  throw TStreamError(kStreamReadError);
}
void TStreamReader::readEndMarker() {
  throw TStreamError(kStreamReadError);
}
std::size_t TStreamReader::position() const {
  return pos;
}

void throwReadingError(std::string_view component, std::string_view property,
                       const std::exception& inner) {
  throw TStreamError("Error reading " + std::string(component) + "." + std::string(property) +
                     ": " + inner.what());
}

} // namespace tessik
