// Pushes a text file through a small chain (line numbering and upper case) and prints the result:
// a first look at the engine before the command-line program.

#include "engine/process_lines.h"
#include "io/clipboard_ends.h"
#include "platform/code_page.h"
#include "run/progress_sink.h"

#include <fstream>
#include <iostream>
#include <sstream>

using namespace tessik;

namespace {

// Reads a file into an in-memory clipboard, runs it through a chain that starts and ends at that
// clipboard, and prints what the clipboard then holds. TNumberLines comes first and puts a number
// before each line; TUpperCase then maps the numbered text chunk by chunk.
class TUpperCase : public TFilter {
public:
  using TFilter::TFilter;
  bool write(std::string_view chunk) override {
    buffer_.clear();
    ansiCodePage().appendUpper(chunk, buffer_);
    return writeNext(buffer_);
  }

private:
  std::string buffer_;
};

class TNumberLines : public TProcessLines {
public:
  using TProcessLines::TProcessLines;

protected:
  void processLine(std::string& output, std::string_view terminator) override {
    output += std::to_string(lineNumber) + ": " + lineText;
    // The terminator is added back as it came, so line ends keep their kind.
    output += terminator;
  }
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tessik-example FILE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "Cannot open file " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();

  TMemoryClipboard clipboard;
  clipboard.putText(text.str());
  // Nested from the tail outwards, since a filter is given the one after it. The text must be in
  // the clipboard before run().
  auto head = std::make_unique<TClipboardInput>(
      std::make_unique<TNumberLines>(
          std::make_unique<TUpperCase>(std::make_unique<TClipboardOutput>(nullptr, clipboard))),
      clipboard);
  TSilentProgressSink sink;
  head->attachProgress(&sink);
  head->run();
  std::cout << clipboard.readText();
  return 0;
}
