/*
 * Saves a full character map, damages the file's bytes at random and loads it again from the same
 * path. The loader may accept or refuse the result, but a refusal must name the path, and in both
 * cases no entry may exceed 255 bytes.
 */
#include "engine/escape_text.h"
#include "model/map_file.h"
#include "support/temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using testing::TempFolder;

TEST(MapFileFuzz, MutatedMapFilesReadCleanly) {
  TempFolder t;
  const std::string path = t / "fuzz.map";
  CharacterMap seed;
  // Entries repeat their character one to three times: 65 gives 65 % 3 = 2, so "AAA".
  for (int c = 0; c < 256; ++c)
    seed[c] = escapeText(std::string(1 + c % 3, static_cast<char>(c)));
  ASSERT_EQ(saveMapFile(path, seed), "");
  std::ifstream in(path, std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());

  std::mt19937 rng(21);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = original;
    for (int e = 0, edits = 1 + static_cast<int>(rng() % 6); e < edits && !bytes.empty(); ++e) {
      const std::size_t at = rng() % bytes.size();
      switch (rng() % 4) {
      case 0:
        bytes[at] = static_cast<char>(rng());
        break;
      case 1:
        bytes.erase(at, 1 + rng() % 64);
        break;
      case 2:
        bytes.insert(at, std::string(1 + rng() % 300, static_cast<char>(rng())));
        break;
      default:
        bytes.resize(at);
      }
    }
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before loadMapFile() opens the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    CharacterMap map;
    const std::string result = loadMapFile(path, map);
    if (!result.empty()) {
      EXPECT_NE(result.find(path), std::string::npos) << result;
    }
    for (const std::string& entry : map)
      EXPECT_LE(entry.size(), 255u);
  }
}

} // namespace
} // namespace tessik
