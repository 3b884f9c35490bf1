// Files through a pass-through chain on the real file system: many small files (files/s) and
// one 1 GB file (MB/s, and the peak memory of the process that converts it).

#include "engine/progress_sink.h"
#include "io/file_input.h"
#include "io/file_output.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessik::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kSmallFiles = 10000;
constexpr std::uint64_t kLargeFile = 1ull << 30;

// A folder under /tmp that is removed with everything in it.
class BenchFolder {
public:
  BenchFolder() {
    std::string pattern = "/tmp/tessik-bench-XXXXXX";
    if (!mkdtemp(pattern.data()))
      std::abort();
    path = pattern + "/";
  }
  ~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string path;
};

std::string lineText(std::size_t size, unsigned seed) {
  std::string text;
  while (text.size() < size)
    text += "line " + std::to_string(seed++) + " of some text to convert\r\n";
  text.resize(size);
  return text;
}

// Input, a filter that passes everything on, output in place.
void convertInPlace(std::vector<std::string> entries, TSilentProgressSink& sink) {
  TFileInput input(
      std::make_unique<TFilter>(std::make_unique<TFileOutput>(nullptr, TFileOutputOptions{})),
      std::move(entries), TFileInputOptions{});
  input.attachProgress(&sink);
  input.run();
}

void BM_SmallFilesInPlace(benchmark::State& state) {
  BenchFolder folder;
  std::uint64_t bytes = 0;
  for (int i = 0; i < kSmallFiles; ++i) {
    const std::string text = lineText(500 + static_cast<std::size_t>(i % 8) * 500, i);
    std::ofstream(folder.path + "f" + std::to_string(i) + ".txt", std::ios::binary) << text;
    bytes += text.size();
  }
  for (auto _ : state) {
    TSilentProgressSink sink;
    convertInPlace({folder.path + "*.txt"}, sink);
    if (sink.filesProcessed != kSmallFiles)
      state.SkipWithError("not every file was processed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(kSmallFiles),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SmallFilesInPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Converts `path` in place in a child process, so that its peak memory is the conversion's
// alone; returns that peak in KB, or -1 when the conversion failed.
long convertInChild(const std::string& path) {
  const pid_t pid = fork();
  if (pid == 0) {
    TSilentProgressSink sink;
    convertInPlace({path}, sink);
    _exit(sink.filesProcessed == 1 && sink.errors.empty() ? 0 : 1);
  }
  int status = 0;
  rusage child{};
  wait4(pid, &status, 0, &child);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? child.ru_maxrss : -1;
}

void BM_LargeFileInPlace(benchmark::State& state) {
  BenchFolder folder;
  const std::string big = folder.path + "big.txt";
  const std::string block = lineText(1 << 20, 1);
  {
    std::ofstream out(big, std::ios::binary);
    for (std::uint64_t written = 0; written < kLargeFile; written += block.size())
      out << block;
  }
  const std::string oneChunk = folder.path + "chunk.txt";
  std::ofstream(oneChunk, std::ios::binary) << block.substr(0, TFileInput::kChunkSize);
  // The same conversion of a file of one chunk: the memory a 1 GB file needs beyond it is what
  // the chain holds per file.
  const long chunkPeakKb = convertInChild(oneChunk);
  long peakKb = 0;
  for (auto _ : state) {
    const long kb = convertInChild(big);
    if (kb < 0)
      state.SkipWithError("the conversion failed");
    peakKb = std::max(peakKb, kb);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(kLargeFile * state.iterations()));
  state.counters["peakRSS_MB"] = static_cast<double>(peakKb) / 1024;
  state.counters["peakRSS_16KB_file_MB"] = static_cast<double>(chunkPeakKb) / 1024;
}
BENCHMARK(BM_LargeFileInPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
} // namespace tessik::bench
