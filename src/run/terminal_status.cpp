#include "run/terminal_status.h"

#include "engine/progress_sink.h"
#include "io/file_input.h"
#include "platform/write_all.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tessik {

namespace {

// File names may hold control characters; on a terminal they would be taken as commands
// (escape sequences that move the cursor, retitle the window...). They are shown as '?', as ls
// does.
std::string shownOnTerminal(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      c = '?';
  return shown;
}

} // namespace

class TTerminalStatus::RunDisplay : public TRunDisplay {
public:
  RunDisplay(TTerminalStatus& owner, int number) : owner(owner), number(number) {}

  void showStatus(const std::string& text) override {
    // A run that stops to wait says so, or it would seem to hang without a reason (the
    // progress line shows the file, not the status).
    if (owner.mode_ != Mode::Quiet && text.starts_with(TFileInput::kWaitingForFile) &&
        text != status)
      owner.printLine(owner.prefixFor(number) + text);
    status = text;
    owner.redraw(*this);
  }
  void showFile(const std::string& file, std::int32_t percent) override {
    const bool newFile = file != currentFile;
    currentFile = file;
    taskPercent = percent;
    if (owner.mode_ == Mode::PlainLines && newFile && !file.empty() && !finishing())
      owner.printLine(owner.prefixFor(number) + "[" + percentText(percent) + "] " + file);
    owner.redraw(*this);
  }
  bool listsEveryFile() const override { return owner.mode_ == Mode::PlainLines; }
  void showFileProgress(std::int32_t percent) override {
    filePercent = percent;
    owner.redraw(*this);
  }
  void showProcessed(std::int32_t count) override {
    processed = count;
    owner.redraw(*this);
  }
  void showSkipped(std::int32_t count) override {
    skipped = count;
    owner.redraw(*this);
  }
  void showUnchanged(std::int32_t count) override { unchanged = count; }
  std::int16_t askQuestion(const std::string&) override {
    // Command-line runs never ask; a question that comes anyway is answered as by a silent run.
    return kAnswerYes;
  }
  void addErrorLine(std::string_view text) override {
    ++errorCount;
    if (errorCount <= kErrorListLimit)
      owner.printLine(owner.prefixFor(number) + std::string(text));
    if (errorCount == kErrorListLimit)
      owner.printLine(owner.prefixFor(number) + errorLimitLine(errorCount));
  }
  void addNoticeLine(const std::string& text) override {
    if (owner.mode_ != Mode::Quiet)
      owner.printLine(owner.prefixFor(number) + text);
  }
  void runFinished() override {
    TRunDisplay::runFinished();
    owner.clearProgress();
    const std::string prefix = owner.prefixFor(number);
    if (owner.mode_ != Mode::Quiet) {
      owner.printLine(prefix + countsText() + ", " + std::to_string(skipped) + " skipped");
      owner.printLine(prefix + status);
    } else if (status != "Complete.") {
      owner.printLine(prefix + status);
    }
  }

  // An in-place run that left files as they were tells them from those it changed.
  std::string countsText() const {
    if (unchanged == 0)
      return std::to_string(processed) + " processed";
    return std::to_string(processed - unchanged) + " changed, " + std::to_string(unchanged) +
           " unchanged";
  }
  static std::string percentText(std::int32_t percent) {
    std::string text = std::to_string(percent) + "%";
    return std::string(text.size() < 4 ? 4 - text.size() : 0, ' ') + text;
  }
  // The end of a run shows the last file again with 100%; that needs no new line.
  bool finishing() const {
    return status == "Complete." || status == "Interrupted." || status.starts_with("Finished with");
  }

  TTerminalStatus& owner;
  const int number;
  std::string status;
  std::string currentFile;
  std::int32_t taskPercent = 0;
  std::int32_t filePercent = 0;
  std::int32_t processed = 0;
  std::int32_t skipped = 0;
  std::int32_t unchanged = 0;
  int errorCount = 0;
};

TTerminalStatus::TTerminalStatus(int fd, Mode mode)
    : fd_(fd), terminal_(::isatty(fd) == 1), mode_(mode) {
  if (mode_ == Mode::Progress && !terminal_)
    mode_ = Mode::PlainLines;
}

TTerminalStatus::~TTerminalStatus() {
  clearProgress();
}

std::unique_ptr<TRunDisplay> TTerminalStatus::newRun() {
  return std::make_unique<RunDisplay>(*this, ++runsStarted);
}

void TTerminalStatus::statusLine(std::string_view text) {
  if (text == "Welcome to Tessik!")
    return;
  printLine(text);
}

std::string TTerminalStatus::prefixFor(int number) const {
  std::string prefix;
  if (runsStarted > 1) {
    prefix = '[';
    prefix += std::to_string(number);
    prefix += "] ";
  }
  return prefix;
}

void TTerminalStatus::emit(std::string_view bytes) {
  int ignored = 0; // a status line that cannot be shown is not worth stopping for
  writeAll(fd_, bytes, ignored);
}

void TTerminalStatus::clearProgress() {
  if (!progressShown)
    return;
  emit("\r\033[K");
  progressShown = false;
}

void TTerminalStatus::printLine(std::string_view text) {
  clearProgress();
  std::string line = terminal_ ? shownOnTerminal(text) : std::string(text);
  line += '\n';
  emit(line);
}

int TTerminalStatus::width() const {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col;
  return 80;
}

void TTerminalStatus::redraw(const RunDisplay& run) {
  if (mode_ != Mode::Progress)
    return;
  std::string line = prefixFor(run.number) + "task " + RunDisplay::percentText(run.taskPercent) +
                     "  file " + RunDisplay::percentText(run.filePercent) + "  " +
                     std::to_string(run.processed) + " processed  " + std::to_string(run.skipped) +
                     " skipped  ";
  const std::string tail = shownOnTerminal(run.currentFile.empty() ? run.status : run.currentFile);
  // One column is kept free so that the line never wraps.
  const std::size_t room = static_cast<std::size_t>(width() - 1);
  if (line.size() >= room) {
    line.resize(room);
  } else if (line.size() + tail.size() <= room) {
    line += tail;
  } else if (room - line.size() > 3) {
    line += "...";
    line += tail.substr(tail.size() - (room - line.size()));
  }
  emit("\r\033[K" + line);
  progressShown = true;
}

} // namespace tessik
