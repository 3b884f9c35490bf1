#include "program_runner.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::ProgramFolder;
using testing::ProgramResult;

// GNU parallel stands in for the launchers that spread a run over machines: local jobs in place
// of hosts, on a folder they share.
std::string parallelProgram() {
  for (const char* path : {"/usr/bin/parallel", "/usr/local/bin/parallel"})
    if (::access(path, X_OK) == 0)
      return path;
  return {};
}

const std::string kTessik = std::string(TESSIK_BINARY_DIR) + "/bin/tessik";

void writeTree(const ProgramFolder& folder) {
  for (int i = 0; i < 40; ++i) {
    folder.write("d/f" + std::to_string(i) + ".txt", "file " + std::to_string(i) + "\r\n");
    folder.write("d/sub/g" + std::to_string(i) + ".txt", "sub\tfile " + std::to_string(i) + "\n");
  }
}

TEST(ShardedRuns, TheShardsOfARunUnderGnuParallelMakeTheWholeRun) {
  const std::string parallel = parallelProgram();
  if (parallel.empty())
    GTEST_SKIP() << "GNU parallel is not installed";
  ProgramFolder whole, sharded, oneShard;
  for (ProgramFolder* folder : {&whole, &sharded, &oneShard}) {
    ASSERT_EQ(folder->run({"--set", "testMode=0", "--set", "recursion=1"}).status, 0);
    writeTree(*folder);
  }
  ASSERT_EQ(whole.run({"d", "/CU", "/EDU", "/G"}).status, 0);
  sharded.useProgram(parallel);
  const ProgramResult result = sharded.run({"--sshlogin", "4/:", kTessik, "--shard={}/4", "d",
                                            "/CU", "/EDU", "/G", ":::", "1", "2", "3", "4"});
  ASSERT_EQ(result.status, 0) << result.err;
  // One shard alone converts a part of the files, the four together every file once.
  ASSERT_EQ(oneShard.run({"--shard=2/4", "d", "/CU", "/EDU", "/G"}).status, 0);
  int converted = 0;
  for (int i = 0; i < 40; ++i) {
    for (const std::string& name :
         {"d/f" + std::to_string(i) + ".txt", "d/sub/g" + std::to_string(i) + ".txt"}) {
      EXPECT_EQ(sharded.read(name), whole.read(name)) << name;
      converted += oneShard.read(name) == whole.read(name);
    }
  }
  EXPECT_GT(converted, 5);
  EXPECT_LT(converted, 40);
}

TEST(ShardedRuns, TheShardOfAFileDependsOnItsNameBelowTheArgumentOnly) {
  // The same tree under two mount points, named two ways: each machine takes the same files.
  ProgramFolder here, there;
  for (ProgramFolder* folder : {&here, &there}) {
    ASSERT_EQ(folder->run({"--set", "testMode=0", "--set", "recursion=1"}).status, 0);
    writeTree(*folder);
  }
  ASSERT_EQ(here.run({"--shard=3/5", "d", "/CU", "/G"}).status, 0);
  ASSERT_EQ(there.run({"--shard=3/5", there.file("d") + "/*", "/CU", "/G"}).status, 0);
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(here.read("d/sub/g" + std::to_string(i) + ".txt"),
              there.read("d/sub/g" + std::to_string(i) + ".txt"));
}

TEST(ShardedRuns, AShardOutsideItsCountIsRefused) {
  ProgramFolder folder;
  for (const char* shard : {"--shard=0/4", "--shard=5/4", "--shard=2", "--shard=a/b"}) {
    const ProgramResult result = folder.run({shard, "x.txt", "/CU", "/G"});
    EXPECT_EQ(result.status, 2) << shard;
    EXPECT_NE(result.err.find("--shard takes K/N"), std::string::npos) << result.err;
  }
}

TEST(ShardedRuns, ALargeStreamUnderParallelPipepartIsOneRunsResult) {
  const std::string parallel = parallelProgram();
  if (parallel.empty())
    GTEST_SKIP() << "GNU parallel is not installed";
  ProgramFolder folder;
  std::string big;
  for (int i = 0; big.size() < (std::size_t{3} << 20); ++i)
    big += "line " + std::to_string(i) + " caf\xC3\xA9  \t" + (i % 2 ? "\r\n" : "\n");
  folder.write("big.txt", big);
  const std::vector<std::string> list = {"--stdio", "--text=unix", "/CU", "/DE", "/G"};
  const ProgramResult one = folder.run(list, big);
  ASSERT_EQ(one.status, 0) << one.err;
  folder.useProgram(parallel);
  std::vector<std::string> arguments = {"--pipepart", "-a", "big.txt", "--block",
                                        "200k",       "-k", kTessik};
  arguments.insert(arguments.end(), list.begin(), list.end());
  const ProgramResult pieces = folder.run(arguments);
  ASSERT_EQ(pieces.status, 0) << pieces.err;
  EXPECT_TRUE(pieces.out == one.out);
}

} // namespace
} // namespace tessik
