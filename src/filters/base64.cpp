#include "filters/base64.h"

#include "engine/output_room.h"
#include "filters/six_bit_pairs.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace tessik {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kGroupsPerLine = 19;

const SixBitPairs kPairs = sixBitPairsOf(kAlphabet);

// One whole line of 57 bytes: nine double groups (the last load ends at byte 56) and one group.
inline char* encodeLine(const unsigned char* p, char* out) {
  for (int g = 0; g < 9; ++g)
    out = encodeTwoGroups(kPairs, p + 6 * g, out);
  return encodeGroup(kPairs, p + 54, out);
}

// Decoding: each character's value already shifted into its place in the 24-bit group, so a
// quartet is four look-ups and three ORs. Bit 24 marks a character that is not in the alphabet
// (bit 25 a line break or "=", which are skipped).
constexpr std::uint32_t kInvalid = 1u << 24;
constexpr std::uint32_t kSkipped = 1u << 25;
constexpr std::uint32_t kSpecial = kInvalid | kSkipped;

struct DecodeTables {
  std::array<std::uint32_t, 256> shifted[4];
  DecodeTables() {
    for (auto& table : shifted)
      table.fill(kInvalid);
    for (int k = 0; k < 4; ++k) {
      shifted[k]['\r'] = shifted[k]['\n'] = shifted[k]['='] = kSkipped;
      for (unsigned v = 0; v < 64; ++v)
        shifted[k][static_cast<unsigned char>(kAlphabet[v])] = v << (18 - 6 * k);
    }
  }
};
const DecodeTables kDecode;

} // namespace

void TEncodeBase64::setTextFormat(const TTextFormat& format) {
  text_.follow(format);
  TGenericStateMachine::setTextFormat(format);
}

void TEncodeBase64::beginFile() {
  groupsOnLine_ = 0;
  TGenericStateMachine::beginFile();
}

bool TEncodeBase64::write(std::string_view chunk) {
  const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
  const auto* const end = p + chunk.size();
  // Four characters per three bytes, a line break per 57 bytes, and a held group.
  const std::size_t need = (chunk.size() / 3 + 2) * 4 + (chunk.size() / 57 + 2) * 2;
  char* const base = outputRoom(output_, need);
  char* out = base;

  auto endGroup = [&] {
    if (++groupsOnLine_ == kGroupsPerLine) {
      out = text_.putLineBreak(out);
      groupsOnLine_ = 0;
    }
  };
  // Finish a group begun in an earlier chunk, byte by byte.
  while (state != 0 && p < end) {
    const unsigned char b = *p++;
    if (state == 1) {
      byte2_ = b;
      *out++ = kAlphabet[byte1_ >> 2];
      *out++ = kAlphabet[((byte1_ & 3) << 4) | (byte2_ >> 4)];
      state = 2;
    } else {
      *out++ = kAlphabet[((byte2_ & 15) << 2) | (b >> 6)];
      *out++ = kAlphabet[b & 63];
      state = 0;
      endGroup();
    }
  }
  // Whole groups, whole lines where the line is empty.
  while (end - p >= 3) {
    if (groupsOnLine_ == 0) {
      while (end - p >= 3 * kGroupsPerLine) {
        out = encodeLine(p, out);
        out = text_.putLineBreak(out);
        p += 3 * kGroupsPerLine;
      }
      if (end - p < 3)
        break;
    }
    out = encodeGroup(kPairs, p, out);
    p += 3;
    endGroup();
  }
  // One or two bytes left: the first two characters leave as soon as two bytes are known.
  if (p < end) {
    byte1_ = *p++;
    state = 1;
    if (p < end) {
      byte2_ = *p++;
      *out++ = kAlphabet[byte1_ >> 2];
      *out++ = kAlphabet[((byte1_ & 3) << 4) | (byte2_ >> 4)];
      state = 2;
    }
  }
  return writeNext({base, static_cast<std::size_t>(out - base)});
}

bool TEncodeBase64::endOfFile(bool interrupted) {
  char tail[4];
  std::size_t size = 0;
  if (state == 1) {
    tail[0] = kAlphabet[byte1_ >> 2];
    tail[1] = kAlphabet[(byte1_ & 3) << 4];
    tail[2] = tail[3] = '=';
    size = 4;
  } else if (state == 2) {
    tail[0] = kAlphabet[(byte2_ & 15) << 2];
    tail[1] = '=';
    size = 2;
  }
  state = 0;
  const bool written = writeNext({tail, size});
  // Forwarded even after a failed write: the output end must still close and clean up its file.
  const bool ended = TGenericStateMachine::endOfFile(interrupted);
  return written && ended;
}

bool TDecodeBase64::write(std::string_view chunk) {
  const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
  const auto* const end = p + chunk.size();
  const std::size_t need = chunk.size() / 4 * 3 + 3;
  auto* const base = reinterpret_cast<unsigned char*>(outputRoom(output_, need));
  unsigned char* out = base;
  const auto& t = kDecode.shifted;

  while (p < end) {
    if (state == 0) {
      while (end - p >= 4) {
        const std::uint32_t bits = t[0][p[0]] | t[1][p[1]] | t[2][p[2]] | t[3][p[3]];
        if (bits & kSpecial)
          break;
        out[0] = static_cast<unsigned char>(bits >> 16);
        out[1] = static_cast<unsigned char>(bits >> 8);
        out[2] = static_cast<unsigned char>(bits);
        out += 3;
        p += 4;
      }
      if (p == end)
        break;
    }
    // One character by itself: a line break, padding, an invalid character, or part of a
    // quartet that straddles one of them.
    const unsigned char c = *p++;
    const std::uint32_t entry = t[3][c];
    if (entry & kSkipped)
      continue;
    if (entry & kInvalid) {
      // Built in place: a text of junk meets this for most of its bytes.
      char message[] = "Warning - invalid Base 64 character '?'";
      message[sizeof message - 3] = static_cast<char>(c);
      reportError(std::string_view(message, sizeof message - 1));
      continue;
    }
    const unsigned v = entry;
    switch (state) {
    case 0:
      value1_ = v;
      state = 1;
      break;
    case 1:
      value2_ = v;
      *out++ = static_cast<unsigned char>((value1_ << 2) | ((value2_ >> 4) & 3));
      state = 2;
      break;
    case 2:
      value3_ = v;
      *out++ = static_cast<unsigned char>(((value2_ << 4) & 255) | ((value3_ >> 2) & 15));
      state = 3;
      break;
    default:
      *out++ = static_cast<unsigned char>(v | ((value3_ << 6) & 255));
      state = 0;
      break;
    }
  }
  return writeNext({reinterpret_cast<const char*>(base), static_cast<std::size_t>(out - base)});
}

bool TDecodeBase64::endOfFile(bool interrupted) {
  // A partial quartet has already given its bytes; nothing is held back.
  return TFilter::endOfFile(interrupted);
}

} // namespace tessik
