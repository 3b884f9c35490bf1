#include "support/file_run.h"

#include "io/file_input.h"

namespace tessik::testing {

void runFiles(TProgressSink& sink, std::unique_ptr<TFilter> chain, std::vector<std::string> files) {
  TFileInput input(std::move(chain), std::move(files), TFileInputOptions{});
  input.attachProgress(&sink);
  input.run();
}

std::unique_ptr<TFilter> fileOutput(const TFileOutputOptions& options) {
  return std::make_unique<TFileOutput>(nullptr, options);
}

} // namespace tessik::testing
