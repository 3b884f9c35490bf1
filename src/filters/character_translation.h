#pragma once

// Filters that replace every byte by one other byte through a fixed 256-entry table: EBCDIC and
// back, IBM PC drawing characters to ASCII look-alikes, and the OEM and ANSI code pages.

#include "filters/byte_table_filter.h"
#include "platform/code_page.h"

#include <memory>

namespace tessik {

/// ASCII to EBCDIC, byte for byte (line ends too: LF becomes 0x25, CR stays 0x0D). Holds
/// nothing across chunks.
class TASCIItoEBCDIC : public TByteTableFilter {
public:
  explicit TASCIItoEBCDIC(std::unique_ptr<TFilter> next);
};

/// EBCDIC to ASCII, the exact inverse of TASCIItoEBCDIC. Holds nothing across chunks.
class TEBCDICtoASCII : public TByteTableFilter {
public:
  explicit TEBCDICtoASCII(std::unique_ptr<TFilter> next);
};

/// IBM PC (code page 437) box drawing, shades and arrows to printable ASCII ('+', '-', '|', '.',
/// 'x', 'X', '^', 'V', '<', '>', '*'); other control and high bytes become spaces, '~' too. LF and
/// CR stay. Holds nothing across chunks.
class TTranslateDrawing : public TByteTableFilter {
public:
  explicit TTranslateDrawing(std::unique_ptr<TFilter> next);
};

/// OEM code page to ANSI code page, every byte (NUL included) to one byte. Holds nothing across
/// chunks.
class TOEMtoANSI : public TByteTableFilter {
public:
  explicit TOEMtoANSI(std::unique_ptr<TFilter> next);
};

/// ANSI code page to OEM code page, every byte (NUL included) to one byte. Holds nothing across
/// chunks.
class TANSItoOEM : public TByteTableFilter {
public:
  explicit TANSItoOEM(std::unique_ptr<TFilter> next);
};

/// The ASCII-to-EBCDIC table (a permutation of the 256 byte values).
const ByteTable& asciiToEbcdicTable();
/// Its inverse.
const ByteTable& ebcdicToAsciiTable();

} // namespace tessik
