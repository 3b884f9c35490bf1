#pragma once

// Runs over real files for the tests of filters that act on whole files: a file input at the
// head, a file output at the tail, as the program's runs have them.

#include "engine/filter.h"
#include "engine/progress_sink.h"
#include "io/file_output.h"

#include <memory>
#include <string>
#include <vector>

namespace tessik::testing {

/// Feeds `files` through `chain` from a file input that asks nothing, reporting to `sink`.
void runFiles(TProgressSink& sink, std::unique_ptr<TFilter> chain, std::vector<std::string> files);

/// A file output with `options` (by default: each result in place of its file).
std::unique_ptr<TFilter> fileOutput(const TFileOutputOptions& options = {});

} // namespace tessik::testing
