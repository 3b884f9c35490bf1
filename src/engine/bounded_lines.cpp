#include "engine/bounded_lines.h"

#include "engine/byte_scan.h"

#include <algorithm>
#include <cstring>

namespace tessik {

namespace {

constexpr std::string_view kLF = "\n";
constexpr std::string_view kCR = "\r";
constexpr std::string_view kCRLF = "\r\n";

std::string limitText(std::size_t limit) {
  constexpr std::size_t kMB = std::size_t{1} << 20;
  if (limit % kMB == 0)
    return std::to_string(limit / kMB) + " MB";
  return std::to_string(limit) + " bytes";
}

// The lines of a run that ends in an LF: each LF and each CR not followed by an LF ends one.
std::int64_t countLines(std::string_view lines) {
  auto count =
      static_cast<std::int64_t>(countByte(lines.data(), lines.data() + lines.size(), '\n'));
  if (std::memchr(lines.data(), '\r', lines.size()) != nullptr) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      count += lines[i] == '\r' && lines[i + 1] != '\n';
  }
  return count;
}

} // namespace

TBoundedLines::TBoundedLines(std::unique_ptr<TFilter> next, std::size_t lineLimit)
    : TGenericStateMachine(std::move(next)), lineLimit_(lineLimit) {}

void TBoundedLines::setInputName(std::string_view path) {
  inputPath_ = path;
  TGenericStateMachine::setInputName(path);
}

void TBoundedLines::setFirstLine(std::int64_t number) {
  lineNumber = number;
  TGenericStateMachine::setFirstLine(number);
}

void TBoundedLines::beginFile() {
  lineText_.clear();
  mark_.reset();
  lineNumber = 1;
  TGenericStateMachine::beginFile();
}

void TBoundedLines::processLine(std::string& output, std::string_view line,
                                std::string_view terminator) {
  output += line;
  output += terminator;
}

void TBoundedLines::processLines(std::string& output, std::string_view lines) {
  const char* p = lines.data();
  const char* const end = p + lines.size();
  while (p < end) {
    const char* brk = findAny<'\n', '\r'>(p, end);
    const std::size_t length = static_cast<std::size_t>(brk - p);
    // The run ends in an LF, so a CR always has a byte after it.
    const std::string_view terminator = *brk == '\n' ? kLF : (brk[1] == '\n' ? kCRLF : kCR);
    processLine(output, {p, length}, terminator);
    ++lineNumber;
    p = brk + terminator.size();
  }
}

void TBoundedLines::endHeldLine(std::string_view terminator) {
  processLine(output_, lineText_, terminator);
  lineText_.clear();
  ++lineNumber;
}

void TBoundedLines::startPassing() {
  reportError("Line " + std::to_string(lineNumber) + " of " + inputPath_ + " is longer than " +
              limitText(lineLimit_) + " and was passed through unchanged");
  output_ += lineText_;
  lineText_.clear();
  state = kPassing;
}

bool TBoundedLines::write(std::string_view chunk) {
  output_.clear();
  if (mark_.deciding()) {
    bool found = false;
    chunk = mark_.take(chunk, found);
    if (found)
      output_ += kUtf8Mark;
  }
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  bool wholeLinesTaken = false;
  while (p < end) {
    if (state == kCRPending) {
      // The byte after a CR tells a CR LF pair from a lone CR.
      if (*p == '\n') {
        endHeldLine(kCRLF);
        state = kInLine;
        ++p;
        continue;
      }
      endHeldLine(kCR);
      state = kInLine;
    } else if (state == kPassedCR) {
      state = kInLine;
      if (*p == '\n') {
        output_ += '\n';
        ++p;
        continue;
      }
    } else if (state == kPassing) {
      const char* brk = findAny<'\n', '\r'>(p, end);
      output_.append(p, brk);
      if (brk == end)
        break;
      output_ += *brk;
      ++lineNumber;
      state = *brk == '\r' ? kPassedCR : kInLine;
      p = brk + 1;
      continue;
    }
    if (!wholeLinesTaken && lineText_.empty()) {
      // Every line up to the chunk's last LF is whole: one piece, unless a line in it might be
      // over the limit.
      wholeLinesTaken = true;
      const void* lastLF = memrchr(p, '\n', static_cast<std::size_t>(end - p));
      if (lastLF != nullptr) {
        const char* stop = static_cast<const char*>(lastLF) + 1;
        if (static_cast<std::size_t>(stop - p) <= lineLimit_) {
          const std::string_view lines(p, static_cast<std::size_t>(stop - p));
          const std::int64_t first = lineNumber;
          processLines(output_, lines);
          lineNumber = first + countLines(lines);
          p = stop;
          continue;
        }
      }
    }
    const char* brk = findAny<'\n', '\r'>(p, end);
    const std::size_t length = static_cast<std::size_t>(brk - p);
    if (lineText_.size() + length > lineLimit_) {
      startPassing();
      continue;
    }
    if (brk == end || (*brk == '\r' && brk + 1 == end)) {
      // The line (or its CR LF) goes on in the next chunk.
      lineText_.append(p, length);
      if (brk != end)
        state = kCRPending;
      break;
    }
    const std::string_view terminator = *brk == '\n' ? kLF : (brk[1] == '\n' ? kCRLF : kCR);
    if (lineText_.empty()) {
      processLine(output_, {p, length}, terminator);
      ++lineNumber;
    } else {
      lineText_.append(p, length);
      endHeldLine(terminator);
    }
    p = brk + terminator.size();
  }
  return writeNext(output_);
}

bool TBoundedLines::endOfFile(bool interrupted) {
  bool flushed = true;
  if (const std::string_view rest = mark_.rest(); !rest.empty())
    flushed = TBoundedLines::write(rest);
  if (state == kCRPending || (state == kInLine && !lineText_.empty())) {
    output_.clear();
    endHeldLine(state == kCRPending ? kCR : std::string_view());
    flushed = writeNext(output_) && flushed;
  }
  // Forwarded even after a failed flush: the output end must still close and clean up its file.
  const bool closed = TFilter::endOfFile(interrupted);
  return flushed && closed;
}

} // namespace tessik
