#include "support/temp_folder.h"
#include "ui/list_arguments.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::TempFolder;

TEST(ListArgumentsTest, ABareFilterListIsOpenedAndEveryOtherArgumentStays) {
  TempFolder files;
  const std::string binary = files.write("tidy.fll", "TPF0\x0bTFilterList");
  const std::string upper = files.write("OLD.FLL", "not read");
  const std::string recipe = files.write("tidy.tessik", "--add=EOL\n");
  const std::string unnamedList = files.write("saved-list", "TPF0\x0bTFilterList");
  const std::string unnamedRecipe =
      files.write("steps.txt", "# my steps\n\n  add=EOL fields\n--add=5\n");
  const std::string text = files.write("notes.txt", "add some milk\n");
  const std::string comments = files.write("comments.txt", "# only\n# comments\n");
  const std::string empty = files.write("empty.txt", "");
  const std::string folder = files.makeFolder("lists.fll");
  struct Case {
    std::string argument;
    std::string given;
  };
  const Case cases[] = {
      {binary, "/F=" + binary},
      {upper, "/F=" + upper},
      {recipe, "/F=" + recipe},
      {unnamedList, "/F=" + unnamedList},
      {unnamedRecipe, "/F=" + unnamedRecipe},
      {text, text},
      {comments, comments},
      {empty, empty},
      {folder, folder},
      {files / "missing.fll", files / "missing.fll"},
      {"/F=" + binary, "/F=" + binary},
      {"--open=" + binary, "--open=" + binary},
      {"/G", "/G"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(withFilterListsOpened({c.argument}), std::vector<std::string>{c.given});
  }
  // After "--" every argument is a file to convert, lists too.
  EXPECT_EQ(withFilterListsOpened({text, binary, "--", binary}),
            (std::vector<std::string>{text, "/F=" + binary, "--", binary}));
}

} // namespace
} // namespace tessik
