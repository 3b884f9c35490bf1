#include "model/filter_list_document.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

// The name the title and the tray tip show for a filter list file.
TEST(ShownFilterListName, WithoutFolderAndEnding) {
  struct Case {
    const char* fileName;
    const char* shown;
  };
  const Case cases[] = {
      {"/home/ann/lists/Tidy.fll", "Tidy"},
      {"REPORT.FLL", "REPORT"},
      {"/x/a.fll.bak", "a"},
      {"/x/notes", "notes"},
      {"/x/My List.Fll", "My List"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    EXPECT_EQ(shownFilterListName(c.fileName), c.shown);
  }
}

} // namespace
} // namespace tessik
