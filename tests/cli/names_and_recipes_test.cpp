// Conversions and entries by name, and filter lists kept as recipes, as a user of tessik meets
// them.
#include "program_runner.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using testing::ProgramFolder;
using testing::ProgramResult;

std::string sourceFile(const std::string& name) {
  return testing::readFile(std::string(TESSIK_SOURCE_DIR) + "/" + name);
}

// What a standard tool prints when run in `folder`.
std::string toolOutput(const ProgramFolder& folder, const std::string& command) {
  return testing::commandOutput("cd '" + folder.path().string() + "' && " + command);
}

TEST(Names, ConversionsAreAddedByName) {
  ProgramFolder folder;
  const ProgramResult rot13 = folder.run({"--stdio", "--add=rot13", "/G"}, "Hello, World!\n");
  EXPECT_EQ(rot13.status, 0) << rot13.err;
  EXPECT_EQ(rot13.out, "Uryyb, Jbeyq!\n");

  // Base 64 of random bytes, as the standard tool writes it, decodes to the bytes again.
  std::mt19937 random(20260417);
  std::string bytes;
  for (int i = 0; i < 5000; ++i)
    bytes += static_cast<char>(random() % 256);
  folder.write("bytes.bin", bytes);
  const std::string encoded = toolOutput(folder, "base64 bytes.bin");
  ASSERT_FALSE(encoded.empty());
  const ProgramResult decoded = folder.run({"--stdio", "--add=base64-decode", "/G"}, encoded);
  EXPECT_EQ(decoded.status, 0) << decoded.err;
  EXPECT_TRUE(decoded.out == bytes) << decoded.out.size() << " bytes";
  EXPECT_EQ(folder.run({"--stdio", "--add=24", "/G"}, encoded).out, decoded.out);

  const ProgramResult fields = folder.run(
      {"--stdio", "--add=search-replace,search=COLOUR,replace=color,case=ignore,whole-words", "/G"},
      "Colour colours\n");
  EXPECT_EQ(fields.status, 0) << fields.err;
  EXPECT_EQ(fields.out, "color colours\n");
}

TEST(Names, AMisspeltNameIsAnsweredWithTheNearestNames) {
  ProgramFolder folder;
  folder.write("a.txt", "x\n");
  const ProgramResult result = folder.run({"a.txt", "--add=base64-decod", "/G"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--add=base64-decod: no conversion or entry is named "
                            "\"base64-decod\" (did you mean base64-decode or base64-encode?)"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(folder.exists("a.txt.tSk"));
}

TEST(Names, HelpShowsEachNameBesideItsNumber) {
  ProgramFolder folder;
  const std::string help = folder.run({"--help"}).out;
  for (const auto& [number, name] : {std::pair{"  24  MIME Decode (Base 64) ", " base64-decode"},
                                     std::pair{"  29  Unscramble (ROT13) ", " rot13"},
                                     std::pair{"   5  Convert to UPPERCASE ", " upper-case"}}) {
    const std::size_t at = help.find(number);
    ASSERT_NE(at, std::string::npos) << number;
    EXPECT_NE(help.substr(at, help.find('\n', at) + 1 - at).find(name), std::string::npos) << name;
  }
  for (std::string_view line : {"  --add=NAME[,FIELD=VALUE]...", "  search-replace\n",
                                "search=TEXT replace=TEXT case=ignore|match whole-words=yes|no"})
    EXPECT_NE(help.find(line), std::string::npos) << line;
}

// The bundled list and its recipe run alike and turn into each other byte for byte.
TEST(Recipes, ARecipeRunsAndTurnsBackIntoTheSameFilterListFile) {
  ProgramFolder folder;
  const std::string tidy = std::string(TESSIK_SOURCE_DIR) + "/samples/tidy.fll";
  ASSERT_EQ(folder.run({"/F=" + tidy, "--save=tidy.tessik"}).status, 0);
  const std::string recipe = folder.read("tidy.tessik");
  EXPECT_TRUE(recipe.find("\n--add=tabs-to-spaces,width=4\n") != std::string::npos) << recipe;
  EXPECT_EQ(folder.run({"/F=" + tidy, "--print=recipe"}).out, recipe);

  ProgramResult back = folder.run({"/F=tidy.tessik", "--save=back.fll"});
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_TRUE(folder.read("back.fll") == sourceFile("samples/tidy.fll"));

  folder.write("a.txt", "one\t \r\ntwo\r\n");
  folder.write("b.txt", "one\t \r\ntwo\r\n");
  EXPECT_EQ(folder.run({"/F=tidy.tessik", "a.txt", "/G"}).status, 0);
  EXPECT_EQ(folder.run({"/F=" + tidy, "b.txt", "/G"}).status, 0);
  EXPECT_EQ(folder.read("a.txt.tSk"), "one\ntwo\n");
  EXPECT_EQ(folder.read("a.txt.tSk"), folder.read("b.txt.tSk"));
}

TEST(Recipes, ARecipeWithAnErrorAtLineThreeRunsNothing) {
  ProgramFolder folder;
  folder.write("tidy.tessik", "# Tidy the notes\n"
                              "--add=remove-trailing-blanks\n"
                              "--add=tabs-to-spaces,widht=4\n");
  folder.write("a.txt", "a\tb \n");
  const ProgramResult result = folder.run({"/F=tidy.tessik", "a.txt", "/G"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("tidy.tessik:3: tabs-to-spaces has no field \"widht\" (did you mean "
                            "width?); its fields are width"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(folder.exists("a.txt.tSk"));
}

} // namespace
} // namespace tessik
