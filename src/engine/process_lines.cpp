#include "engine/process_lines.h"

#include "engine/byte_scan.h"
#include "engine/output_room.h"

namespace tessik {

namespace {

constexpr std::string_view kLF = "\n";
constexpr std::string_view kCR = "\r";
constexpr std::string_view kCRLF = "\r\n";

// The values of `state`.
enum TLineState : std::int32_t { kInLine = 0, kCRPending = 1 };

} // namespace

void TProcessLines::beginFile() {
  lineText.clear();
  mark_.reset();
  lineNumber = 1;
  TGenericStateMachine::beginFile();
}

void TProcessLines::processLine(std::string& output, std::string_view terminator) {
  output += lineText;
  output += terminator;
}

void TProcessLines::endLine(std::string_view terminator) {
  processLine(output_, terminator);
  lineText.clear();
  ++lineNumber;
}

std::string_view TProcessLines::textAfterMark(std::string_view chunk) {
  if (!mark_.deciding())
    return chunk;
  bool found = false;
  const std::string_view text = mark_.take(chunk, found);
  if (found && keepsMarkFirst_)
    writeNext(kUtf8Mark);
  return text;
}

bool TProcessLines::write(std::string_view chunk) {
  chunk = textAfterMark(chunk);
  output_.clear();
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  while (p < end) {
    if (output_.size() >= kOutputPieceSize) {
      if (!writeNext(output_))
        return false;
      output_.clear();
    }
    if (state == kCRPending) {
      // A CR is pending: this byte tells a CR LF pair from a lone CR.
      if (*p == '\n') {
        endLine(kCRLF);
        state = kInLine;
        ++p;
        continue;
      }
      endLine(kCR);
      if (*p == '\r') {
        ++p;
        continue;
      }
      state = kInLine;
    }
    const char* brk = findAny<'\n', '\r'>(p, end);
    lineText.append(p, brk);
    if (brk == end)
      break;
    if (*brk == '\n')
      endLine(kLF);
    else
      state = kCRPending;
    p = brk + 1;
  }
  return writeNext(output_);
}

bool TProcessLines::endOfFile(bool interrupted) {
  bool flushed = true;
  if (const std::string_view rest = restOfStart(); !rest.empty())
    flushed = TProcessLines::write(rest);
  if (!lineText.empty() || state == kCRPending) {
    output_.clear();
    endLine(state == kCRPending ? kCR : std::string_view());
    flushed = writeNext(output_) && flushed;
  }
  // Forwarded even after a failed flush: the output end must still close and clean up its file.
  const bool closed = TFilter::endOfFile(interrupted);
  return flushed && closed;
}

} // namespace tessik
