#include "engine/progress_sink.h"
#include "io/file_input.h"
#include "io/placement_batch.h"
#include "support/chain_harness.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <set>

namespace tessik {
namespace {

using testing::ChainOutput;
using testing::TempFolder;
using testing::TRecordingOutput;

// Reports one error per input, naming the input, and one more after each chunk of a long one.
class TNamingFilter : public TFilter {
public:
  using TFilter::TFilter;
  // The name is fetched once per input and kept for write(), which is handed only the bytes.
  void beginFile() override {
    getInputName(name);
    reportError("begins " + name);
    TFilter::beginFile();
  }
  bool write(std::string_view chunk) override {
    // Only a full chunk counts: 81920 bytes give five reports, a file of 11 to 49 bytes none.
    if (chunk.size() == 16384)
      reportError("chunk of " + name);
    return TFilter::write(chunk);
  }

private:
  std::string name;
};

// Records what the run shows, in order.
class TOrderSink : public TSilentProgressSink {
public:
  std::vector<std::string> shown;
  void showFile() override { shown.push_back("file " + currentFile); }
  void showProcessed() override { shown.push_back("processed " + std::to_string(filesProcessed)); }
  void addError(std::string_view text) override {
    // The base class keeps `errors` filled, which the noise test counts beside `shown`.
    TSilentProgressSink::addError(text);
    shown.push_back("error " + std::string(text));
  }
};

TEST(FileScheduler, SeveralChainsShowNamesErrorsAndCountsInFileOrderAndShareNoFile) {
  TempFolder t;
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i) {
    const std::string name = (i < 10 ? "f0" : "f") + std::to_string(i);
    // Some files span several chunks, so that later files often finish first.
    files.push_back(t.write(name, std::string(i % 7 == 0 ? 5 * 16384 : 10 + i, 'x')));
  }
  std::vector<ChainOutput> outputs(5);
  std::vector<std::vector<std::string>> calls(5);
  auto chain = [&](int i) {
    return std::make_unique<TNamingFilter>(
        std::make_unique<TRecordingOutput>(outputs[i], &calls[i]));
  };
  TFileInput input(chain(0), files, TFileInputOptions{});
  for (int i = 1; i < 5; ++i)
    input.addParallelChain(chain(i));
  TOrderSink sink;
  input.attachProgress(&sink);
  input.run();

  std::vector<std::string> expected;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = files[i].substr(t.path().size());
    expected.push_back("file " + files[i]);
    // Each error names the file it is about.
    expected.push_back("error " + files[i] + ": begins " + name);
    if (i % 7 == 0)
      for (int c = 0; c < 5; ++c)
        expected.push_back("error " + files[i] + ": chunk of " + name);
    expected.push_back("processed " + std::to_string(i + 1));
  }
  EXPECT_EQ(sink.shown, expected);

  std::multiset<std::string> converted;
  for (const auto& chainCalls : calls) {
    EXPECT_EQ(chainCalls.front(), "beginRun");
    EXPECT_EQ(chainCalls.back(), "endRun");
    for (const std::string& call : chainCalls)
      if (call.starts_with("setInputName:"))
        converted.insert(call.substr(13));
  }
  EXPECT_EQ(converted, std::multiset<std::string>(files.begin(), files.end()));
}

TEST(FileScheduler, ManyErrorsOfAFileThatIsNotYetShownWaitAndAllArriveInOrder) {
  // The second file reports far more errors than a file keeps while earlier ones are converted.
  class TNoisyFilter : public TFilter {
  public:
    using TFilter::TFilter;
    bool write(std::string_view chunk) override {
      for (char c : chunk)
        if (c == '!')
          reportError("noise");
      return TFilter::write(chunk);
    }
  };
  TempFolder t;
  const std::vector<std::string> files = {t.write("a", std::string(200000, 'a')),
                                          t.write("b", std::string(20000, '!')), t.write("c", "c")};
  std::vector<ChainOutput> outputs(3);
  TFileInput input(std::make_unique<TNoisyFilter>(std::make_unique<TRecordingOutput>(outputs[0])),
                   files, TFileInputOptions{});
  for (int i = 1; i < 3; ++i)
    input.addParallelChain(
        std::make_unique<TNoisyFilter>(std::make_unique<TRecordingOutput>(outputs[i])));
  TOrderSink sink;
  input.attachProgress(&sink);
  input.run();
  EXPECT_EQ(sink.errors.size(), 20000u);
  const auto b = std::find(sink.shown.begin(), sink.shown.end(), "file " + files[1]);
  const auto c = std::find(sink.shown.begin(), sink.shown.end(), "file " + files[2]);
  ASSERT_TRUE(b < c);
  EXPECT_EQ(std::count(b, c, "error " + files[1] + ": noise"), 20000);
  EXPECT_EQ(sink.filesProcessed, 3);
}

std::unique_ptr<TTempFile> tempWith(const std::string& folder, const std::string& text) {
  auto file = std::make_unique<TTempFile>();
  file->create(folder);
  // ASSERT_TRUE cannot stand here: it returns without a value, and this function returns the file.
  EXPECT_TRUE(file->write(text));
  return file;
}

// The listing itself holds a descriptor, which is counted too. It adds one to each measurement, so
// comparing two calls still works.
std::size_t openDescriptors() {
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

TEST(PlacementBatch, RenamesInTheOrderAddedAndAFailureTouchesOnlyItsFile) {
  for (const auto flushing :
       {TPlacementBatch::Flushing::WholeFileSystem, TPlacementBatch::Flushing::EachFile}) {
    SCOPED_TRACE(static_cast<int>(flushing));
    TempFolder t;
    const std::string a = t.write("a", "old a");
    const std::string b = t.write("b", "old b");
    std::filesystem::create_directory(t / "sub");
    const std::string d = t.write("sub/d", "old d");
    const std::size_t descriptors = openDescriptors();
    {
      TPlacementBatch batch(flushing);
      batch.add({tempWith(t.path(), "first a"), a, std::nullopt, false, a, {}, std::nullopt});
      batch.add({tempWith(t.path(), "new b"), b, std::nullopt, false, b, {}, std::nullopt});
      // Its folder is gone: this one fails, the others are placed.
      batch.add(
          {tempWith(t.path(), "lost"), t / "gone/c", std::nullopt, false, "c", {}, std::nullopt});
      // Same target as the first entry: only renaming in the order added leaves "second a" there.
      batch.add({tempWith(t.path(), "second a"), a, std::nullopt, false, a, {}, std::nullopt});
      batch.commit();
      // Results keep the order of add(), so index 2 is the placement into the missing folder.
      const std::vector<TPendingPlacement>& results = batch.results();
      EXPECT_EQ(results[0].error, 0);
      EXPECT_EQ(results[1].error, 0);
      EXPECT_EQ(results[2].error, ENOENT);
      EXPECT_EQ(results[3].error, 0);
      EXPECT_EQ(testing::readFile(a), "second a");
      EXPECT_EQ(testing::readFile(b), "new b");
      // A second group, into another folder, before the renames are settled.
      batch.clear();
      batch.add({tempWith(t / "sub", "new d"), d, std::nullopt, false, d, {}, std::nullopt});
      batch.commit();
      EXPECT_EQ(batch.results()[0].error, 0);
      batch.settle();
      // Settled: no folder stays open for a later flush.
      EXPECT_EQ(openDescriptors(), descriptors);
    }
    EXPECT_EQ(testing::readFile(d), "new d");
    // Nothing is left behind: no temporary file of the batch stays in the folders.
    std::vector<TFolderEntry> entries;
    int error = 0;
    ASSERT_TRUE(listFolder(t.path(), entries, error));
    // These are a, b and sub. A leftover temporary file, such as the one holding "lost", would
    // raise the count.
    EXPECT_EQ(entries.size(), 3u);
    ASSERT_TRUE(listFolder(t / "sub", entries, error));
    EXPECT_EQ(entries.size(), 1u);
  }
}

} // namespace
} // namespace tessik
