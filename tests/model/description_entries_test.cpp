#include "fake_editor_page.h"
#include "model/description_entries.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::FakeEditorPage;

TEST(DescriptionObject, CaptionsAndDescriptions) {
  struct Case {
    int id;
    const char* title;
    const char* descriptionStart;
  };
  const Case cases[] = {
      {1, "Convert ASCII => EBCDIC", "Converts from ASCII to EBCDIC. EBCDIC is"},
      {5, "Convert to UPPERCASE", "Forces all text to UPPERCASE. This routine is ANSI-aware"},
      {9, "tOGGLE cASE", "tOGGLES tHE cASE"},
      {20, "UUEncode", "UUEncode text. Usually used"},
      {25, "MIME Encode (Quoted printable)", "Encode as Mime:Quoted printable. Files of"},
      {30, "Hex dump", "Hex dump. This changes"},
      {31, "Error: Use new Remove duplicate lines function", "Please replace this filter"},
      {34, "Reverse line order", "Reverse the order of lines."},
      {36, "Decimal dump", "Decimal dump."},
      {39, "Randomize lines", "Puts lines into random order."},
      {43, "Extract URLs", "Extract URLs. This filter lists"},
      {0, "<error>", "<error>"},
      {44, "<error>", "<error>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TDescriptionObject entry(c.id);
    EXPECT_EQ(entry.title(), c.title);
    EXPECT_EQ(entry.description().rfind(c.descriptionStart, 0), 0u) << entry.description();
  }
  for (int id = 1; id <= 43; ++id) {
    EXPECT_NE(descriptionTitle(id), "<error>") << id;
    EXPECT_NE(descriptionText(id), "<error>") << id;
  }
  EXPECT_EQ(descriptionText(41).substr(descriptionText(41).size() - 8), "sesreveR");
}

TEST(DescriptionObject, UndefinedIdBuildsNothing) {
  TDescriptionObject entry(44);
  EXPECT_EQ(entry.add_filter(nullptr, {}), nullptr);
}

TEST(DescriptionObject, ShowingNeverMarksAChange) {
  TDescriptionObject entry(16);
  FakeEditorPage page;
  entry.showInEditor(page);
  EXPECT_EQ(page.activePage, "desc");
  EXPECT_EQ(page.texts["filterDescription"], entry.description());
  page.texts["filterDescription"] = "typed";
  EXPECT_FALSE(entry.hasChanged(page));
}

} // namespace
} // namespace tessik
